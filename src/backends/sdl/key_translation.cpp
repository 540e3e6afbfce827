#include "backends/sdl/key_translation.h"

#include <utility>

#include "text/cp437_text.h"

namespace sormilot {

namespace {

bool isEnter(SDL_Keycode sym) {
    return sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
}

// With NumLock off the keypad digits and point stand for the cursor block.
std::optional<std::uint8_t> keypadScanCode(SDL_Scancode scancode) {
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
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        return static_cast<std::uint8_t>(keys::kScanF1 + (sym - SDLK_F1));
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
        case SDLK_F11:
            return keys::kScanF11;
        case SDLK_F12:
            return keys::kScanF12;
        default:
            return std::nullopt;
    }
}

// The PC keyboard's scan codes of the keys that type text, which it reports with Alt.
std::optional<std::uint8_t> pcScanCode(SDL_Scancode scancode) {
    // A to Z in SDL's order, which is the alphabet's.
    static constexpr std::uint8_t kLetters[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return kLetters[scancode - SDL_SCANCODE_A];
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        return static_cast<std::uint8_t>(2 + (scancode - SDL_SCANCODE_1));
    }
    switch (scancode) {
        case SDL_SCANCODE_MINUS:
            return 12;
        case SDL_SCANCODE_EQUALS:
            return 13;
        case SDL_SCANCODE_LEFTBRACKET:
            return 26;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 27;
        case SDL_SCANCODE_SEMICOLON:
            return 39;
        case SDL_SCANCODE_APOSTROPHE:
            return 40;
        case SDL_SCANCODE_GRAVE:  // the Finnish layout's section sign
            return 41;
        case SDL_SCANCODE_BACKSLASH:
        case SDL_SCANCODE_NONUSHASH:
            return 43;
        case SDL_SCANCODE_COMMA:
            return 51;
        case SDL_SCANCODE_PERIOD:
            return 52;
        case SDL_SCANCODE_SLASH:
            return 53;
        case SDL_SCANCODE_SPACE:
            return 57;
        case SDL_SCANCODE_NONUSBACKSLASH:  // the key of < and >
            return 86;
        default:
            return std::nullopt;
    }
}

// The left Alt alone; with AltGr held too the key types one of AltGr's characters.
bool leftAltOnly(Uint16 mod) {
    return (mod & KMOD_LALT) != 0 && (mod & (KMOD_RALT | KMOD_MODE)) == 0;
}

bool superHeld(Uint16 mod) {
    return (mod & KMOD_GUI) != 0;
}

}  // namespace

bool isFullscreenToggle(const SDL_Keysym& key) {
    return isEnter(key.sym) && (key.mod & KMOD_ALT) != 0;
}

bool replacesTextInput(const SDL_Keysym& key) {
    return superHeld(key.mod) || (leftAltOnly(key.mod) && pcScanCode(key.scancode));
}

std::optional<KeyText> keyTextForKeyDown(const SDL_Keysym& key) {
    // The desktop's own shortcuts: nothing for the game.
    if (superHeld(key.mod)) {
        return std::nullopt;
    }
    if (leftAltOnly(key.mod)) {
        if (const auto scan_code = pcScanCode(key.scancode)) {
            return keys::extended(*scan_code);
        }
    }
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
    if ((key.mod & KMOD_CTRL) != 0 && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return keys::plain(static_cast<std::uint8_t>(key.sym - SDLK_a + 1));
    }
    if (const auto scan_code = extendedScanCode(key.sym)) {
        return keys::extended(*scan_code);
    }
    return std::nullopt;
}

std::vector<KeyText> keyTextsForTextInput(const char* utf8) {
    std::vector<KeyText> texts;
    for (char code : cp437FromUtf8(utf8)) {
        texts.push_back(keys::plain(static_cast<std::uint8_t>(code)));
    }
    return texts;
}

void KeyTranslator::keyDown(const SDL_Keysym& key) {
    settleKeypad();
    drop_text_ = replacesTextInput(key);
    if (const auto keypad_scan_code = keypadScanCode(key.scancode)) {
        keypad_key_ = keys::extended(*keypad_scan_code);
    } else if (auto text = keyTextForKeyDown(key)) {
        keys_.push_back(std::move(*text));
    }
}

void KeyTranslator::textInput(const char* utf8) {
    if (std::exchange(drop_text_, false)) {
        return;  // the key down stood for the key already
    }
    keypad_key_.reset();  // the keypad key typed its digit
    for (KeyText& text : keyTextsForTextInput(utf8)) {
        keys_.push_back(std::move(text));
    }
}

void KeyTranslator::endOfEvents() {
    settleKeypad();
}

std::optional<KeyText> KeyTranslator::take() {
    if (keys_.empty()) {
        return std::nullopt;
    }
    KeyText key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

void KeyTranslator::settleKeypad() {
    if (keypad_key_) {
        keys_.push_back(std::move(*keypad_key_));
        keypad_key_.reset();
    }
}

}  // namespace sormilot
