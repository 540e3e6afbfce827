/*
 * Answers layout questions by passing them on to the page, keeping nothing itself.
 */
#include "backends/web/web_keyboard_layout.h"

#include <string>

#include "backends/common/physical_keys.h"
#include "backends/web/web_page.h"

namespace sormilot {

std::optional<char32_t> WebKeyboardLayout::characterAt(std::uint8_t place) {
    const PhysicalKey* key = typingKeyAt(place);
    if (key == nullptr) {
        return std::nullopt;
    }
    // The page needs a NUL-terminated string; the temporary copy lives until the call returns.
    const int character = sormilot_layout_character(std::string(key->code).c_str());
    if (character <= 0) {
        return std::nullopt;
    }
    return static_cast<char32_t>(character);
}

unsigned WebKeyboardLayout::changes() {
    return static_cast<unsigned>(sormilot_layout_changes());
}

}  // namespace sormilot
