/*
 * Joins SDL's video, window, events and keyboard layout with the OS services, and hands them out
 * as one Platform. What is drawn in the screen's framebuffer reaches the window through the
 * presenter, which the event pump and the devices share. Members refer to earlier ones, so their
 * declaration order is the set-up order and teardown runs it backwards.
 */
#pragma once

#include <memory>

#include "backends/common/frame_presenter.h"
#include "backends/common/pumped_devices.h"
#include "backends/common/seeded_random.h"
#include "backends/sdl/sdl_event_pump.h"
#include "backends/sdl/sdl_keyboard_layout.h"
#include "backends/sdl/sdl_video.h"
#include "backends/sdl/sdl_window.h"
#include "platform/backend.h"
#include "platform/os_services.h"
#include "platform/platform.h"
#include "screen/screen.h"

namespace sormilot {

// The real machine: a full-screen SDL window, its keyboard, the time of day, and files in the
// working directory. Throws DisplayError when no display can be opened.
class SdlBackend final : public Backend {
  public:
    explicit SdlBackend(WindowMode mode = WindowMode::FullScreen) : window_(mode) {}
    ~SdlBackend() override = default;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    Platform platform() override {
        return Platform{screen_, devices_,   layout_,    devices_, random_,
                        ".",     *os_.files, *os_.locks, devices_, *problems_};
    }

    const FramePresenter& presenter() const { return presenter_; }

  private:
    std::unique_ptr<StopSignals> stop_signals_ = catchStopSignals();
    OsServices os_ = makeOsServices();
    std::unique_ptr<ProblemReport> problems_ = makeProblemReport();
    // SDL must be initialised before window_ creates its window, and SDL_Quit must run after that
    // window is destroyed.
    SdlVideo video_;
    SdlWindow window_;
    Screen screen_;
    FramePresenter presenter_{window_, screen_.framebuffer()};
    SdlKeyboardLayout layout_;
    // The pump's destructor clears its wake callback in stop_signals_, so that member must outlive
    // it.
    SdlEventPump events_{window_, presenter_, layout_, *stop_signals_};
    PumpedDevices devices_{events_, presenter_, *stop_signals_, *os_.time_of_day};
    SeededRandom random_;
};

}  // namespace sormilot
