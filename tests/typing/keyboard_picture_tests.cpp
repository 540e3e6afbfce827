/*
 * Checks the keyboard picture pixel by pixel against geometry worked out here separately.
 * DrawTestScreen draws the grid, the labels and the progress frame, ShowTarget then rings one home
 * key, and the tests read the framebuffer. Line lists become a PixelSet that mismatches compares
 * with one colour, while expectHomeKey checks the inside of a key and expectLabels the letters as
 * text. DrawTestScreen has to come before ShowTarget, which changes a picture already there.
 */
#include "typing/keyboard_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backends/headless/scripted_layout.h"
#include "screen/font.h"
#include "screen/palette.h"
#include "support/keyboard_layouts.h"
#include "support/screen_reading.h"
#include "support/text_grid.h"
#include "text/cp437.h"

namespace sormilot {
namespace {

using support::readsAt;

using namespace colours;

// One flag per pixel of the screen.
using PixelSet = std::vector<bool>;

constexpr int kRed = 12;

const KeyLabels kFinnish;

struct Line {
    int x1, y1, x2, y2;
};

// The grid as drawn on paper: every key row's verticals and the four horizontals.
std::vector<Line> gridLines() {
    // Keys are 32 pixels wide, and each row starts 10 pixels further right than the one above.
    // Twelve verticals enclose the eleven keys of the top and middle rows, ten the nine keys of
    // the bottom row. The top verticals may stop at y 87 because the horizontal at y 88 covers the
    // next pixel.
    std::vector<Line> lines;
    for (int x = 97; x <= 449; x += 32) {
        lines.push_back({x, 56, x, 87});
    }
    for (int x = 107; x <= 459; x += 32) {
        lines.push_back({x, 88, x, 120});
    }
    for (int x = 117; x <= 405; x += 32) {
        lines.push_back({x, 120, x, 152});
    }
    lines.push_back({97, 56, 449, 56});
    lines.push_back({97, 88, 459, 88});
    lines.push_back({107, 120, 459, 120});
    lines.push_back({117, 152, 405, 152});
    return lines;
}

std::vector<Line> frameLines() {
    return {{50, 400, 349, 400}, {50, 420, 349, 420}, {50, 400, 50, 420}, {349, 400, 349, 420}};
}

void listPixel(std::string& list, int x, int y) {
    // Adds nothing more once the list has reached 200 characters, so a wholly wrong picture still
    // gives a readable message. An empty list still means that no pixel was found.
    if (list.size() < 200) {
        list.append(" ").append(std::to_string(x)).append(",").append(std::to_string(y));
    }
}

std::size_t indexOf(int x, int y) {
    return static_cast<std::size_t>(y * kScreenWidth_px + x);
}

// Marks rectangles with both ends included; a line is one that is a single pixel thick. x1 and y1
// must not exceed x2 and y2, or nothing is marked. Pixels where lines cross are simply marked
// twice.
PixelSet pixelsOf(const std::vector<Line>& lines) {
    PixelSet pixels(kScreenWidth_px * kScreenHeight_px);
    for (const Line& l : lines) {
        for (int x = l.x1; x <= l.x2; ++x) {
            for (int y = l.y1; y <= l.y2; ++y) {
                pixels[indexOf(x, y)] = true;
            }
        }
    }
    return pixels;
}

// The pixels where `fb` has `colour` and `expected` says otherwise, or the other way round;
// empty when they agree.
std::string mismatches(const Framebuffer& fb, int colour, const PixelSet& expected) {
    std::string found;
    for (int y = 0; y < kScreenHeight_px; ++y) {
        for (int x = 0; x < kScreenWidth_px; ++x) {
            if ((fb.at(x, y) == colour) != expected[indexOf(x, y)]) {
                listPixel(found, x, y);
            }
        }
    }
    return found;
}

// Against an empty set, a pixel of the colour is a mismatch, so a text that is not empty means
// that the colour occurs.
bool hasColour(const Framebuffer& fb, int colour) {
    return mismatches(fb, colour, PixelSet(kScreenWidth_px * kScreenHeight_px)) != "";
}

struct Key {
    char letter;
    int place;  // A is 1 in the middle row, Ä is 11
};
// Indexed by the target number less one. Places 5 and 6 are left out because G and H are no home
// keys.
constexpr Key kHomeKeys[] = {{'A', 1}, {'S', 2}, {'D', 3}, {'F', 4},
                             {'J', 7}, {'K', 8}, {'L', 9}, {"Ö"_cp437[0], 10}};

// Checks every pixel strictly inside the key's grid lines: band, interior and letter.
void expectHomeKey(const Framebuffer& fb, int target_key, bool ringed) {
    const Key& key = kHomeKeys[target_key - 1];
    // For A at place 1 the cell lies between the grid lines at x 107 and 139, and the letter
    // starts at x 120, which is text column 16. The ring is a band 4 pixels thick inside the
    // lines: x 108 to 111 on the left, y 89 to 92 at the top.
    const int left = 32 * key.place + 75;
    const int right = left + 32;
    const int letter_left = 8 * (4 * key.place + 11);
    const Glyph& glyph = cp437Glyphs()[static_cast<std::uint8_t>(key.letter)];
    for (int y = 89; y <= 119; ++y) {
        for (int x = left + 1; x <= right - 1; ++x) {
            const bool in_band = x < left + 5 || x > right - 5 || y < 93 || y > 115;
            // A glyph row is one byte with the leftmost pixel in the highest bit, so column 0 of
            // the letter looks at bit 7.
            const bool in_letter = x >= letter_left && x < letter_left + 8 && y >= 96 && y < 112 &&
                                   ((glyph[y - 96] >> (7 - (x - letter_left))) & 1);
            int expected = 0;
            if (in_band) {
                expected = ringed ? kYellow : 0;
            } else if (in_letter) {
                expected = ringed ? kYellow : kLightGreen;
            }
            if (fb.at(x, y) != expected) {
                FAIL() << "key " << target_key << " at " << x << "," << y << " has colour "
                       << int{fb.at(x, y)} << ", not " << expected;
            }
        }
    }
}

void expectLabels(const Framebuffer& fb) {
    const TextGrid grid(fb);
    const std::string top("QWERTYUIOPÅ"_cp437);
    const std::string middle("ASDFGHJKLÖÄ"_cp437);
    const std::string bottom = "ZXCVBNM,.";
    for (std::size_t i = 0; i < top.size(); ++i) {
        // Text columns are 8 pixels wide, so the keys are 4 columns apart, and the three rows have
        // their first letters in columns 15, 16 and 17. Codes are compared unsigned because Å, Ä
        // and Ö lie above 127, where a char may be negative.
        const int col = 15 + 4 * static_cast<int>(i);
        EXPECT_EQ(grid.code(5, col), static_cast<std::uint8_t>(top[i])) << col;
        EXPECT_EQ(grid.colour(5, col), kBlue) << col;
    }
    for (std::size_t i = 0; i < middle.size(); ++i) {
        const int col = 16 + 4 * static_cast<int>(i);
        EXPECT_EQ(grid.code(7, col), static_cast<std::uint8_t>(middle[i])) << col;
        // G, H and Ä are no home keys and stay blue; the home letters are green or yellow.
        if (middle[i] == 'G' || middle[i] == 'H' || middle[i] == "Ä"_cp437[0]) {
            EXPECT_EQ(grid.colour(7, col), kBlue) << col;
        } else {
            EXPECT_NE(grid.colour(7, col), kBlue) << col;
        }
    }
    for (std::size_t i = 0; i < bottom.size(); ++i) {
        const int col = 17 + 4 * static_cast<int>(i);
        EXPECT_EQ(grid.code(9, col), static_cast<std::uint8_t>(bottom[i])) << col;
        EXPECT_EQ(grid.colour(9, col), kBlue) << col;
    }
    EXPECT_TRUE(readsAt(grid, 2, 65, "Aikaa kulunut:", kLightGreen));
    EXPECT_TRUE(readsAt(grid, 24, 10, "Testin edistyminen:", kLightGreen));
}

bool samePicture(const Screen& a, const Screen& b) {
    return std::memcmp(a.framebuffer().data(), b.framebuffer().data(),
                       kScreenWidth_px * kScreenHeight_px) == 0;
}

bool inHomeCell(int x, int y) {
    if (y < 88 || y > 120) {
        return false;
    }
    // The cells are taken with their grid lines: A to F span x 107 to 235 and J to Ö x 299 to 427,
    // four cells of 32 pixels for each hand.
    return (x >= 107 && x <= 235) || (x >= 299 && x <= 427);
}

TEST(KeyboardPicture, DrawTestScreenShowsTheWholePictureWithNoKeyRinged) {
    Screen screen;
    // Colour 7 does not belong to the picture, so a pixel of it that is left after drawing marks a
    // place that was not cleared.
    screen.fillBox(0, 0, 639, 479, 7);
    DrawTestScreen(screen, kFinnish, kFinnishTexts);
    const Framebuffer& fb = screen.framebuffer();

    expectLabels(fb);
    EXPECT_EQ(mismatches(fb, kRed, pixelsOf(gridLines())), "");
    for (const Line& l : frameLines()) {
        for (int x = l.x1; x <= l.x2; ++x) {
            for (int y = l.y1; y <= l.y2; ++y) {
                ASSERT_EQ(fb.at(x, y), kLightGreen) << "progress frame " << x << "," << y;
            }
        }
    }
    for (int key = 1; key <= 8; ++key) {
        expectHomeKey(fb, key, false);
    }
    EXPECT_FALSE(hasColour(fb, kYellow));
    EXPECT_FALSE(hasColour(fb, 7)) << "the screen was not cleared";
    for (int y = 401; y <= 419; ++y) {
        for (int x = 51; x <= 348; ++x) {
            ASSERT_EQ(fb.at(x, y), 0) << "progress frame interior " << x << "," << y;
        }
    }
}

TEST(KeyboardPicture, ShowTargetRingsExactlyOneKeyWhateverWasRingedBefore) {
    // Keys 8 and 6 come twice in a row, some steps go to a neighbour and some to the other hand,
    // and all eight keys occur, so the old ring is removed in different situations.
    const std::vector<int> sequence = {8, 8, 1, 4, 5, 8, 2, 3, 7, 6, 6, 1};
    Screen fresh;
    DrawTestScreen(fresh, kFinnish, kFinnishTexts);
    Screen screen;
    DrawTestScreen(screen, kFinnish, kFinnishTexts);
    // The progress frame joins the red set here because ShowTarget recolours it; straight after
    // DrawTestScreen it is still green.
    std::vector<Line> lines = gridLines();
    for (const Line& l : frameLines()) {
        lines.push_back(l);
    }
    const PixelSet grid_and_frame = pixelsOf(lines);

    for (const int target : sequence) {
        SCOPED_TRACE(testing::Message() << "after ShowTarget " << target);
        ShowTarget(screen, static_cast<TargetKey>(target), kFinnish);
        const Framebuffer& fb = screen.framebuffer();
        for (int key = 1; key <= 8; ++key) {
            expectHomeKey(fb, key, key == target);
        }
        // Every grid pixel the cells covered is light red again, and the frame turned red.
        EXPECT_EQ(mismatches(fb, kRed, grid_and_frame), "");
        expectLabels(fb);
        EXPECT_EQ(screen.colour(), kRed);

        // Outside the home cells (the Ä cell but for its edge at x 427 included) and the
        // frame, nothing differs from the picture as first drawn.
        std::string changed;
        for (int y = 0; y < kScreenHeight_px; ++y) {
            for (int x = 0; x < kScreenWidth_px; ++x) {
                if (!inHomeCell(x, y) && !grid_and_frame[indexOf(x, y)] &&
                    fb.at(x, y) != fresh.framebuffer().at(x, y)) {
                    listPixel(changed, x, y);
                }
            }
        }
        EXPECT_EQ(changed, "");

        // A picture with a single ShowTarget is the yardstick: the result may depend on the
        // target, but not on the targets shown before it.
        Screen single;
        DrawTestScreen(single, kFinnish, kFinnishTexts);
        ShowTarget(single, static_cast<TargetKey>(target), kFinnish);
        EXPECT_TRUE(samePicture(screen, single)) << "a trace of an earlier ring is left";
    }
}

class LayoutLabels : public testing::TestWithParam<support::TestLayout> {};

TEST_P(LayoutLabels, EachKeyIsLabelledWithWhatTheLayoutTypesThere) {
    const support::TestLayout& layout = GetParam();
    ScriptedLayout scripted;
    scripted.set(support::charactersOf(layout));
    const KeyLabels labels(scripted);
    Screen screen;
    DrawTestScreen(screen, labels, kFinnishTexts);
    ShowTarget(screen, 8, labels);
    const Framebuffer& fb = screen.framebuffer();
    EXPECT_EQ(support::shownLabels(fb, 5), layout.top_labels);
    EXPECT_EQ(support::shownLabels(fb, 7), layout.home_labels);
    EXPECT_EQ(support::shownLabels(fb, 9), layout.bottom_labels);
    const TextGrid grid(fb);
    // The table counts from 0, so target 8 is entry 7 and its letter alone is yellow.
    for (std::size_t k = 0; k < HomeKeyTable.size(); ++k) {
        EXPECT_EQ(grid.colour(7, HomeKeyTable[k].text_col), k == 7 ? kYellow : kLightGreen) << k;
    }
    EXPECT_EQ(grid.colour(7, 32), kBlue) << "the key right of F is no home key";

    // Where the layout types what the Finnish keyboard shows, not a pixel changes.
    if (layout.home_labels == "ASDFGHJKLÖÄ"_cp437 && layout.top_labels == "QWERTYUIOPÅ"_cp437) {
        Screen finnish;
        DrawTestScreen(finnish, kFinnish, kFinnishTexts);
        ShowTarget(finnish, 8, kFinnish);
        EXPECT_TRUE(samePicture(screen, finnish));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutLabels, testing::ValuesIn(support::kTestLayouts),
                         [](const auto& info) { return info.param.name(); });

TEST(KeyboardPicture, ALayoutThatIsNotKnownKeepsTheFinnishLabels) {
    ScriptedLayout unknown;
    EXPECT_EQ(KeyLabels(unknown), kFinnish);
    // A blank or a character beyond code page 437 is no label either.
    // A capital that code page 437 lacks stands as its small letter, as the small one does.
    unknown.set({{30, U' '}, {31, U'\u20AC'}, {32, U'\u00E9'}, {40, U'\u00D9'}, {33, U'\u00F9'}});
    // Places 30 and 31 fall back to the Finnish A and S. Place 32 types é, whose capital É has a
    // code and is shown, while the ù of place 33 has no capital in the code page and stays small.
    const KeyLabels labels(unknown);
    EXPECT_EQ(labels.at(30), 'A');
    EXPECT_EQ(labels.at(31), 'S');
    EXPECT_EQ(labels.at(32), "É"_cp437[0]);
    EXPECT_EQ(labels.at(40), "ù"_cp437[0]);
    EXPECT_EQ(labels.at(33), "ù"_cp437[0]);
}

}  // namespace
}  // namespace sormilot
