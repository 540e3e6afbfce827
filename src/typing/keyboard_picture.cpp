#include "typing/keyboard_picture.h"

#include "screen/palette.h"

namespace sormilot {

namespace {

using namespace colours;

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

void printLabel(Screen& screen, int row, int col, char label) {
    screen.printAt(row, col, std::string_view(&label, 1));
}

void printText(Screen& screen, const PlacedText& text) {
    screen.printAt(text.row, text.col, text.text);
}

void printRowLabels(Screen& screen, const KeyLabels& labels) {
    screen.setColour(kBlue);
    for (const KeyRow& row : kKeyRows) {
        for (std::size_t i = 0; i < row.finnish_labels.size(); ++i) {
            const auto place = static_cast<std::uint8_t>(row.first_place + i);
            printLabel(screen, row.text_row, row.first_col + 4 * static_cast<int>(i),
                       labels.at(place));
        }
    }
}

// The home keys' labels over the blue ones, the ringed one yellow.
void printHomeLabels(Screen& screen, const KeyLabels& labels, TargetKey target) {
    for (std::size_t k = 1; k <= HomeKeyTable.size(); ++k) {
        const HomeKey& key = HomeKeyTable[k - 1];
        screen.setColour(static_cast<TargetKey>(k) == target ? kYellow : kLightGreen);
        printLabel(screen, kHomeLetterRow, key.text_col, labels.at(key.place));
    }
}

}  // namespace

void DrawTestScreen(Screen& screen, const KeyLabels& labels, const Texts& texts) {
    screen.clear();
    printRowLabels(screen, labels);

    screen.setColour(kLightRed);
    drawVerticals(screen, kTopRowLines);
    drawVerticals(screen, kHomeRowLines);
    drawVerticals(screen, kBottomRowLines);
    drawHorizontals(screen);

    // Printed over the blue labels, so the home keys show green and the rest stay blue.
    printHomeLabels(screen, labels, 0);
    screen.setColour(kLightGreen);
    printText(screen, texts.elapsed_caption);
    drawProgressFrame(screen);
    screen.setColour(kLightGreen);
    printText(screen, texts.progress_caption);
}

void ShowTarget(Screen& screen, TargetKey target, const KeyLabels& labels) {
    for (std::size_t k = 1; k <= HomeKeyTable.size(); ++k) {
        const HomeKey& key = HomeKeyTable[k - 1];
        const bool ringed = static_cast<TargetKey>(k) == target;
        screen.setColour(ringed ? kYellow : kBlack);
        screen.fillBox(key.cell_left_px, kHomeCellTop_px, key.cell_right_px, kHomeCellBottom_px);
        screen.fillBox(key.interior_left_px, kRingInteriorTop_px, key.interior_right_px,
                       kRingInteriorBottom_px, kBlack);
        screen.setColour(ringed ? kYellow : kLightGreen);
        printLabel(screen, kHomeLetterRow, key.text_col, labels.at(key.place));
    }
    // The filled cells covered these; the top row's lines and the rest of the bottom row's
    // were never touched.
    screen.setColour(kLightRed);
    drawVerticals(screen, kHomeRowLines);
    drawHorizontals(screen);
    drawProgressFrame(screen);
}

void showKeyLabels(Screen& screen, const KeyLabels& labels, TargetKey target) {
    printRowLabels(screen, labels);
    printHomeLabels(screen, labels, target);
}

}  // namespace sormilot
