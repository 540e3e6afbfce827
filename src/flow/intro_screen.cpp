/*
 * Prints the intro lines and the credit at the positions their text table gives, and leaves them
 * up until a key comes.
 */
#include "flow/intro_screen.h"

#include "game/key_wait.h"
#include "game/texts.h"

namespace sormilot {

void ShowIntroScreen(Platform& platform, const GameState& state) {
    const Texts& texts = textsOf(state.ScreenLanguage);
    Screen& screen = platform.screen;
    for (const PlacedText& line : texts.intro) {
        screen.printAt(line.row, line.col, line.text);
    }
    screen.printAt(texts.credit.row, texts.credit.col, texts.credit.text);
    waitForKey(platform.keyboard);
}

}  // namespace sormilot
