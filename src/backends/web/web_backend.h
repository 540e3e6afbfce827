#pragma once

#include "backends/common/frame_presenter.h"
#include "backends/common/idle_wait.h"
#include "backends/common/seeded_random.h"
#include "backends/web/web_devices.h"
#include "backends/web/web_services.h"
#include "platform/backend.h"
#include "platform/os_services.h"
#include "platform/platform.h"
#include "screen/screen.h"

namespace sormilot {

// Where the page mounts the browser's stored files; the top-ten file lives there.
inline constexpr const char* kWebDataDirectory = "/sormilot";

// The web page: the canvas, the page's keys, the time of day, and files kept in IndexedDB.
// The files are the operating system's, as emscripten gives them; the directory lock is the
// page's own.
class WebBackend final : public Backend {
  public:
    WebBackend();
    // The game is over: the page says so and offers a new start.
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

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
