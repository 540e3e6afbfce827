#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/key_text.h"

namespace sormilot {

// What the page passes on of a browser keydown: its `key` value and the modifiers.
struct BrowserKeyDown {
    std::string_view key;
    bool ctrl = false;
    bool alt = false;
};

// The key text of a keydown for the keys that bring no text input of their own: Enter, Esc,
// Backspace, Tab, Ctrl+letter and the extended keys. Printable keys give nothing here: their
// characters come from the text field's input, where dead keys have composed them.
std::optional<KeyText> keyTextForKeyDown(const BrowserKeyDown& key);

// One key text per character of the text field's input that has a code page 437 code.
std::vector<KeyText> keyTextsForTextInput(std::string_view utf8);

}  // namespace sormilot
