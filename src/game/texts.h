#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace sormilot {

// The languages the screens speak; Finnish unless the player chooses another.
enum class Language { Finnish, English };

// A text the player reads, in code page 437, and its room on the 80 x 30 grid: it begins at
// `row` and `col` (0: right after what the screen printed before it) and may take at most
// `width` cells, so that it stays inside its frame and clear of what follows it on its row. The
// screens draw each text where its entry says.
struct PlacedText {
    int row;
    int col;
    int width;
    std::string_view text;
};

// Every text of the game in one language, screen by screen. A translation is one more table of
// this kind (a file of its own beside `finnish_texts.cpp`) that keeps each entry's row, column
// and width and fills in its own text.
struct Texts {
    std::string_view code;  // as --language takes it: "fi"
    std::string_view name;  // in its own language: "suomi"

    // The intro screen, rows 1 to 10, and the credit in the corner.
    std::array<PlacedText, 10> intro;
    PlacedText credit;

    // The name entry's prompt; the name goes on row 4 from column 5.
    PlacedText name_prompt;

    // The instruction screen below the name: the lines above the eight key lines, each key
    // line's text after the key's label (the label stands in column 2), the lines below them.
    std::array<PlacedText, 3> instructions_before_keys;
    std::array<PlacedText, 8> fingers;  // in TargetKey order: left little finger to right little
    std::array<PlacedText, 9> instructions_after_keys;

    // The test screen: the captions of the keyboard picture, the pause line (which the test
    // wipes with `width` blanks), the two lines while the keys go to another window (wiped
    // likewise) and the end message.
    PlacedText elapsed_caption;
    PlacedText progress_caption;
    PlacedText get_ready;
    std::array<PlacedText, 2> keys_away;
    PlacedText test_over;

    // The results screen: the heading before the name and after it, the heading without a name,
    // the labels of the six result lines (each number starts `width` columns after its label),
    // the unit after a mean reaction time and the list's caption inside its frame.
    PlacedText heading_before_name;
    PlacedText heading_after_name;
    PlacedText heading_without_name;
    std::array<PlacedText, 6> result_labels;  // time, speed points, errors, final points,
                                              // correct keys, mean reaction time
    std::string_view seconds;                 // after every mean, at most 8 cells
    PlacedText top_ten_caption;

    // The menu below the list, and the line below the menu where the file did not take the
    // result as it should.
    PlacedText menu_caption;
    std::array<PlacedText, 3> menu_lines;
    PlacedText notice_unreadable;
    PlacedText notice_not_kept;
    PlacedText notice_read_in_part;
    PlacedText notice_kept_unlocked;

    // The details screen, from row 1 down: each count's label is followed by the count, each
    // mean's label by the mean. A mean line is left out while its count is 0, which moves the
    // lines below it up; the rows here are those of a test that struck every key.
    PlacedText details_total;
    PlacedText details_total_mean;
    PlacedText details_left_hand;
    PlacedText details_left_hand_mean;
    std::array<PlacedText, 4> details_left_fingers;
    PlacedText details_right_hand;
    PlacedText details_right_hand_mean;
    std::array<PlacedText, 4> details_right_fingers;
    PlacedText details_finger_mean;  // under each finger's count, on the row after it
    PlacedText details_press_key;

    // Before the reason in the message box of a game that had to stop, on Windows without a
    // console; the reason itself stays as the problem report words it.
    std::string_view fatal_problem;
};

// The tables, a file each.
extern const Texts kFinnishTexts;
extern const Texts kEnglishTexts;

// The table of a language.
const Texts& textsOf(Language language);

// Every language, Finnish first.
inline constexpr std::array<Language, 2> kLanguages = {Language::Finnish, Language::English};

// The language of a code such as "en", if the game speaks it.
std::optional<Language> languageOfCode(std::string_view code);

}  // namespace sormilot
