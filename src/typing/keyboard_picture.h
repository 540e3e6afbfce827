#pragma once

#include <array>
#include <cstdint>

#include "game/game_state.h"
#include "game/texts.h"
#include "screen/screen.h"
#include "typing/key_labels.h"

namespace sormilot {

// One of the eight home keys in the middle (home) row of the picture.
struct HomeKey {
    std::uint8_t place;  // the PC scan code of the key, whatever the layout types there
    int text_col;        // where its label stands on text row 7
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

// The p-th key of the middle row (A is 1, Ä is 11), which has the scan code 29 + p.
constexpr HomeKey homeKeyAt(int p) {
    const int left_px = 32 * p + 75;
    const int right_px = 32 * p + 107;
    return {
        static_cast<std::uint8_t>(29 + p), 4 * p + 12, left_px, right_px, left_px + kRingWidth_px,
        right_px - kRingWidth_px};
}

// The eight home keys in TargetKey order: where the fingers rest, A S D F J K L Ö on the
// Finnish layout.
inline constexpr std::array<HomeKey, 8> HomeKeyTable = {
    homeKeyAt(1), homeKeyAt(2), homeKeyAt(3), homeKeyAt(4),
    homeKeyAt(7), homeKeyAt(8), homeKeyAt(9), homeKeyAt(10),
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

// Clears the screen and draws the whole keyboard picture with no key ringed, and its captions.
void DrawTestScreen(Screen& screen, const KeyLabels& labels, const Texts& texts);

// Repaints the eight home keys with `target` ringed in yellow, restores the grid lines the
// cells covered and redraws the progress frame. Leaves colour 12 current.
void ShowTarget(Screen& screen, TargetKey target, const KeyLabels& labels);

// Writes every key's label anew, `target` ringed (0 for none), for a layout that changed.
void showKeyLabels(Screen& screen, const KeyLabels& labels, TargetKey target);

}  // namespace sormilot
