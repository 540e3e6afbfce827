#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "text/key_text.h"

namespace sormilot {

// What the page passes on of a browser keydown: its `key` (what it types or does), its `code`
// (the physical key) and the modifiers; `alt` is the left Alt, not AltGr.
struct BrowserKeyDown {
    std::string_view key;
    std::string_view code;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// The key text of a keydown for the keys that bring no text input of their own: Enter, Esc,
// Backspace, Tab, Ctrl+letter and the extended keys; a key that types text gives, with the
// left Alt, 0 and its PC scan code (Alt+A is 0 30). Printable keys alone give nothing here,
// and every key with the Meta (Super) key gives nothing: it is the desktop's.
std::optional<KeyText> keyTextForKeyDown(const BrowserKeyDown& key);

// The keys of a text the page passes on: what was typed, a line feed, and the `code` of the key
// that typed it alone, which gives the key's place; empty after the line feed where no one key
// did (a character composed after a dead key, or typed with AltGr).
std::vector<PlacedKey> keysOfTypedText(std::string_view text_and_code);

}  // namespace sormilot
