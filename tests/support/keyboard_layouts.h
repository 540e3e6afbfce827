#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "backends/headless/scripted_layout.h"
#include "screen/framebuffer.h"
#include "text/key_text.h"

namespace sormilot::support {

// A keyboard layout as it stands on the keys that the keyboard picture draws.
struct TestLayout {
    std::string_view layout;  // as setxkbmap takes it, with the variant: "us", "dvorak"
    std::string_view variant;
    // What each key types without Shift, in UTF-8, one character per key from the first of its
    // row (the top row from scan code 16, the home row from 30, the bottom row from 44); a blank
    // where the key is a dead key.
    std::string_view top, home, bottom;
    // The labels the picture gives these keys, in code page 437.
    std::string_view top_labels, home_labels, bottom_labels;
    // The top row's on Windows, where it differs: Windows tells a dead key's sign.
    std::string_view windows_top_labels = {};

    std::string name() const;
};

void PrintTo(const TestLayout& layout, std::ostream* out);

// Finnish, Swedish, US, German, French and US Dvorak.
extern const std::array<TestLayout, 6> kTestLayouts;

// What the layout types at the key of `place` without Shift; nothing for a dead key.
std::optional<char32_t> characterAt(const TestLayout& layout, std::uint8_t place);
// The layout key by key, as the headless backend takes it.
ScriptedLayout::Characters charactersOf(const TestLayout& layout);
// The key text that the key of `place` types, with that place.
PlacedKey keyAt(const TestLayout& layout, std::uint8_t place);
// The place of the key that types `character` without Shift, if the picture draws one.
std::optional<std::uint8_t> placeOf(const TestLayout& layout, char32_t character);

// The labels of a row of the keyboard picture (text row 5, 7 or 9), as the screen shows them.
std::string shownLabels(const Framebuffer& framebuffer, int text_row);

}  // namespace sormilot::support
