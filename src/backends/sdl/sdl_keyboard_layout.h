#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard_layout.h"

namespace sormilot {

// The layout as SDL knows it: SDL_GetKeyFromScancode gives the character a key types without
// Shift, and SDL_KEYMAPCHANGED, which the event pump passes on, says that it changed.
class SdlKeyboardLayout final : public KeyboardLayout {
  public:
    std::optional<char32_t> characterAt(std::uint8_t place) override;
    unsigned changes() override { return changes_; }

    void keymapChanged() { ++changes_; }

  private:
    unsigned changes_ = 0;
};

}  // namespace sormilot
