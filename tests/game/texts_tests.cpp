/*
 * Compares the table of screen texts of each language with the Finnish one. placedTexts() lays a
 * table out as a flat list of names and texts in a fixed order, so that entries at the same index
 * belong together. Each text must then fit its room, and the room must have the same row, column
 * and width as in Finnish, which lets one screen layout serve the languages. A second test covers
 * the lookup of a language by its code.
 */
#include "game/texts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/game_state.h"

namespace sormilot {
namespace {

using NamedText = std::pair<std::string, PlacedText>;

void add(std::vector<NamedText>& all, const std::string& name, const PlacedText& text) {
    all.emplace_back(name, text);
}

// Adds the texts of an array one by one under names such as "fingers[0]", so that a failure tells
// which element is wrong.
template <std::size_t N>
void add(std::vector<NamedText>& all, const std::string& name,
         const std::array<PlacedText, N>& texts) {
    for (std::size_t i = 0; i < N; ++i) {
        add(all, name + "[" + std::to_string(i) + "]", texts[i]);
    }
}

// Every placed text of a table, by its field's name.
std::vector<NamedText> placedTexts(const Texts& t) {
    // The fields are listed by hand: a text added to Texts is checked only once it has a line
    // here. The order itself is free, since both tables in a comparison pass through this same
    // function.
    std::vector<NamedText> all;
    add(all, "intro", t.intro);
    add(all, "credit", t.credit);
    add(all, "name_prompt", t.name_prompt);
    add(all, "instructions_before_keys", t.instructions_before_keys);
    add(all, "fingers", t.fingers);
    add(all, "instructions_after_keys", t.instructions_after_keys);
    add(all, "elapsed_caption", t.elapsed_caption);
    add(all, "progress_caption", t.progress_caption);
    add(all, "get_ready", t.get_ready);
    add(all, "keys_away", t.keys_away);
    add(all, "test_over", t.test_over);
    add(all, "heading_before_name", t.heading_before_name);
    add(all, "heading_after_name", t.heading_after_name);
    add(all, "heading_without_name", t.heading_without_name);
    add(all, "result_labels", t.result_labels);
    add(all, "top_ten_caption", t.top_ten_caption);
    add(all, "menu_caption", t.menu_caption);
    add(all, "menu_lines", t.menu_lines);
    add(all, "notice_unreadable", t.notice_unreadable);
    add(all, "notice_not_kept", t.notice_not_kept);
    add(all, "notice_read_in_part", t.notice_read_in_part);
    add(all, "notice_kept_unlocked", t.notice_kept_unlocked);
    add(all, "details_total", t.details_total);
    add(all, "details_total_mean", t.details_total_mean);
    add(all, "details_left_hand", t.details_left_hand);
    add(all, "details_left_hand_mean", t.details_left_hand_mean);
    add(all, "details_left_fingers", t.details_left_fingers);
    add(all, "details_right_hand", t.details_right_hand);
    add(all, "details_right_hand_mean", t.details_right_hand_mean);
    add(all, "details_right_fingers", t.details_right_fingers);
    add(all, "details_finger_mean", t.details_finger_mean);
    add(all, "details_press_key", t.details_press_key);
    return all;
}

TEST(Texts, EveryTextFitsItsRoomAndEveryRoomIsTheSameInEachLanguage) {
    const std::vector<NamedText> finnish = placedTexts(kFinnishTexts);
    for (const Language language : kLanguages) {
        const Texts& texts = textsOf(language);
        SCOPED_TRACE(texts.code);
        const std::vector<NamedText> placed = placedTexts(texts);
        // An ASSERT, because the loop reads the Finnish list with the same index.
        ASSERT_EQ(placed.size(), finnish.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const auto& [name, text] = placed[i];
            SCOPED_TRACE(name);
            EXPECT_FALSE(text.text.empty());
            // The size counts bytes, which equals columns in a one-byte encoding such as code page
            // 437.
            EXPECT_LE(static_cast<int>(text.text.size()), text.width);
            EXPECT_TRUE(text.row >= 1 && text.row <= 30) << text.row;
            // The last column used is col + width - 1: a room of 16 columns that starts at column
            // 65 ends exactly at 80.
            EXPECT_LE(text.col + text.width - 1, 80) << "past column 80";
            const PlacedText& room = finnish[i].second;
            EXPECT_EQ(std::tuple(text.row, text.col, text.width),
                      std::tuple(room.row, room.col, room.width))
                << "the room is the Finnish table's";
            // A line break inside a text would carry the rest of it out of its room.
            EXPECT_EQ(text.text.find_first_of("\r\n"), std::string_view::npos);
        }
        // After a mean on the results screen, this stays clear of the frame at column 42.
        EXPECT_LE(texts.seconds.size(), 8u);
    }
}

TEST(Texts, EachLanguageIsFoundByItsCode) {
    EXPECT_EQ(languageOfCode("fi"), Language::Finnish);
    EXPECT_EQ(languageOfCode("en"), Language::English);
    // An unknown or empty code gives no language at all, and the choice of a default is left to
    // the caller.
    EXPECT_EQ(languageOfCode("sv"), std::nullopt);
    EXPECT_EQ(languageOfCode(""), std::nullopt);
    EXPECT_EQ(GameState{}.ScreenLanguage, Language::Finnish) << "Finnish unless chosen";
}

}  // namespace
}  // namespace sormilot
