#include "flow/instruction_screen.h"

#include <array>
#include <string_view>

#include "game/key_wait.h"
#include "screen/palette.h"
#include "text/cp437.h"

namespace sormilot {

namespace {

constexpr std::array<std::string_view, 23> kInstructionLines = {
    "Hyvä."_cp437,
    " Nyt sinun tulee asettaa sormesi oikeille nappuloille. Nappuloiden"_cp437,
    " paikat tulevat tässä (muita kirjaimia ei tarvita testissä)"_cp437,
    ""_cp437,
    " A = vasemman käden pikkusormi"_cp437,
    " S = vasemman käden nimetön"_cp437,
    " D = vasemman käden keskisormi"_cp437,
    " F = vasemman käden etusormi"_cp437,
    " J = oikean käden etusormi"_cp437,
    " K = oikean käden keskisormi"_cp437,
    " L = oikean käden nimetön"_cp437,
    " Ö = oikean käden pikkusormi"_cp437,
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
    for (std::string_view line : kInstructionLines) {
        screen.print(line, LineEnd::Yes);
    }
    waitForKey(platform.keyboard);
}

}  // namespace sormilot
