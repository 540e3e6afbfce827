#include "typing/keyboard_picture.h"

#include "screen/palette.h"

namespace sormilot {

namespace {

using namespace colours;

constexpr int kLabelCol = 15;

struct VerticalLines {
    int x_offset_px;  // the line i stands at x = 32i + offset
    int count;
    int top_px;
    int bottom_px;
};

// The top row's lines end one pixel above the home row's upper line.
constexpr VerticalLines kTopRowLines{65, 12, 56, 87};
constexpr VerticalLines kHomeRowLines{75, 12, kHomeCellTop_px, kHomeCellBottom_px};
constexpr VerticalLines kBottomRowLines{85, 10, 120, 152};

void drawVerticals(Screen& screen, const VerticalLines& lines) {
    for (int i = 1; i <= lines.count; ++i) {
        const int x_px = 32 * i + lines.x_offset_px;
        screen.line(x_px, lines.top_px, x_px, lines.bottom_px);
    }
}

void drawHorizontals(Screen& screen) {
    screen.line(97, 56, 449, 56);
    screen.line(97, 88, 459, 88);
    screen.line(107, 120, 459, 120);
    screen.line(117, 152, 405, 152);
}

void drawProgressFrame(Screen& screen) {
    screen.box(kProgressFrameLeft_px, kProgressFrameTop_px, kProgressFrameRight_px,
               kProgressFrameBottom_px);
}

}  // namespace

void DrawTestScreen(Screen& screen) {
    screen.clear();
    screen.setColour(kBlue);
    screen.printAt(5, kLabelCol, "Q   W   E   R   T   Y   U   I   O   P   Å"_cp437);
    screen.printAt(7, kLabelCol, " A   S   D   F   G   H   J   K   L   Ö   Ä"_cp437);
    screen.printAt(9, kLabelCol, "  Z   X   C   V   B   N   M   ,   . ");

    screen.setColour(kLightRed);
    drawVerticals(screen, kTopRowLines);
    drawVerticals(screen, kHomeRowLines);
    drawVerticals(screen, kBottomRowLines);
    drawHorizontals(screen);

    // Printed over the blue labels, so the home keys show green and the rest stay blue.
    screen.setColour(kLightGreen);
    for (const HomeKey& key : HomeKeyTable) {
        screen.printAt(kHomeLetterRow, key.text_col, key.letter);
    }
    screen.printAt(2, 65, "Aikaa kulunut:");
    drawProgressFrame(screen);
    screen.setColour(kLightGreen);
    screen.printAt(24, 10, "Testin edistyminen:");
}

void ShowTarget(Screen& screen, TargetKey target) {
    for (std::size_t k = 1; k <= HomeKeyTable.size(); ++k) {
        const HomeKey& key = HomeKeyTable[k - 1];
        const bool ringed = static_cast<TargetKey>(k) == target;
        screen.setColour(ringed ? kYellow : kBlack);
        screen.fillBox(key.cell_left_px, kHomeCellTop_px, key.cell_right_px, kHomeCellBottom_px);
        screen.fillBox(key.interior_left_px, kRingInteriorTop_px, key.interior_right_px,
                       kRingInteriorBottom_px, kBlack);
        screen.setColour(ringed ? kYellow : kLightGreen);
        screen.printAt(kHomeLetterRow, key.text_col, key.letter);
    }
    // The filled cells covered these; the top row's lines and the rest of the bottom row's
    // were never touched.
    screen.setColour(kLightRed);
    drawVerticals(screen, kHomeRowLines);
    drawHorizontals(screen);
    drawProgressFrame(screen);
}

}  // namespace sormilot
