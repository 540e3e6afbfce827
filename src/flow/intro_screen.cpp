#include "flow/intro_screen.h"

#include <array>
#include <string_view>

#include "game/key_wait.h"
#include "text/cp437.h"

namespace sormilot {

namespace {

constexpr std::array<std::string_view, 10> kIntroLines = {
    "   Tervetuloa näpyttelytestiin!"_cp437,
    " Näpyttelytestissä sinun tulee painaa kutakin kirjainta"_cp437,
    " niin nopeasti kuin mahdollista."_cp437,
    " Vääristä näpyttelyistä tulee virhepisteitä."_cp437,
    " Lopuksi näet pisteesi."_cp437,
    " Mitä nopeampi olet, sitä enemmän saat nopeuspisteitä."_cp437,
    " Jokaisesta virheestä vähennetään tuhat pistettä, joten"_cp437,
    " virheitä ei kannata tehdä."_cp437,
    " Testi kestää nopeutesi mukaan 30 sekuntia - 3 minuuttia."_cp437,
    " Paina jotain nappulaa, kun olet lukenut nämä ja olet valmis aloittamaan."_cp437,
};

}  // namespace

void ShowIntroScreen(Platform& platform) {
    Screen& screen = platform.screen;
    for (std::string_view line : kIntroLines) {
        screen.print(line, LineEnd::Yes);
    }
    screen.moveTo(28, 65);
    screen.print("by: ronko", LineEnd::Yes);
    waitForKey(platform.keyboard);
}

}  // namespace sormilot
