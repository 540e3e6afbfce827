#pragma once

#include "platform/frame_presenter.h"
#include "platform/keyboard.h"
#include "platform/sdl/sdl_events.h"

namespace sormilot {

class SdlKeyboard final : public Keyboard {
  public:
    SdlKeyboard(SdlEvents& events, FramePresenter& presenter)
        : events_(events), presenter_(presenter) {}

    // Returns a queued key at once; with none, rests a few milliseconds at most, waking as
    // soon as an event arrives, so that waiting loops do not spin a processor core.
    KeyText poll() override;

    long polls() const { return polls_; }

  private:
    SdlEvents& events_;
    FramePresenter& presenter_;
    long polls_ = 0;
};

}  // namespace sormilot
