#include "platform/backend.h"
#include "platform/sdl/sdl_platform.h"

namespace sormilot {

std::unique_ptr<Backend> makeBackend() {
    return std::make_unique<SdlPlatform>();
}

}  // namespace sormilot
