#pragma once

#include "platform/platform.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/web/web_backend.h"

namespace sormilot {

// Where the page mounts the browser's stored files; the top-ten file lives there.
inline constexpr const char* kWebDataDirectory = "/sormilot";

// The web page: the canvas, the page's keys, the time of day, and files kept in IndexedDB.
class WebPlatform {
  public:
    WebPlatform() = default;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    Platform platform() { return Platform{screen_, keyboard_, clock_, random_, kWebDataDirectory}; }

  private:
    Screen screen_;
    CanvasPresenter presenter_{screen_.framebuffer()};
    WebKeyboard keyboard_{presenter_};
    WebClock clock_{presenter_, keyboard_, screen_.framebuffer()};
    SeededRandom random_;
};

}  // namespace sormilot
