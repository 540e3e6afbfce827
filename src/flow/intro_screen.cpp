#include "flow/intro_screen.h"

#include <array>
#include <string_view>

#include "flow/key_wait.h"

namespace sormilot {

namespace {

constexpr std::array<std::string_view, 10> kIntroLines = {
    "   Tervetuloa n\x84pyttelytestiin!",
    " N\x84pyttelytestiss\x84 sinun tulee painaa kutakin kirjainta",
    " niin nopeasti kuin mahdollista.",
    " V\x84\x84rist\x84 n\x84pyttelyist\x84 tulee virhepisteit\x84.",
    " Lopuksi n\x84"
    "et pisteesi.",
    " Mit\x84 nopeampi olet, sit\x84 enemm\x84n saat nopeuspisteit\x84.",
    " Jokaisesta virheest\x84 v\x84hennet\x84\x84n tuhat pistett\x84, joten",
    " virheit\x84 ei kannata tehd\x84.",
    " Testi kest\x84\x84 nopeutesi mukaan 30 sekuntia - 3 minuuttia.",
    " Paina jotain nappulaa, kun olet lukenut n\x84m\x84 ja olet valmis aloittamaan.",
};

}  // namespace

void ShowIntroScreen(Platform& platform) {
    Screen& screen = platform.screen;
    for (std::string_view line : kIntroLines) {
        screen.print(line, LineEnd::Yes);
    }
    screen.moveTo(28, 65);
    screen.print("by: ronko", LineEnd::Yes);
    waitForAnyKey(platform.keyboard);
}

}  // namespace sormilot
