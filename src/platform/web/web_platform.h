#pragma once

#include "platform/backend.h"
#include "platform/frame_presenter.h"
#include "platform/idle_wait.h"
#include "platform/os_services.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_services.h"

namespace sormilot {

// Where the page mounts the browser's stored files; the top-ten file lives there.
inline constexpr const char* kWebDataDirectory = "/sormilot";

// The web page: the canvas, the page's keys, the time of day, and files kept in IndexedDB.
// The files are the operating system's, as emscripten gives them; the directory lock is the
// page's own.
class WebPlatform final : public Backend {
  public:
    WebPlatform() = default;
    // The game is over: the page says so and offers a new start.
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    Platform platform() override {
        return Platform{screen_,    keyboard_, clock_,  random_,  kWebDataDirectory,
                        *os_.files, locks_,    waiter_, problems_};
    }

  private:
    OsServices os_ = makeOsServices();
    WebDirectoryLocks locks_;
    WebProblemReport problems_;
    Screen screen_;
    CanvasDisplay display_;
    FramePresenter presenter_{display_, screen_.framebuffer()};
    IdleWait idle_;
    WebKeyboard keyboard_{presenter_, screen_.framebuffer(), idle_};
    WebClock clock_{presenter_, screen_.framebuffer(), idle_, *os_.time_of_day};
    WebWaiter waiter_{presenter_};
    SeededRandom random_;
};

}  // namespace sormilot
