#pragma once

#include <cstdint>
#include <optional>

namespace sormilot {

// What the player's keyboard layout types at each key, as far as the machine tells.
class KeyboardLayout {
  public:
    virtual ~KeyboardLayout() = default;

    // The character that the key at `place` (its PC scan code) types without Shift; nothing
    // where the layout is not known, or gives that key no character (a dead key, say).
    virtual std::optional<char32_t> characterAt(std::uint8_t place) = 0;
    // Counts the changes of layout seen since the start, so that a screen can tell when what it
    // drew from the layout is out of date.
    virtual unsigned changes() = 0;
};

}  // namespace sormilot
