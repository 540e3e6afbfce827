#pragma once

#include "platform/sdl/sdl_platform.h"

namespace sormilot::bench {

// Present cost, processor time at an idle key wait, and key sent -> poll returns it.
void benchPolling(SdlPlatform& sdl, int key_count);

// Prints every key text in hex, one per line, until Esc: for checking layouts and keys by hand.
void echoKeys(SdlPlatform& sdl);

}  // namespace sormilot::bench
