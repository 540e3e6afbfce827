#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/keyboard_layout.h"
#include "text/cp437.h"

namespace sormilot {

// A row of keys the picture draws: their places (PC scan codes) run on from the first, and their
// labels stand four columns apart on one text row.
struct KeyRow {
    int text_row;
    int first_col;
    std::uint8_t first_place;
    std::string_view finnish_labels;  // the Finnish keyboard's, one code page 437 byte each
};

// The top row Q to Å, the home row A to Ä and the bottom row Z to the full stop.
inline constexpr std::array<KeyRow, 3> kKeyRows = {{
    {5, 15, 16, "QWERTYUIOPÅ"_cp437},
    {7, 16, 30, "ASDFGHJKLÖÄ"_cp437},
    {9, 17, 44, "ZXCVBNM,."},
}};

// The label of each key the picture draws, one code page 437 byte, by the key's place.
class KeyLabels {
  public:
    // The Finnish keyboard's, as the picture shows where the layout is not known.
    KeyLabels();
    // The capital letter, or the sign, that the layout types at each key, where code page 437
    // has it; a letter whose capital it lacks stands as its small letter (the French ù, whether
    // the system tells it small or capital); a key the layout gives no such character keeps its
    // Finnish label.
    explicit KeyLabels(KeyboardLayout& layout);

    // The label of the drawn key at `place`; std::out_of_range for a key the picture lacks.
    char at(std::uint8_t place) const;

    bool operator==(const KeyLabels&) const = default;

  private:
    static constexpr std::size_t kPlaces = 53;  // up to the full stop's 52
    std::array<char, kPlaces> labels_{};
};

}  // namespace sormilot
