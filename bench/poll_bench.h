#pragma once

#include "backends/sdl/sdl_backend.h"

namespace sormilot::bench {

// Present cost, processor time at an idle key wait, and key sent -> poll returns it.
void benchPolling(SdlBackend& sdl, int key_count);

// Prints every key text in hex, one per line, until Esc: for checking layouts and keys by hand.
void echoKeys(SdlBackend& sdl);

}  // namespace sormilot::bench
