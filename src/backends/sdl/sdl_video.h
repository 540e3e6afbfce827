#pragma once

#include "backends/sdl/x11_errors.h"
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

  private:
    // First made and last gone: they must stand before SDL opens the display.
    X11WakeUpErrors x11_errors_;
    X11LostConnection lost_connection_;
};

}  // namespace sormilot
