#pragma once

#include "backends/common/frame_presenter.h"
#include "backends/common/pumped_devices.h"
#include "backends/common/seeded_random.h"
#include "backends/web/canvas_display.h"
#include "backends/web/web_directory_locks.h"
#include "backends/web/web_event_pump.h"
#include "backends/web/web_problem_report.h"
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
        return Platform{screen_,    devices_, devices_, random_,  kWebDataDirectory,
                        *os_.files, locks_,   devices_, problems_};
    }

  private:
    // A page gets no stop signals, but the devices look for them as on the desktop.
    std::unique_ptr<StopSignals> stop_signals_ = catchStopSignals();
    OsServices os_ = makeOsServices();
    WebDirectoryLocks locks_;
    WebProblemReport problems_;
    Screen screen_;
    CanvasDisplay display_;
    FramePresenter presenter_{display_, screen_.framebuffer()};
    WebEventPump events_;
    PumpedDevices devices_{events_, presenter_, *stop_signals_, *os_.time_of_day};
    SeededRandom random_;
};

}  // namespace sormilot
