/*
 * Turns SDL's key-down and text-input events into one ordered queue of key texts. Keys that type
 * no character are translated on key down, while characters come from the text event that follows.
 * KeyTranslator joins the two: a key down can queue a key text, mark the next text to be dropped,
 * or hold a keypad key until it is known whether text follows. After a batch of events endOfEvents
 * has to run before take, or a held keypad key stays out of the queue.
 */
#include "backends/sdl/key_translation.h"

#include <utility>

#include "backends/common/physical_keys.h"

namespace sormilot {

// SDL's scancodes are the keys' USB usages, by which the table of physical keys knows them.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_NONUSBACKSLASH == 100);

namespace {

bool isEnter(SDL_Keycode sym) {
    return sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
}

// With NumLock off the keypad digits and point stand for the cursor block.
std::optional<std::uint8_t> keypadScanCode(SDL_Scancode scancode) {
    // NumLock is not looked at here: the caller learns its effect from whether a text event
    // follows.
    switch (scancode) {
        case SDL_SCANCODE_KP_8:
            return keys::kScanUp;
        case SDL_SCANCODE_KP_2:
            return keys::kScanDown;
        case SDL_SCANCODE_KP_4:
            return keys::kScanLeft;
        case SDL_SCANCODE_KP_6:
            return keys::kScanRight;
        case SDL_SCANCODE_KP_7:
            return keys::kScanHome;
        case SDL_SCANCODE_KP_1:
            return keys::kScanEnd;
        case SDL_SCANCODE_KP_9:
            return keys::kScanPageUp;
        case SDL_SCANCODE_KP_3:
            return keys::kScanPageDown;
        case SDL_SCANCODE_KP_0:
            return keys::kScanInsert;
        case SDL_SCANCODE_KP_PERIOD:
            return keys::kScanDelete;
        default:
            return std::nullopt;
    }
}

std::optional<std::uint8_t> extendedScanCode(SDL_Keycode sym) {
    // SDL's keycodes for F1 to F12 are consecutive, so F3 gives 3.
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        return keys::functionKeyScanCode(sym - SDLK_F1 + 1);
    }
    switch (sym) {
        case SDLK_UP:
            return keys::kScanUp;
        case SDLK_DOWN:
            return keys::kScanDown;
        case SDLK_LEFT:
            return keys::kScanLeft;
        case SDLK_RIGHT:
            return keys::kScanRight;
        case SDLK_HOME:
            return keys::kScanHome;
        case SDLK_END:
            return keys::kScanEnd;
        case SDLK_PAGEUP:
            return keys::kScanPageUp;
        case SDLK_PAGEDOWN:
            return keys::kScanPageDown;
        case SDLK_INSERT:
            return keys::kScanInsert;
        case SDLK_DELETE:
            return keys::kScanDelete;
        default:
            return std::nullopt;
    }
}

// The left Alt alone; with AltGr held too the key types one of AltGr's characters.
bool leftAltOnly(Uint16 mod) {
    // KMOD_MODE is checked beside the right Alt because SDL may report AltGr as either.
    return (mod & KMOD_LALT) != 0 && (mod & (KMOD_RALT | KMOD_MODE)) == 0;
}

bool superHeld(Uint16 mod) {
    return (mod & KMOD_GUI) != 0;
}

}  // namespace

// Either Alt counts. keyTextForKeyDown can still give Enter for the same press, so a caller that
// wants only the toggle has to ask this first.
bool isFullscreenToggle(const SDL_Keysym& key) {
    return isEnter(key.sym) && (key.mod & KMOD_ALT) != 0;
}

// These keys may still bring a text event, which would hand the game a second key or a character
// of a desktop shortcut.
bool replacesTextInput(const SDL_Keysym& key) {
    return superHeld(key.mod) || (leftAltOnly(key.mod) && pcScanCodeOfUsbUsage(key.scancode));
}

std::optional<KeyText> keyTextForKeyDown(const SDL_Keysym& key) {
    // The desktop's own shortcuts: nothing for the game.
    if (superHeld(key.mod)) {
        return std::nullopt;
    }
    // Left Alt with the key at Q's place, usage 20, gives the extended code 16 whatever the layout
    // types there. Keys outside the typing block fall through and are translated as if Alt were
    // up.
    if (leftAltOnly(key.mod)) {
        if (const auto scan_code = pcScanCodeOfUsbUsage(key.scancode)) {
            return keys::extended(*scan_code);
        }
    }
    // Nothing can be decided from the key down alone; KeyTranslator holds the key instead.
    if (keypadScanCode(key.scancode)) {
        return std::nullopt;
    }
    if (isEnter(key.sym)) {
        return keys::plain(keys::kEnter);
    }
    switch (key.sym) {
        case SDLK_ESCAPE:
            return keys::plain(keys::kEsc);
        case SDLK_BACKSPACE:
            return keys::plain(keys::kBackspace);
        case SDLK_TAB:
            return keys::plain(keys::kTab);
        default:
            break;
    }
    // Ctrl with a letter gives its control character, so Ctrl+C is 3. The letter is the layout's,
    // not the place's.
    if ((key.mod & KMOD_CTRL) != 0 && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return keys::plain(static_cast<std::uint8_t>(key.sym - SDLK_a + 1));
    }
    if (const auto scan_code = extendedScanCode(key.sym)) {
        return keys::extended(*scan_code);
    }
    return std::nullopt;
}

// A keypad key still held from before had no text, so it is queued first, ahead of this key. The
// drop mark is set afresh on each key down, so one left by a key that brought no text cannot
// swallow a later character.
void KeyTranslator::keyDown(const SDL_Keysym& key) {
    settleKeypad();
    drop_text_ = replacesTextInput(key);
    if (const auto keypad_scan_code = keypadScanCode(key.scancode)) {
        keypad_key_ = keys::extended(*keypad_scan_code);
    } else if (auto text = keyTextForKeyDown(key)) {
        keys_.push(std::move(*text));
    }
}

// The mark is cleared as it is read, so one key down drops at most one text event. A text of
// several characters may queue several keys.
void KeyTranslator::textInput(const char* utf8) {
    if (std::exchange(drop_text_, false)) {
        return;  // the key down stood for the key already
    }
    keypad_key_.reset();  // the keypad key typed its digit
    keys_.pushAll(keyTextsForTextInput(utf8));
}

void KeyTranslator::endOfEvents() {
    settleKeypad();
}

std::optional<KeyText> KeyTranslator::take() {
    return keys_.take();
}

// Reached from the next key down or the end of the events: no text came for the held key, so it
// stands for its cursor key.
void KeyTranslator::settleKeypad() {
    if (keypad_key_) {
        keys_.push(std::move(*keypad_key_));
        keypad_key_.reset();
    }
}

}  // namespace sormilot
