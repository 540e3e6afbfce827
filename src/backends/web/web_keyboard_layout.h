#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard_layout.h"

namespace sormilot {

// The layout as the page reads it through the browser's Keyboard Map API, where the browser has
// one; elsewhere nothing is known, and the game keeps its own labels.
class WebKeyboardLayout final : public KeyboardLayout {
  public:
    std::optional<char32_t> characterAt(std::uint8_t place) override;
    unsigned changes() override;
};

}  // namespace sormilot
