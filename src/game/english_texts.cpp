#include "game/texts.h"

namespace sormilot {

// Row, column, width (the cells the text may take), text: the rooms are the Finnish table's.
constexpr Texts kEnglishTexts = {
    .code = "en",
    .name = "English",

    .intro = {{
        {1, 1, 80, "   Welcome to the typing test!"},
        {2, 1, 80, " In the typing test you press each letter that is asked for"},
        {3, 1, 80, " as fast as you can."},
        {4, 1, 80, " Wrong keys give you error points."},
        {5, 1, 80, " At the end you see your points."},
        {6, 1, 80, " The faster you are, the more speed points you get."},
        {7, 1, 80, " Each error takes a thousand points off, so"},
        {8, 1, 80, " errors do not pay."},
        {9, 1, 80, " The test takes 30 seconds to 3 minutes, depending on your speed."},
        {10, 1, 80, " Press any key when you have read this and are ready to begin."},
    }},
    .credit = {28, 65, 16, "by: ronko"},

    .name_prompt = {1, 1, 80, "First of all, please enter your name: (max 16 characters)"},

    .instructions_before_keys = {{
        {6, 1, 80, "Good."},
        {7, 1, 80, " Now place your fingers on the right keys. This is where"},
        {8, 1, 80, " each one goes (the test needs no other letters):"},
    }},
    .fingers = {{
        {10, 3, 78, " = left little finger"},
        {11, 3, 78, " = left ring finger"},
        {12, 3, 78, " = left middle finger"},
        {13, 3, 78, " = left index finger"},
        {14, 3, 78, " = right index finger"},
        {15, 3, 78, " = right middle finger"},
        {16, 3, 78, " = right ring finger"},
        {17, 3, 78, " = right little finger"},
    }},
    .instructions_after_keys = {{
        {19, 1, 80, " You can rest your thumbs during the test."},
        {20, 1, 80, " As no other keys are needed, you never once need to look"},
        {21, 1, 80, " at your fingers during the test."},
        {22, 1, 80, " The very idea of the test is that you never look at your"},
        {23, 1, 80, " fingers but train your reaction speed."},
        {24, 1, 80, " When you have found the place of each finger,"},
        {25, 1, 80, " press any key. Be ready, for the test starts"},
        {26, 1, 80, " right after that."},
        {28, 1, 80, "                  Good luck!!!"},
    }},

    .elapsed_caption = {2, 65, 16, "Time elapsed:"},
    .progress_caption = {24, 10, 71, "Test progress:"},
    .get_ready = {15, 20, 18, "Get ready..."},
    .keys_away = {{{15, 20, 29, "Paused: keyboard focus lost."},
                   {16, 20, 28, "The clock waits for you."}}},
    .test_over = {20, 5, 76, "Test over! Press Enter to continue..."},

    .heading_before_name = {1, 1, 63, "                  Your results, "},
    .heading_after_name = {1, 0, 1, ":"},
    .heading_without_name = {1, 1, 80, "                  Your results: "},
    .result_labels = {{
        {3, 4, 20, "Time"},
        {4, 4, 20, "Speed points"},
        {5, 4, 20, "Errors"},
        {6, 4, 20, "Final points"},
        {7, 4, 20, "Correct keys"},
        {8, 4, 20, "Mean reaction time"},
    }},
    .seconds = "seconds",
    .top_ten_caption = {11, 30, 23, " Top Ten:"},

    .menu_caption = {23, 5, 76, "Choose:"},
    .menu_lines = {{
        {24, 2, 79, "1. I want to see my reaction times in detail."},
        {25, 2, 79, "2. New game"},
        {26, 2, 79, "3. Quit"},
    }},
    .notice_unreadable = {28, 2, 78,
                          "The file sormilot.top could not be read, so the list was not saved."},
    .notice_not_kept = {28, 2, 78, "The list could not be saved in the file sormilot.top."},
    .notice_read_in_part =
        {28, 2, 78, "Only part of sormilot.top could be read; its old contents are in the backup."},
    .notice_kept_unlocked =
        {28, 2, 78, "The list could not be locked: a result saved at the same time may be lost."},

    .details_total = {1, 1, 70, "Correct keys in all:"},
    .details_total_mean = {2, 1, 60, "Mean reaction time:"},
    .details_left_hand = {4, 1, 70, "Correct keys with the left hand:"},
    .details_left_hand_mean = {5, 1, 60, "   Left hand reaction time:"},
    .details_left_fingers = {{
        {6, 1, 70, "Correct keys with the left little finger:"},
        {8, 1, 70, "Correct keys with the left ring finger:"},
        {10, 1, 70, "Correct keys with the left middle finger:"},
        {12, 1, 70, "Correct keys with the left index finger:"},
    }},
    .details_right_hand = {15, 1, 70, "Correct keys with the right hand:"},
    .details_right_hand_mean = {16, 1, 60, "   Right hand reaction time:"},
    .details_right_fingers = {{
        {17, 1, 70, "Correct keys with the right index finger:"},
        {19, 1, 70, "Correct keys with the right middle finger:"},
        {21, 1, 70, "Correct keys with the right ring finger:"},
        {23, 1, 70, "Correct keys with the right little finger:"},
    }},
    .details_finger_mean = {7, 1, 60, "   Reaction time:"},
    .details_press_key = {25, 1, 80, "Press any key to continue..."},

    .fatal_problem = "sormilot had to stop.\n\nReason: ",
};

}  // namespace sormilot
