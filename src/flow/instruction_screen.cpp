#include "flow/instruction_screen.h"

#include <array>
#include <string_view>

#include "screen/palette.h"
#include "text/cp437.h"
#include "typing/key_labels.h"
#include "typing/keyboard_picture.h"

namespace sormilot {

namespace {

constexpr std::array<std::string_view, 4> kLinesBeforeKeys = {
    "Hyvä."_cp437,
    " Nyt sinun tulee asettaa sormesi oikeille nappuloille. Nappuloiden"_cp437,
    " paikat tulevat tässä (muita kirjaimia ei tarvita testissä)"_cp437,
    ""_cp437,
};

// After the label of each home key, in TargetKey order: " A = vasemman käden pikkusormi".
constexpr std::array<std::string_view, 8> kFingers = {
    " = vasemman käden pikkusormi"_cp437, " = vasemman käden nimetön"_cp437,
    " = vasemman käden keskisormi"_cp437, " = vasemman käden etusormi"_cp437,
    " = oikean käden etusormi"_cp437,     " = oikean käden keskisormi"_cp437,
    " = oikean käden nimetön"_cp437,      " = oikean käden pikkusormi"_cp437,
};
constexpr int kFirstKeyRow = 10;

constexpr std::array<std::string_view, 11> kLinesAfterKeys = {
    ""_cp437,
    " Peukaloita voit lepuuttaa testin ajan."_cp437,
    " Koska muita nappuloita ei tarvita, sinun ei siis kertaakaan"_cp437,
    " testin aikana tarvitse katsoa sormiisi."_cp437,
    " Testin ideana onkin se, ettet katsoisi kertaakaan sormiasi"_cp437,
    " vaan harjoittaisit reaktionopeuttasi."_cp437,
    " Kun olet löytänyt kunkin sormen paikan,"_cp437,
    " paina jotain nappulaa. Ole valmiina, sillä testi alkaa"_cp437,
    " heti sen jälkeen."_cp437,
    ""_cp437,
    "                  Onnea testiin!!!"_cp437,
};

void printLines(Screen& screen, const auto& lines) {
    for (std::string_view line : lines) {
        screen.print(line, LineEnd::Yes);
    }
}

// Each home key's line, the key named by its label; leaves the cursor below the last.
void printKeyLines(Screen& screen, const KeyLabels& labels) {
    screen.moveTo(kFirstKeyRow, 1);
    for (std::size_t k = 0; k < HomeKeyTable.size(); ++k) {
        const char label = labels.at(HomeKeyTable[k].place);
        screen.print(" ", LineEnd::No);
        screen.print(std::string_view(&label, 1), LineEnd::No);
        screen.print(kFingers[k], LineEnd::Yes);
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
    screen.moveTo(6, 1);
    printLines(screen, kLinesBeforeKeys);
    unsigned layout_changes = platform.layout.changes();
    printKeyLines(screen, KeyLabels(platform.layout));
    printLines(screen, kLinesAfterKeys);
    // The key lines follow a change of layout until the player is ready.
    while (platform.keyboard.poll().empty()) {
        if (platform.layout.changes() != layout_changes) {
            layout_changes = platform.layout.changes();
            printKeyLines(screen, KeyLabels(platform.layout));
        }
    }
}

}  // namespace sormilot
