#include "backends/sdl/sdl_keyboard_layout.h"

#include <SDL_keyboard.h>

#include "backends/common/physical_keys.h"

namespace sormilot {

std::optional<char32_t> SdlKeyboardLayout::characterAt(std::uint8_t place) {
    const PhysicalKey* key = typingKeyAt(place);
    if (key == nullptr) {
        return std::nullopt;
    }
    const SDL_Keycode keycode = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(key->usb_usage));
    // A key without a character of its own (a dead key) is named by its scancode instead.
    if ((keycode & SDLK_SCANCODE_MASK) != 0 || keycode < ' ' || keycode == SDLK_DELETE) {
        return std::nullopt;
    }
    return static_cast<char32_t>(keycode);
}

}  // namespace sormilot
