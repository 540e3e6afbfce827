/*
 * Implements the platform's backend factory by building an SdlBackend in the given mode.
 */
#include "backends/sdl/sdl_backend.h"
#include "platform/backend.h"

namespace sormilot {

std::unique_ptr<Backend> makeBackend(WindowMode window_mode) {
    return std::make_unique<SdlBackend>(window_mode);
}

}  // namespace sormilot
