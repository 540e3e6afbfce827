#include "typing/key_labels.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "text/cp437_text.h"

namespace sormilot {

namespace {

// The capital of a letter of ASCII or Latin-1, which is all that code page 437 has capitals of;
// any other character stays as it is.
char32_t capitalOf(char32_t character) {
    if (character >= U'a' && character <= U'z') {
        return character - U'a' + U'A';
    }
    // à to þ, but for the division sign; ß has no one-letter capital.
    if (character >= U'\u00E0' && character <= U'\u00FE' && character != U'\u00F7') {
        return character - 0x20;
    }
    return character;
}

// The small letter of a capital of ASCII or Latin-1; any other character stays as it is.
char32_t smallOf(char32_t character) {
    if (character >= U'A' && character <= U'Z') {
        return character - U'A' + U'a';
    }
    if (character >= U'\u00C0' && character <= U'\u00DE' && character != U'\u00D7') {
        return character + 0x20;
    }
    return character;
}

// The capital where code page 437 has it, else the letter as it came, else its small letter:
// Windows tells a key's letter as a capital, and code page 437 lacks some (Ù).
std::optional<char> labelFor(char32_t character) {
    std::optional<std::uint8_t> code = cp437FromUnicode(capitalOf(character));
    if (!code) {
        code = cp437FromUnicode(character);
    }
    if (!code) {
        code = cp437FromUnicode(smallOf(character));
    }
    // A blank would leave the key without a label.
    if (!code || *code == ' ' || *code == 0xFF) {
        return std::nullopt;
    }
    return static_cast<char>(*code);
}

template <typename Labels, typename LabelOf>
void fill(Labels& labels, LabelOf label_of) {
    for (const KeyRow& row : kKeyRows) {
        for (std::size_t i = 0; i < row.finnish_labels.size(); ++i) {
            const auto place = static_cast<std::uint8_t>(row.first_place + i);
            labels.at(place) = label_of(place, row.finnish_labels[i]);
        }
    }
}

}  // namespace

KeyLabels::KeyLabels() {
    fill(labels_, [](std::uint8_t /*place*/, char finnish) { return finnish; });
}

KeyLabels::KeyLabels(KeyboardLayout& layout) {
    fill(labels_, [&layout](std::uint8_t place, char finnish) {
        const std::optional<char32_t> character = layout.characterAt(place);
        const std::optional<char> label = character ? labelFor(*character) : std::nullopt;
        return label.value_or(finnish);
    });
}

char KeyLabels::at(std::uint8_t place) const {
    const char label = labels_.at(place);
    if (label == '\0') {
        throw std::out_of_range("the keyboard picture draws no key at scan code " +
                                std::to_string(place));
    }
    return label;
}

}  // namespace sormilot
