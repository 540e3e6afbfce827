#pragma once

#include "backends/common/frame_presenter.h"
#include "backends/sdl/sdl_events.h"
#include "platform/waiter.h"

namespace sormilot {

// Waits on SDL's event queue, so the window is repainted and its close button and the stop
// signals end the wait at once; keys that come meanwhile stay queued for the game.
class SdlWaiter final : public Waiter {
  public:
    SdlWaiter(SdlEvents& events, FramePresenter& presenter)
        : events_(events), presenter_(presenter) {}

    void waitFor(std::chrono::milliseconds duration) override;

  private:
    SdlEvents& events_;
    FramePresenter& presenter_;
};

}  // namespace sormilot
