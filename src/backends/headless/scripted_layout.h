#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "platform/keyboard_layout.h"

namespace sormilot {

// A layout a test sets, key by key: what each place types without Shift. Unknown until set, as
// in a browser that cannot tell.
class ScriptedLayout final : public KeyboardLayout {
  public:
    using Characters = std::map<std::uint8_t, char32_t>;

    std::optional<char32_t> characterAt(std::uint8_t place) override {
        const auto found = characters_.find(place);
        return found == characters_.end() ? std::nullopt : std::optional(found->second);
    }
    unsigned changes() override { return changes_; }

    // The player switches to another layout.
    void set(Characters characters) {
        characters_ = std::move(characters);
        ++changes_;
    }

  private:
    Characters characters_;
    unsigned changes_ = 0;
};

}  // namespace sormilot
