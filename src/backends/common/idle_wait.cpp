#include "backends/common/idle_wait.h"

#include <algorithm>

namespace sormilot {

namespace {

using std::chrono::milliseconds;

// Changes closer together than this gain nothing from a forecast.
constexpr IdleWait::Duration kShortestPeriod = milliseconds(100);
// Room for the scheduler around a forecast change.
constexpr IdleWait::Duration kSlack = milliseconds(2);
// What a loop that reads the clock is first taken to show: whole seconds, to within a little
// more than the steadiness of a clock's ticks.
constexpr IdleWait::Duration kAssumedPeriod = std::chrono::seconds(1);
constexpr IdleWait::Duration kAssumedPeriodError = milliseconds(1);

IdleWait::Duration middle(IdleWait::Clock::time_point earliest,
                          IdleWait::Clock::time_point latest) {
    return earliest.time_since_epoch() + (latest - earliest) / 2;
}

}  // namespace

void IdleWait::markAhead(Clock::time_point now) {
    mark_ahead_since_ = now;
}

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
    const bool clock_read = clock_read_;
    // The key before a wait for a mark has long shown what it started.
    const bool count_started = mark_ahead_since_ && clock_read && changed;
    const bool after_key = key_taken_ && !count_started;
    last_poll_ = now;
    polled_version_ = frame_version;
    key_taken_ = false;
    clock_read_ = false;
    polled_since_read_ = true;

    if (!clock_read) {
        // Another loop: what was learnt of the clock's changes no longer holds.
        forgetClockChanges();
        assumption_failed_ = false;
    }
    if (count_started) {
        // A new loop that counts from the mark: its drawing came between the mark and now.
        forgetClockChanges();
        assumption_failed_ = false;
        learnChange(Span{*mark_ahead_since_, now});
        quiet_since_key_ = true;
    }
    mark_ahead_since_.reset();
    if (after_key || changed) {
        quiet_passes_ = 0;
        quiet_since_key_ = !after_key && quiet_since_key_;
        growing_wait_ = kShortWait;
        if (after_key) {
            return kShortWait;
        }
        if (count_started) {
            return clockLoopWait(now);
        }
        if (clock_read) {
            // The change came with this pass's clock read, after the last pass's.
            learnChange(Span{now - since_poll, now});
            if (forecast_ && quiet_since_key_) {
                return clockLoopWait(now);
            }
        }
        // A loop that changes the frame on every pass wakes once per presented frame.
        return until_present > Duration::zero() ? until_present : kShortWait;
    }
    ++quiet_passes_;
    if (quiet_passes_ > kQuietPassesBeforeGrowth) {
        quiet_since_key_ = true;
        growing_wait_ = std::min(growing_wait_ * 2, kLongestWait);
    }
    if (clock_read) {
        return clockLoopWait(now);
    }
    // Passes that read no clock and have long changed nothing change nothing before an event.
    return growing_wait_ == kLongestWait ? kUntilEvent : growing_wait_;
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

void IdleWait::learnChange(Span seen) {
    if (forecast_) {
        const Span both{std::max(seen.earliest, forecast_->earliest),
                        std::min(seen.latest, forecast_->latest)};
        forecast_.reset();
        if (both.earliest <= both.latest) {
            seen = both;
        } else {
            // Not when foreseen: the period is learnt again from the last change on.
            assumption_failed_ = assumption_failed_ || period_assumed_;
            period_.reset();
            period_assumed_ = false;
            anchor_ = last_change_;
        }
    }
    if (!anchor_) {
        anchor_ = seen;
        if (!assumption_failed_) {
            period_ = PeriodBounds{kAssumedPeriod - kAssumedPeriodError,
                                   kAssumedPeriod + kAssumedPeriodError};
            period_assumed_ = true;
        }
    } else if (!learnPeriod(seen)) {
        // The changes keep no period that fits all of them: start again from this one.
        assumption_failed_ = assumption_failed_ || period_assumed_;
        period_.reset();
        period_assumed_ = false;
        anchor_ = seen;
    }
    last_change_ = seen;
    if (seen.width() < anchor_->width()) {
        anchor_ = seen;
    }
    if (period_ && period_->shortest >= kShortestPeriod) {
        forecast_ = Span{seen.earliest + period_->shortest, seen.latest + period_->longest};
    }
}

bool IdleWait::learnPeriod(const Span& change) {
    const Duration between =
        middle(change.earliest, change.latest) - middle(anchor_->earliest, anchor_->latest);
    const Duration guess = period_ ? (period_->shortest + period_->longest) / 2 : between;
    if (guess <= Duration::zero()) {
        return false;
    }
    // Whole periods since the anchor: the longer the span, the closer the bounds.
    const auto periods = std::max<Duration::rep>((between + guess / 2) / guess, 1);
    PeriodBounds bounds{(change.earliest - anchor_->latest) / periods,
                        (change.latest - anchor_->earliest) / periods};
    if (period_) {
        bounds = PeriodBounds{std::max(bounds.shortest, period_->shortest),
                              std::min(bounds.longest, period_->longest)};
        if (bounds.shortest > bounds.longest) {
            return false;
        }
    }
    period_ = bounds;
    period_assumed_ = false;
    return true;
}

void IdleWait::forgetClockChanges() {
    anchor_.reset();
    last_change_.reset();
    period_.reset();
    period_assumed_ = false;
    forecast_.reset();
}

IdleWait::Duration IdleWait::clockLoopWait(Clock::time_point now) {
    const Duration bounded = std::min(growing_wait_, kLongestClockWait);
    if (!forecast_) {
        return bounded;
    }
    if (now > forecast_->latest + kSlack) {
        // The change did not come: the period was wrong, or a key hid the change.
        forgetClockChanges();
        return bounded;
    }
    Duration wait = kShortWait;
    if (forecast_->width() <= kForecastWidth && !period_assumed_) {
        // Close enough: sleep until the change is surely due, and see it on that one wake-up.
        wait = std::max(forecast_->latest + kSlack - now, Duration::zero());
    } else if (now < forecast_->earliest - kSlack) {
        // A pass just before the forecast: a change seen then came too early for it.
        wait = forecast_->earliest - kSlack - now;
    }
    // After a key, what it started must first show itself quiet; a period only assumed may be
    // wrong, and a change it did not foresee must not wait long.
    if (!quiet_since_key_) {
        return std::min(wait, bounded);
    }
    return period_assumed_ ? std::min(wait, kLongestWait) : wait;
}

}  // namespace sormilot
