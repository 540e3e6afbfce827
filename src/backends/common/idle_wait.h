#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace sormilot {

// How long a backend may sleep in the game's waiting loops. The game polls and reads the clock
// without pause; when the passes of a loop change nothing on the screen, sleeping longer loses
// nothing, since a key still wakes the backend's wait at once. A loop that neither reads the
// clock nor changes the screen can change nothing until an event comes, so it sleeps until one
// does. Times are passed in, so that the policy runs on any clock.
//
// A loop that reads the clock may show it (a count of seconds): its changes come at a steady
// period. From the first change on, the policy assumes one second and checks it against what it
// sees; it keeps bounds on when each change happened and on the period, and once the next change
// is foreseen closely enough it sleeps until that change is surely due, one wake-up a change.
// When the bounds grow too loose it wakes at the earliest moment and steps through them to
// narrow them again.
class IdleWait {
  public:
    using Clock = std::chrono::steady_clock;
    using Duration = Clock::duration;

    // The wait after a key or a change, as short as waking every pass needs.
    static constexpr Duration kShortWait = std::chrono::milliseconds(10);
    // The longest wait in a loop that reads the clock while no period is known: how late a
    // change due to the clock may show.
    static constexpr Duration kLongestClockWait = std::chrono::milliseconds(40);
    // The longest wait that a clock loop grows to: how late a change may show that comes before
    // a period that was only assumed foresaw it.
    static constexpr Duration kLongestWait = std::chrono::milliseconds(500);
    // How late a foreseen change may show: the widest forecast that is slept through.
    static constexpr Duration kForecastWidth = std::chrono::milliseconds(20);
    // A wait that only an event ends.
    static constexpr Duration kUntilEvent = Duration::max();
    // Passes that change nothing before the waits begin to grow.
    static constexpr int kQuietPassesBeforeGrowth = 3;
    // A loop that only reads the clock reads this long at full speed before resting.
    static constexpr Duration kReadingBeforeRest = std::chrono::milliseconds(5);

    // A poll returned a key.
    void keyTaken(Clock::time_point now);

    // A poll found no key: the longest the backend may wait for one before polling returns.
    // `frame_version` is the framebuffer's change count; `until_present` is how long a paced
    // present of a new frame must still wait (zero when it may go at once).
    Duration pollWait(Clock::time_point now, std::uint64_t frame_version, Duration until_present);

    // The loop has waited for the clock to pass a mark, which it passes from `now` on: a count of
    // seconds that the loop shows from then may start at it (the test's elapsed time starts when
    // its pause ends). What the first pass after it draws, with the clock read, is taken as the
    // count's start, so that its first change is foreseen as the later ones are.
    void markAhead(Clock::time_point now);

    // The clock is about to be read. True when the loop has done nothing but read the clock for
    // a while: the backend may then sleep until its clock's next tick, as no earlier read could
    // give another value.
    bool restBeforeClockRead(Clock::time_point now, std::uint64_t frame_version);

  private:
    // When something happened or is due: no earlier than `earliest`, no later than `latest`.
    struct Span {
        Clock::time_point earliest;
        Clock::time_point latest;
        Duration width() const { return latest - earliest; }
    };
    struct PeriodBounds {
        Duration shortest;
        Duration longest;
    };

    void learnChange(Span seen);
    bool learnPeriod(const Span& change);
    void forgetClockChanges();
    Duration clockLoopWait(Clock::time_point now);

    std::optional<Clock::time_point> last_poll_;
    std::optional<Clock::time_point> mark_ahead_since_;
    std::uint64_t polled_version_ = 0;
    bool key_taken_ = true;
    bool clock_read_ = false;
    int quiet_passes_ = 0;
    // The loop has been quiet for a while since the last key.
    bool quiet_since_key_ = false;
    Duration growing_wait_ = kShortWait;
    // The most closely known change, which the period is measured from, and the last one.
    std::optional<Span> anchor_;
    std::optional<Span> last_change_;
    std::optional<PeriodBounds> period_;
    // The period is still the one assumed, not yet seen twice.
    bool period_assumed_ = false;
    // The assumed period proved wrong in this loop: it is learnt from the changes instead.
    bool assumption_failed_ = false;
    std::optional<Span> forecast_;

    bool polled_since_read_ = true;
    std::uint64_t read_version_ = 0;
    Clock::time_point reading_since_{};
};

}  // namespace sormilot
