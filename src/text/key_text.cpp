/*
 * Turns typed UTF-8 into key texts and function key numbers into PC scan codes.
 */
#include "text/key_text.h"

#include "text/cp437_text.h"

namespace sormilot {

std::optional<std::uint8_t> keys::functionKeyScanCode(int number) {
    if (number >= 1 && number <= 10) {
        return static_cast<std::uint8_t>(kScanF1 + number - 1);
    }
    // F11 and F12 do not continue the run: 59 + 11 - 1 would give 69, not 133.
    if (number == 11) {
        return kScanF11;
    }
    if (number == 12) {
        return kScanF12;
    }
    return std::nullopt;
}

std::vector<KeyText> keyTextsForTextInput(std::string_view utf8) {
    std::vector<KeyText> texts;
    for (char code : cp437FromUtf8(utf8)) {
        texts.push_back(keys::plain(static_cast<std::uint8_t>(code)));
    }
    return texts;
}

}  // namespace sormilot
