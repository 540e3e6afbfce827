#pragma once

#include <ostream>
#include <string>

#include "text/key_text.h"

namespace sormilot {

// How GoogleTest shows a key: its text, a byte beyond ASCII as # and its code, then @ and its
// place, or @- without one: a@30, #132@-.
inline void PrintTo(const PlacedKey& key, std::ostream* out) {
    for (const char byte : key.text) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x20 && code < 0x7F) {
            *out << byte;
        } else {
            *out << '#' << int{code};
        }
    }
    *out << '@' << (key.place ? std::to_string(*key.place) : std::string("-"));
}

}  // namespace sormilot
