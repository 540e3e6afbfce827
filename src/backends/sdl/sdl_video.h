#pragma once

#include "platform/quit.h"

namespace sormilot {

// SDL's video and event services for the life of the program. Refuses the drivers that
// would run without a visible window.
class SdlVideo {
  public:
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

}  // namespace sormilot
