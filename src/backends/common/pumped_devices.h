#pragma once

#include <chrono>
#include <optional>

#include "backends/common/day_clock.h"
#include "backends/common/event_pump.h"
#include "backends/common/frame_presenter.h"
#include "backends/common/idle_wait.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/stop_signals.h"
#include "platform/time_of_day.h"
#include "platform/waiter.h"

namespace sormilot {

// The keyboard, clock and waiter of a backend that has an event pump and a frame presenter.
// They keep the rule that makes reaction times honest: what was drawn is on screen before the
// time is read and before a key is handed out. A poll that hands out no key presents at most
// once per display frame, so a change may stay unshown for one frame while no key waits. A
// stop signal ends a wait with QuitRequested.
class PumpedDevices final : public Keyboard, public Clock, public Waiter {
  public:
    PumpedDevices(EventPump& pump, FramePresenter& presenter, const StopSignals& stop_signals,
                  TimeOfDay& time_of_day)
        : pump_(pump),
          presenter_(presenter),
          stop_signals_(stop_signals),
          day_clock_(time_of_day) {}

    // Returns a queued key at once; with none, rests for as long as the waiting loop allows,
    // waking as soon as an event arrives, so that waiting loops do not spin a processor core.
    PlacedKey pollPlaced() override;
    bool hasFocus() const override { return pump_.hasFocus(); }
    float read() override;
    void restUntil(float earlier, double seconds) override;
    void waitFor(std::chrono::milliseconds duration) override;
    void wake() override { pump_.wake(); }

  private:
    std::chrono::milliseconds restBeforeNextPoll();
    // A loop that only reads the clock rests until the next hundredth, the first moment a read
    // can give another value; a read after a poll or a drawing is never delayed.
    void restIfOnlyReading();
    void waitForEvents(std::chrono::milliseconds timeout);
    void stopIfAsked() const;
    // The moment a read gives: when the frame it follows reached the screen or the key it
    // follows came (up to the next poll or present), where the display or the pump tells it,
    // never before the last read. So the hit and the end of a test share their key's time.
    std::chrono::nanoseconds momentOfRead(bool presented);

    EventPump& pump_;
    FramePresenter& presenter_;
    const StopSignals& stop_signals_;
    DayClock day_clock_;
    IdleWait idle_;
    std::optional<std::chrono::steady_clock::time_point> key_arrival_;
    std::chrono::nanoseconds last_read_{};
};

}  // namespace sormilot
