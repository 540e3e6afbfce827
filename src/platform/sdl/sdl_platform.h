/*
 * Builds the desktop machine out of parts that are wired to one another in their initialisers:
 * window and framebuffer go into the presenter, window, presenter and stop signals into the
 * events, and these into keyboard, clock and waiter. platform() hands the set out as one Platform.
 * Members are constructed in the order of their declaration and destroyed in reverse, so that
 * order is also the order of start-up and shutdown, and a part must stand below those it is given.
 */
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/frame_presenter.h"
#include "platform/idle_wait.h"
#include "platform/os_services.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/sdl_waiter.h"
#include "platform/sdl/sdl_window.h"

namespace sormilot {

// The real machine: a full-screen SDL window, its keyboard, the time of day, and files in the
// working directory. Throws DisplayError when no display can be opened.
class SdlPlatform final : public Backend {
  public:
    explicit SdlPlatform(WindowMode mode = WindowMode::FullScreen) : window_(mode) {}
    ~SdlPlatform() override = default;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    Platform platform() override {
        return Platform{screen_,    keyboard_,  clock_,  random_,   ".",
                        *os_.files, *os_.locks, waiter_, *problems_};
    }

    const FramePresenter& presenter() const { return presenter_; }

  private:
    std::unique_ptr<StopSignals> stop_signals_ = catchStopSignals();
    OsServices os_ = makeOsServices();
    std::unique_ptr<ProblemReport> problems_ = makeProblemReport();
    // Stands above the window, so that SDL's video services are up before the window opens and end
    // only after it is gone.
    SdlVideo video_;
    SdlWindow window_;
    Screen screen_;
    FramePresenter presenter_{window_, screen_.framebuffer()};
    SdlEvents events_{window_, presenter_, *stop_signals_};
    // Handed to both the keyboard and the clock, so it must be declared before them.
    IdleWait idle_;
    SdlKeyboard keyboard_{events_, presenter_, screen_.framebuffer(), idle_};
    SdlClock clock_{events_, presenter_, screen_.framebuffer(), idle_, *os_.time_of_day};
    SdlWaiter waiter_{events_, presenter_};
    SeededRandom random_;
};

}  // namespace sormilot
