#pragma once

#include "backends/sdl/sdl_backend.h"

namespace sormilot::bench {

// Plays whole typing tests on the real backend, striking each ringed key through XTest, and
// reports key sent -> HitTime read and the processor time while one target waits 10 s.
void benchTimedRun(SdlBackend& sdl, int test_count);

}  // namespace sormilot::bench
