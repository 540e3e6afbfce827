/*
 * Draws on a fresh screen in each test and judges the result from its framebuffer, by single
 * pixels, by counting the pixels of one colour, or by reading text back through a grid. Text cells
 * are 8 by 16 pixels and count from 1, while pixels count from 0, so row 2, column 3 starts at x =
 * 16, y = 16. Colour 0 is the background that a new or cleared screen holds.
 */
#include "screen/screen.h"

#include <gtest/gtest.h>

#include "screen/font.h"
#include "support/screen_reading.h"
#include "support/text_grid.h"

namespace sormilot {
namespace {

using support::readsAt;

// Goes over the whole frame, so an exact count also catches stray pixels outside the shape under
// test.
int countColour(const Framebuffer& fb, int colour) {
    int count = 0;
    for (int y = 0; y < kScreenHeight_px; ++y) {
        for (int x = 0; x < kScreenWidth_px; ++x) {
            count += fb.at(x, y) == colour;
        }
    }
    return count;
}

TEST(Screen, PrintIsOpaqueAndErasesWhatLayUnder) {
    Screen screen;
    screen.fillBox(0, 0, 639, 479, 4);
    screen.setColour(14);
    screen.moveTo(2, 3);
    screen.print("  ", LineEnd::No);
    // Two blanks from row 2, column 3 cover x 16 to 31 and y 16 to 31. They must paint background
    // over the fill, or old text would show through shorter new text.
    for (int y = 16; y < 32; ++y) {
        for (int x = 16; x < 32; ++x) {
            ASSERT_EQ(screen.framebuffer().at(x, y), 0) << x << "," << y;
        }
    }
    EXPECT_EQ(screen.framebuffer().at(15, 16), 4);
    EXPECT_EQ(screen.framebuffer().at(32, 16), 4);
    EXPECT_EQ(screen.cursorRow(), 2);
    EXPECT_EQ(screen.cursorCol(), 5);
}

TEST(Screen, GlyphPixelsTakeTheForegroundColour) {
    Screen screen;
    screen.setColour(10);
    screen.moveTo(1, 1);
    screen.print("A", LineEnd::Yes);
    const Glyph& glyph = cp437Glyphs()['A'];
    for (int dy = 0; dy < 16; ++dy) {
        for (int dx = 0; dx < 8; ++dx) {
            // Bit 7 of a glyph row is its leftmost pixel, hence the shift by 7 - dx.
            const bool ink = (glyph[dy] >> (7 - dx)) & 1;
            ASSERT_EQ(screen.framebuffer().at(dx, dy), ink ? 10 : 0);
        }
    }
    EXPECT_EQ(screen.cursorRow(), 2);
    EXPECT_EQ(screen.cursorCol(), 1);
}

TEST(Screen, TextGridReadsBackCodesAndColours) {
    Screen screen;
    screen.setColour(14);
    screen.moveTo(4, 5);
    screen.print("Matti \x84\x94\x99\x8e", LineEnd::No);
    screen.setColour(12);
    screen.print("_  ", LineEnd::Yes);
    const TextGrid grid(screen.framebuffer());
    EXPECT_TRUE(readsAt(grid, 4, 5, "Matti \x84\x94\x99\x8e", 14));
    // The ten characters before it fill columns 5 to 14, so the underscore lands in column 15.
    EXPECT_TRUE(readsAt(grid, 4, 15, "_", 12));
    // The two blanks printed after the underscore are missing here, because a line reads back
    // without its trailing blanks.
    EXPECT_EQ(grid.line(4), "    Matti \x84\x94\x99\x8e_");
    EXPECT_EQ(grid.line(5), "");
}

TEST(Screen, EveryGlyphOfTheFontIsDrawnAndDistinctEnoughToRead) {
    // Letters, digits and the Finnish letters must each read back as themselves.
    Screen screen;
    screen.setColour(15);
    std::string all;
    for (int code = 33; code < 127; ++code) {
        all.push_back(static_cast<char>(code));
    }
    all += "\x84\x86\x8e\x8f\x94\x99\x81\x9a";
    screen.moveTo(1, 1);
    screen.print(all, LineEnd::No);
    const TextGrid grid(screen.framebuffer());
    // Codes 33 to 126 give 94 characters and the extra letters 8, so the 102 fill row 1 and run on
    // into 22 columns of row 2. Two glyphs with the same pixels could not both read back right.
    EXPECT_EQ(grid.text(1, 1, 80) + grid.text(2, 1, static_cast<int>(all.size()) - 80), all);
}

TEST(Screen, ClearBlanksEverythingAndHomesTheCursorButKeepsTheColour) {
    Screen screen;
    screen.setColour(6);
    screen.fillBox(10, 10, 100, 100);
    screen.moveTo(20, 40);
    screen.clear();
    EXPECT_EQ(countColour(screen.framebuffer(), 0), kScreenWidth_px * kScreenHeight_px);
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorCol(), 1);
    EXPECT_EQ(screen.colour(), 6);
}

// The last set of corners is fractional: 349.4, 419.6, 49.5 and 400.2 must land on 349, 420, 50
// and 400, so all four sets give one box.
TEST(Screen, BoxesAreTheSameWithCornersInEitherOrder) {
    struct Corners {
        double x1, y1, x2, y2;
    };
    for (const Corners c : {Corners{50, 400, 349, 420}, Corners{349, 420, 50, 400},
                            Corners{50, 420, 349, 400}, Corners{349.4, 419.6, 49.5, 400.2}}) {
        Screen outline;
        outline.box(c.x1, c.y1, c.x2, c.y2, 12);
        // Both corners belong to the box, which makes it 300 pixels wide and 21 high. The two
        // sides add only 19 each, since the top and bottom edges already hold the corner pixels.
        EXPECT_EQ(countColour(outline.framebuffer(), 12), 2 * 300 + 2 * 19);
        EXPECT_EQ(outline.framebuffer().at(50, 400), 12);
        EXPECT_EQ(outline.framebuffer().at(349, 420), 12);
        EXPECT_EQ(outline.framebuffer().at(51, 401), 0);

        Screen filled;
        filled.fillBox(c.x1, c.y1, c.x2, c.y2, 10);
        EXPECT_EQ(countColour(filled.framebuffer(), 10), 300 * 21);
    }
}

TEST(Screen, DrawingIsClippedAtTheEdges) {
    Screen screen;
    screen.line(-100, 5, 1000, 5, 3);
    screen.fillBox(630, 470, 700, 500, 9);
    screen.box(-10, -10, 650, 490, 1);
    EXPECT_EQ(countColour(screen.framebuffer(), 3), 640);
    EXPECT_EQ(countColour(screen.framebuffer(), 9), 10 * 10);
    // This box lies wholly outside the screen, so none of its edges may show. Pulling its corners
    // in to the screen edge instead would draw a frame there.
    EXPECT_EQ(countColour(screen.framebuffer(), 1), 0);
}

TEST(Screen, LinesIncludeBothEndsAndUseTheCurrentColourByDefault) {
    Screen screen;
    screen.setColour(12);
    screen.line(97, 56, 97, 87);
    screen.line(449, 56, 97, 56);
    // The upright line has 87 - 56 + 1 = 32 pixels and the level one 449 - 97 + 1 = 353. They
    // share the pixel at 97, 56, which counts once.
    EXPECT_EQ(countColour(screen.framebuffer(), 12), 32 + 353 - 1);
    EXPECT_EQ(screen.framebuffer().at(97, 87), 12);
    EXPECT_EQ(screen.framebuffer().at(97, 88), 0);
}

TEST(Screen, FramebufferCountsOnlyRealChanges) {
    Screen screen;
    const auto before = screen.framebuffer().version();
    screen.clear();
    screen.fillBox(0, 0, 9, 9, 0);
    // Painting background over background changes no pixel, so the version must stand still.
    EXPECT_EQ(screen.framebuffer().version(), before);
    screen.fillBox(0, 0, 9, 9, 5);
    EXPECT_EQ(screen.framebuffer().version(), before + 100);
    // A clear counts the pixels it changes and dates each row as drawing it pixel by pixel does.
    screen.clear();
    EXPECT_EQ(screen.framebuffer().version(), before + 200);
    // The clear goes row by row from the version before + 100. Row 0 changes ten pixels and ends
    // at + 110, row 9 is the tenth such row and ends at + 200, and row 10 never changed.
    EXPECT_EQ(screen.framebuffer().rowVersion(0), before + 110);
    EXPECT_EQ(screen.framebuffer().rowVersion(9), before + 200);
    EXPECT_EQ(screen.framebuffer().rowVersion(10), 0U);
}

TEST(Screen, TextPastColumn80WrapsAndBelowRow30IsNotDrawn) {
    Screen screen;
    screen.setColour(10);
    screen.moveTo(30, 79);
    screen.print("abc", LineEnd::Yes);
    const TextGrid grid(screen.framebuffer());
    // Columns 79 and 80 take "a" and "b", and "c" would wrap to row 31, which does not exist. The
    // text staying on row 30 shows that nothing scrolled, and the empty row 1 that nothing wrapped
    // to the top.
    EXPECT_EQ(grid.text(30, 79, 2), "ab");
    EXPECT_EQ(grid.line(1), "");
}

}  // namespace
}  // namespace sormilot
