#pragma once

#include <SDL_keyboard.h>

#include <optional>

#include "backends/common/key_queue.h"
#include "text/key_text.h"

namespace sormilot {

// Alt+Enter switches between full screen and a window; the Enter is not a key for the game.
bool isFullscreenToggle(const SDL_Keysym& key);

// The key text of a key-down event for the keys that bring no text input of their own:
// Enter, Esc, Backspace, Tab, Ctrl+letter and the extended keys off the keypad; a key that
// types text gives, with the left Alt, 0 and its PC scan code (Alt+A is 0 30). Printable keys,
// keypad digits, modifiers alone, and every key with the Super key give nothing here.
std::optional<KeyText> keyTextForKeyDown(const SDL_Keysym& key);

// True when the text input that follows the key-down is not a key of its own: the key-down
// gave the key already (Alt), or the key is the desktop's (Super).
bool replacesTextInput(const SDL_Keysym& key);

// SDL's key-down and text-input events, fed in their order, as key texts in the same order.
// A keypad digit or point is a cursor key unless its own text input follows it, so the
// digit or the cursor key comes out once, whatever SDL believes about NumLock.
class KeyTranslator {
  public:
    void keyDown(const SDL_Keysym& key);
    void textInput(const char* utf8);
    // No more events for now: a keypad key that brought no text is its cursor key.
    void endOfEvents();

    std::optional<KeyText> take();

  private:
    void settleKeypad();

    KeyQueue keys_;
    std::optional<KeyText> keypad_key_;
    bool drop_text_ = false;
};

}  // namespace sormilot
