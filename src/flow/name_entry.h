#pragma once

#include "game/game_state.h"
#include "platform/platform.h"

namespace sormilot {

inline constexpr std::size_t kMaxNameLength = 16;

// The name prompt and the editing of `PlayerName` until Enter; the prompt and the name stay on
// screen for the instruction screen.
void EnterPlayerName(Platform& platform, GameState& state);

}  // namespace sormilot
