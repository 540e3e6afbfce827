#include "backends/common/pumped_devices.h"

#include <algorithm>
#include <utility>

#include "platform/quit.h"

namespace sormilot {

namespace {

using std::chrono::milliseconds;

// The rest before a clock read ends this far past the tick, so that the read is surely past it.
constexpr std::chrono::microseconds kPastTick{100};

}  // namespace

PlacedKey PumpedDevices::pollPlaced() {
    std::optional<PlacedKey> key = pump_.takeKey();
    if (!key) {
        presenter_.presentChanges(PresentWhen::Paced);
        waitForEvents(restBeforeNextPoll());
        key = pump_.takeKey();
    }
    if (!key) {
        key_arrival_.reset();
        return PlacedKey{};
    }
    // The game acts on a key only once the screen shows all that it has drawn.
    presenter_.presentChanges(PresentWhen::Now);
    key_arrival_ = pump_.lastKeyArrival();
    idle_.keyTaken(IdleWait::Clock::now());
    return std::move(*key);
}

float PumpedDevices::read() {
    const bool presented = presenter_.presentChanges(PresentWhen::Now);
    restIfOnlyReading();
    return day_clock_.readAt(momentOfRead(presented));
}

std::chrono::nanoseconds PumpedDevices::momentOfRead(bool presented) {
    std::optional<std::chrono::steady_clock::time_point> moment = key_arrival_;
    if (presented) {
        key_arrival_.reset();
        // A display that shows a frame later than it is given it: a reaction time starts when
        // its target was seen, not when it was drawn.
        if (const auto on_screen = presenter_.awaitOnScreen()) {
            moment = on_screen;
        }
    }
    // A key may have come before the frame that it answers, queued from an earlier one; its
    // reaction time is then no less than nothing.
    last_read_ = std::max(moment ? moment->time_since_epoch() : day_clock_.steadyNow(), last_read_);
    return last_read_;
}

void PumpedDevices::restUntil(float earlier, double seconds) {
    presenter_.presentChanges(PresentWhen::Now);
    // The reading `seconds` past `earlier` is due this many seconds after the next tick; the
    // wait ends on the hundredth before it, and the loop's reads go on from there.
    const double to_mark_s = seconds - secondsBetween(earlier, day_clock_.read()) - 0.02;
    if (to_mark_s <= 0) {
        idle_.markAhead(IdleWait::Clock::now());
        return;
    }
    const IdleWait::Clock::time_point wake_at =
        IdleWait::Clock::now() + day_clock_.untilNextTick() + kPastTick +
        std::chrono::duration_cast<IdleWait::Duration>(std::chrono::duration<double>(to_mark_s));
    // Each event ends the wait; keys stay queued.
    for (auto now = IdleWait::Clock::now(); now < wake_at; now = IdleWait::Clock::now()) {
        waitForEvents(std::chrono::ceil<milliseconds>(wake_at - now));
    }
    idle_.markAhead(IdleWait::Clock::now());
}

void PumpedDevices::waitFor(milliseconds duration) {
    key_arrival_.reset();
    presenter_.presentChanges(PresentWhen::Now);
    waitForEvents(duration);
}

milliseconds PumpedDevices::restBeforeNextPoll() {
    const IdleWait::Duration until_present = presenter_.untilPacedPresent();
    IdleWait::Duration rest =
        idle_.pollWait(IdleWait::Clock::now(), presenter_.frameVersion(), until_present);
    if (presenter_.pending()) {
        // Wake in time to present the waiting frame.
        rest = std::min(rest, until_present);
    }
    if (rest == IdleWait::kUntilEvent) {
        return EventPump::kUntilEvent;
    }
    // Never a zero wait, which would spin.
    return std::max(std::chrono::ceil<milliseconds>(rest), milliseconds{1});
}

void PumpedDevices::restIfOnlyReading() {
    if (idle_.restBeforeClockRead(IdleWait::Clock::now(), presenter_.frameVersion())) {
        // Keys that wake it stay queued for the next poll.
        waitForEvents(std::chrono::ceil<milliseconds>(day_clock_.untilNextTick() + kPastTick));
    }
}

void PumpedDevices::waitForEvents(milliseconds timeout) {
    stopIfAsked();
    pump_.waitAtMost(timeout);
    // A stop signal ends the wait, as the pump turns it into an event.
    stopIfAsked();
}

void PumpedDevices::stopIfAsked() const {
    if (stop_signals_.received()) {
        throw QuitRequested{};
    }
}

}  // namespace sormilot
