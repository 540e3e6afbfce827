#pragma once

#include <array>
#include <string_view>

#include "game/game_state.h"
#include "screen/screen.h"
#include "text/cp437.h"

namespace sormilot {

// One of the eight home keys in the middle (home) row of the picture.
struct HomeKey {
    std::string_view letter;  // the code page 437 text the key types, in capitals
    int text_col;             // where the letter stands on text row 7
    int cell_left_px;
    int cell_right_px;
    int interior_left_px;  // the ring's black interior: the cell less 5 pixels on every side
    int interior_right_px;
};

inline constexpr int kHomeLetterRow = 7;
inline constexpr int kHomeCellTop_px = 88;
inline constexpr int kHomeCellBottom_px = 120;
inline constexpr int kRingWidth_px = 5;
inline constexpr int kRingInteriorTop_px = kHomeCellTop_px + kRingWidth_px;
inline constexpr int kRingInteriorBottom_px = kHomeCellBottom_px - kRingWidth_px;

// A home key at place p of the middle row (A is 1, Ä is 11).
constexpr HomeKey homeKeyAt(std::string_view letter, int place) {
    const int left_px = 32 * place + 75;
    const int right_px = 32 * place + 107;
    return {letter,   4 * place + 12,          left_px,
            right_px, left_px + kRingWidth_px, right_px - kRingWidth_px};
}

// The eight home keys in TargetKey order: A S D F J K L Ö.
inline constexpr std::array<HomeKey, 8> HomeKeyTable = {
    homeKeyAt("A", 1), homeKeyAt("S", 2), homeKeyAt("D", 3), homeKeyAt("F", 4),
    homeKeyAt("J", 7), homeKeyAt("K", 8), homeKeyAt("L", 9), homeKeyAt("Ö"_cp437, 10),
};

// The table entry of a TargetKey 1-8.
inline const HomeKey& homeKey(TargetKey target) {
    return HomeKeyTable[static_cast<std::size_t>(target) - 1];
}

// The progress frame; the bar goes inside it, from x 51 to 348 and y 401 to 419.
inline constexpr int kProgressFrameLeft_px = 50;
inline constexpr int kProgressFrameTop_px = 400;
inline constexpr int kProgressFrameRight_px = 349;
inline constexpr int kProgressFrameBottom_px = 420;

// Clears the screen and draws the whole keyboard picture with no key ringed.
void DrawTestScreen(Screen& screen);

// Repaints the eight home keys with `target` ringed in yellow, restores the grid lines the
// cells covered and redraws the progress frame. Leaves colour 12 current.
void ShowTarget(Screen& screen, TargetKey target);

}  // namespace sormilot
