#include "flow/instruction_screen.h"

#include <string_view>

#include "game/texts.h"
#include "screen/palette.h"
#include "typing/key_labels.h"
#include "typing/keyboard_picture.h"

namespace sormilot {

namespace {

void printLines(Screen& screen, const auto& lines) {
    for (const PlacedText& line : lines) {
        screen.printAt(line.row, line.col, line.text);
    }
}

// Each home key's line, the key named by its label.
void printKeyLines(Screen& screen, const Texts& texts, const KeyLabels& labels) {
    for (std::size_t k = 0; k < HomeKeyTable.size(); ++k) {
        const PlacedText& finger = texts.fingers.at(k);
        const char label = labels.at(HomeKeyTable[k].place);
        screen.moveTo(finger.row, finger.col - 2);
        screen.print(" ", LineEnd::No);
        screen.print(std::string_view(&label, 1), LineEnd::No);
        screen.print(finger.text, LineEnd::Yes);
    }
}

}  // namespace

void ShowInstructionScreen(Platform& platform, const GameState& state) {
    Screen& screen = platform.screen;
    // The blanks wipe the underscore and the two blanks the name entry left behind the name.
    screen.setColour(colours::kYellow);
    screen.moveTo(4, 5);
    screen.print(state.PlayerName, LineEnd::No);
    screen.print("   ", LineEnd::Yes);
    screen.setColour(colours::kLightGreen);
    const Texts& texts = textsOf(state.ScreenLanguage);
    printLines(screen, texts.instructions_before_keys);
    unsigned layout_changes = platform.layout.changes();
    printKeyLines(screen, texts, KeyLabels(platform.layout));
    printLines(screen, texts.instructions_after_keys);
    // The key lines follow a change of layout until the player is ready.
    while (platform.keyboard.poll().empty()) {
        if (platform.layout.changes() != layout_changes) {
            layout_changes = platform.layout.changes();
            printKeyLines(screen, texts, KeyLabels(platform.layout));
        }
    }
}

}  // namespace sormilot
