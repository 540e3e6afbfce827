#pragma once

#include "platform/backend.h"
#include "platform/frame_presenter.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/sdl_window.h"
#include "platform/stop_signals.h"

namespace sormilot {

// The real machine: a full-screen SDL window, its keyboard, the time of day, and files in the
// working directory. Throws DisplayError when no display can be opened.
class SdlPlatform final : public Backend {
  public:
    explicit SdlPlatform(WindowMode mode = WindowMode::FullScreen) : window_(mode) {}
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    Platform platform() override { return Platform{screen_, keyboard_, clock_, random_, "."}; }

    const FramePresenter& presenter() const { return presenter_; }

  private:
    StopSignals stop_signals_;
    SdlVideo video_;
    SdlWindow window_;
    Screen screen_;
    FramePresenter presenter_{window_, screen_.framebuffer()};
    SdlEvents events_{window_, presenter_};
    SdlKeyboard keyboard_{events_, presenter_};
    SdlClock clock_{events_, presenter_, keyboard_, screen_.framebuffer()};
    SeededRandom random_;
};

}  // namespace sormilot
