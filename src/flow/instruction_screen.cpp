#include "flow/instruction_screen.h"

#include <array>
#include <string_view>

#include "flow/key_wait.h"

namespace sormilot {

namespace {

constexpr std::array<std::string_view, 23> kInstructionLines = {
    "Hyv\x84.",
    " Nyt sinun tulee asettaa sormesi oikeille nappuloille. Nappuloiden",
    " paikat tulevat t\x84ss\x84 (muita kirjaimia ei tarvita testiss\x84)",
    "",
    " A = vasemman k\x84"
    "den pikkusormi",
    " S = vasemman k\x84"
    "den nimet\x94n",
    " D = vasemman k\x84"
    "den keskisormi",
    " F = vasemman k\x84"
    "den etusormi",
    " J = oikean k\x84"
    "den etusormi",
    " K = oikean k\x84"
    "den keskisormi",
    " L = oikean k\x84"
    "den nimet\x94n",
    " \x99 = oikean k\x84"
    "den pikkusormi",
    "",
    " Peukaloita voit lepuuttaa testin ajan.",
    " Koska muita nappuloita ei tarvita, sinun ei siis kertaakaan",
    " testin aikana tarvitse katsoa sormiisi.",
    " Testin ideana onkin se, ettet katsoisi kertaakaan sormiasi",
    " vaan harjoittaisit reaktionopeuttasi.",
    " Kun olet l\x94yt\x84nyt kunkin sormen paikan,",
    " paina jotain nappulaa. Ole valmiina, sill\x84 testi alkaa",
    " heti sen j\x84lkeen.",
    "",
    "                  Onnea testiin!!!",
};

}  // namespace

void ShowInstructionScreen(Platform& platform, const GameState& state) {
    Screen& screen = platform.screen;
    // The blanks wipe the underscore and the two blanks the name entry left behind the name.
    screen.setColour(14);
    screen.moveTo(4, 5);
    screen.print(state.PlayerName, LineEnd::No);
    screen.print("   ", LineEnd::Yes);
    screen.setColour(10);
    screen.moveTo(6, 1);
    for (std::string_view line : kInstructionLines) {
        screen.print(line, LineEnd::Yes);
    }
    waitForAnyKey(platform.keyboard);
}

}  // namespace sormilot
