#include "backends/common/idle_wait.h"

#include <algorithm>

namespace sormilot {

namespace {

using std::chrono::milliseconds;

// Changes closer together than this gain nothing from a forecast.
constexpr IdleWait::Duration kShortestPeriod = milliseconds(100);
// Room for the scheduler around a forecast change.
constexpr IdleWait::Duration kSlack = milliseconds(2);

}  // namespace

void IdleWait::keyTaken(Clock::time_point now) {
    last_poll_ = now;
    key_taken_ = true;
    clock_read_ = false;
    polled_since_read_ = true;
}

IdleWait::Duration IdleWait::pollWait(Clock::time_point now, std::uint64_t frame_version,
                                      Duration until_present) {
    const bool first = !last_poll_.has_value();
    const Duration since_poll = first ? Duration::zero() : now - *last_poll_;
    const bool changed = first || frame_version != polled_version_;
    const bool after_key = key_taken_;
    const bool clock_read = clock_read_;
    last_poll_ = now;
    polled_version_ = frame_version;
    key_taken_ = false;
    clock_read_ = false;
    polled_since_read_ = true;

    if (!clock_read) {
        // Another loop: what was learnt of the clock's changes no longer holds.
        last_clock_change_.reset();
        forecast_.reset();
    }
    if (after_key || changed) {
        quiet_passes_ = 0;
        quiet_since_key_ = !after_key && quiet_since_key_;
        growing_wait_ = kShortWait;
        if (after_key) {
            return kShortWait;
        }
        if (clock_read) {
            learnChange(Change{now, since_poll});
        }
        // A loop that changes the frame on every pass wakes once per presented frame.
        return until_present > Duration::zero() ? until_present : kShortWait;
    }
    ++quiet_passes_;
    if (quiet_passes_ > kQuietPassesBeforeGrowth) {
        quiet_since_key_ = true;
        growing_wait_ = std::min(growing_wait_ * 2, kLongestWait);
    }
    return clock_read ? clockLoopWait(now) : growing_wait_;
}

bool IdleWait::restBeforeClockRead(Clock::time_point now, std::uint64_t frame_version) {
    clock_read_ = true;
    if (polled_since_read_ || frame_version != read_version_) {
        polled_since_read_ = false;
        read_version_ = frame_version;
        reading_since_ = now;
        return false;
    }
    return now - reading_since_ >= kReadingBeforeRest;
}

void IdleWait::learnChange(Change change) {
    forecast_.reset();
    if (last_clock_change_) {
        const Duration period = change.seen - last_clock_change_->seen;
        if (period >= kShortestPeriod) {
            // Both changes may have come before they were seen, by up to their uncertainty.
            const Clock::time_point due = change.seen + period;
            forecast_ = Forecast{due - 2 * change.uncertainty - kSlack,
                                 due + last_clock_change_->uncertainty + kSlack};
        }
    }
    last_clock_change_ = change;
}

IdleWait::Duration IdleWait::clockLoopWait(Clock::time_point now) {
    const Duration bounded = std::min(growing_wait_, kLongestClockWait);
    if (!forecast_) {
        return bounded;
    }
    if (now > forecast_->latest) {
        // The change did not come: the period was wrong, or a key hid the change.
        forecast_.reset();
        last_clock_change_.reset();
        return bounded;
    }
    if (now >= forecast_->earliest) {
        return kShortWait;
    }
    // After a key, what it started must first show itself quiet; after a foreseen change, the
    // pass that redraws the same again is enough.
    if (!quiet_since_key_) {
        return std::min(bounded, forecast_->earliest - now);
    }
    return std::min(forecast_->earliest - now, kLongestWait);
}

}  // namespace sormilot
