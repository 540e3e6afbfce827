/*
 * Supplies the SDL machine as the program's Backend, opened in the window mode asked for.
 */
#include "platform/backend.h"
#include "platform/sdl/sdl_platform.h"

namespace sormilot {

std::unique_ptr<Backend> makeBackend(WindowMode window_mode) {
    return std::make_unique<SdlPlatform>(window_mode);
}

}  // namespace sormilot
