#pragma once

#include "backends/common/frame_presenter.h"
#include "backends/common/idle_wait.h"
#include "backends/sdl/sdl_events.h"
#include "platform/keyboard.h"
#include "screen/framebuffer.h"

namespace sormilot {

class SdlKeyboard final : public Keyboard {
  public:
    SdlKeyboard(SdlEvents& events, FramePresenter& presenter, const Framebuffer& framebuffer,
                IdleWait& idle)
        : events_(events), presenter_(presenter), framebuffer_(framebuffer), idle_(idle) {}

    // Returns a queued key at once; with none, rests for as long as the waiting loop allows,
    // waking as soon as an event arrives, so that waiting loops do not spin a processor core.
    KeyText poll() override;

  private:
    SdlEvents& events_;
    FramePresenter& presenter_;
    const Framebuffer& framebuffer_;
    IdleWait& idle_;
};

}  // namespace sormilot
