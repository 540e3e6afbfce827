#include "backends/common/idle_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sormilot {
namespace {

using namespace std::chrono_literals;
using Duration = IdleWait::Duration;
using TimePoint = IdleWait::Clock::time_point;

// A waiting loop of the game on a fake clock: each pass reads the clock when asked to, redraws a
// value that steps at the given times, and polls. A poll's wait ends when the policy's wait is
// over or when a key comes, as a real wait wakes on a key.
struct LoopRun {
    Duration length = 10s;
    bool reads_clock = false;
    std::vector<Duration> changes;  // when the shown value steps
    std::vector<Duration> keys;     // when keys come; each key redraws the screen
    Duration frame_period = 0s;     // presents are paced to this; zero: not paced
    bool after_mark = false;        // the loop starts as a wait for a clock mark ends
};

struct LoopFigures {
    std::vector<Duration> lags;  // from each change to the poll that finds it drawn
    std::vector<std::pair<Duration, Duration>> waits;  // (when, how long) of every wait
    int wakeups_after(Duration from) const {
        return static_cast<int>(std::count_if(
            waits.begin(), waits.end(), [&](const auto& wait) { return wait.first >= from; }));
    }
    Duration longest_wait_after(Duration from) const {
        Duration longest{};
        for (const auto& [at, wait] : waits) {
            if (at >= from) {
                longest = std::max(longest, wait);
            }
        }
        return longest;
    }
};

LoopFigures run(const LoopRun& loop) {
    constexpr Duration kPassTime = 50us;
    IdleWait policy;
    LoopFigures figures;
    const TimePoint start{};
    Duration t{};
    std::uint64_t version = 1;
    std::size_t shown_changes = 0;
    std::size_t next_key = 0;
    Duration last_present = -1h;
    if (loop.after_mark) {
        policy.markAhead(start);
    }
    while (t < loop.length) {
        if (loop.reads_clock) {
            policy.restBeforeClockRead(start + t, version);
        }
        std::size_t changes_due = 0;
        while (changes_due < loop.changes.size() && loop.changes[changes_due] <= t) {
            ++changes_due;
        }
        if (changes_due != shown_changes) {
            figures.lags.push_back(t - loop.changes[changes_due - 1]);
            shown_changes = changes_due;
            ++version;
        }
        t += kPassTime;
        if (next_key < loop.keys.size() && loop.keys[next_key] <= t) {
            policy.keyTaken(start + t);
            ++next_key;
            ++version;
            continue;
        }
        Duration until_present{};
        if (loop.frame_period > 0s) {
            if (t - last_present >= loop.frame_period) {
                last_present = t;
            }
            until_present = loop.frame_period - (t - last_present);
        }
        const Duration wait = policy.pollWait(start + t, version, until_present);
        figures.waits.emplace_back(t, wait);
        Duration woken = wait == IdleWait::kUntilEvent ? loop.length : t + wait;
        if (next_key < loop.keys.size()) {
            woken = std::min(woken, std::max(t, loop.keys[next_key]));
        }
        t = woken;
    }
    return figures;
}

std::vector<Duration> everySecond(Duration first, int count) {
    std::vector<Duration> times;
    for (int i = 0; i < count; ++i) {
        times.push_back(first + i * 1s);
    }
    return times;
}

TEST(IdleWait, KeyWaitThatChangesNothingSleepsUntilAnEventAndKeysBringShortWaitsBack) {
    const LoopFigures quiet = run(LoopRun{.length = 10s, .changes = {}, .keys = {}});
    EXPECT_EQ(quiet.waits.front().second, IdleWait::kShortWait);
    EXPECT_EQ(quiet.waits.back().second, IdleWait::kUntilEvent);
    EXPECT_LT(quiet.wakeups_after(0s), 15) << "a few growing waits, then none";

    const LoopFigures keyed = run(LoopRun{.length = 10s, .changes = {}, .keys = {5s, 5s + 700ms}});
    for (const auto& [at, wait] : keyed.waits) {
        if (at > 5s && at < 5s + 1ms) {
            EXPECT_EQ(wait, IdleWait::kShortWait) << "the wait right after a key";
        }
    }
    EXPECT_EQ(keyed.waits.back().second, IdleWait::kUntilEvent);
    EXPECT_LT(keyed.wakeups_after(0s), 45);
}

TEST(IdleWait, SecondsShownByAClockLoopAppearOnTimeWithOneWakeupEach) {
    // Seconds counted from an odd start, as the test's elapsed time is; keys come now and then.
    const std::vector<Duration> seconds = everySecond(1s + 237ms, 29);
    std::vector<Duration> keys;
    for (Duration key = 3s + 111ms; key < 30s; key += 1s + 733ms) {
        keys.push_back(key);
    }
    for (const auto& key_times : {std::vector<Duration>{}, keys}) {
        const LoopFigures figures =
            run(LoopRun{.length = 30s, .reads_clock = true, .changes = seconds, .keys = key_times});
        ASSERT_EQ(figures.lags.size(), seconds.size());
        for (std::size_t i = 0; i < figures.lags.size(); ++i) {
            EXPECT_LE(figures.lags[i], IdleWait::kLongestClockWait + 1ms) << "second " << i;
        }
        // A key may start something new: the waits right after it stay short.
        for (const Duration key : key_times) {
            for (const auto& [at, wait] : figures.waits) {
                if (at > key && at < key + 25ms) {
                    EXPECT_LE(wait, IdleWait::kShortWait) << "after the key at " << key.count();
                }
            }
        }
        EXPECT_LT(figures.wakeups_after(10s), 15 * 20) << key_times.size() << " keys";
    }
    const LoopFigures quiet =
        run(LoopRun{.length = 30s, .reads_clock = true, .changes = seconds, .keys = {}});
    for (std::size_t i = 2; i < quiet.lags.size(); ++i) {
        EXPECT_LE(quiet.lags[i], IdleWait::kForecastWidth + 3ms) << "second " << i;
    }
    EXPECT_LE(quiet.wakeups_after(2s + 300ms), 3 * 28 / 2) << "from the second change on";
}

TEST(IdleWait, SecondsCountedFromAClockMarkAreForeseenFromTheFirstOn) {
    // The count starts with the first pass after the mark, as the test's elapsed time does.
    const std::vector<Duration> seconds = everySecond(1s + 20us, 9);
    const LoopFigures counted = run(LoopRun{
        .length = 10s, .reads_clock = true, .changes = seconds, .keys = {}, .after_mark = true});
    ASSERT_EQ(counted.lags.size(), seconds.size());
    for (std::size_t i = 0; i < counted.lags.size(); ++i) {
        EXPECT_LE(counted.lags[i], IdleWait::kForecastWidth + 3ms) << "second " << i;
    }
    // One a second and a few steps; learning the period from the changes alone costs 43.
    EXPECT_LE(counted.wakeups_after(0s), 15);
}

TEST(IdleWait, AClockLoopThatShowsNoWholeSecondsIsSoonSeenAsItIs) {
    std::vector<Duration> changes;
    for (Duration change = 400ms; change < 20s; change += 700ms) {
        changes.push_back(change);
    }
    const LoopFigures figures =
        run(LoopRun{.length = 20s, .reads_clock = true, .changes = changes, .keys = {}});
    ASSERT_EQ(figures.lags.size(), changes.size());
    for (std::size_t i = 0; i < figures.lags.size(); ++i) {
        EXPECT_LE(figures.lags[i], i < 4 ? IdleWait::kLongestWait : IdleWait::kLongestClockWait)
            << "change " << i;
    }
    EXPECT_LT(figures.wakeups_after(10s), 3 * 10);
}

TEST(IdleWait, ChangesThatStopComingBringBackBoundedWaits) {
    const LoopFigures figures = run(
        LoopRun{.length = 10s, .reads_clock = true, .changes = everySecond(500ms, 5), .keys = {}});
    EXPECT_GT(figures.longest_wait_after(0s), IdleWait::kLongestClockWait) << "a forecast sleep";
    EXPECT_LE(figures.longest_wait_after(5s + 600ms), IdleWait::kLongestClockWait);
}

TEST(IdleWait, FrameThatChangesEveryPassWakesOncePerDisplayFrame) {
    std::vector<Duration> every_pass;
    for (Duration change = 0s; change < 2s; change += 1ms) {
        every_pass.push_back(change);
    }
    const LoopFigures figures =
        run(LoopRun{.length = 2s, .changes = every_pass, .keys = {}, .frame_period = 16667us});
    const int wakeups = figures.wakeups_after(1s);
    EXPECT_GE(wakeups, 58);
    EXPECT_LE(wakeups, 62);
}

TEST(IdleWait, OnlyALoopThatHasReadTheClockAloneForAWhileRests) {
    IdleWait policy;
    const TimePoint start{};
    policy.keyTaken(start);
    EXPECT_FALSE(policy.restBeforeClockRead(start, 7)) << "a read after a poll";
    EXPECT_FALSE(policy.restBeforeClockRead(start + 1ms, 7)) << "a second read right after";
    EXPECT_TRUE(policy.restBeforeClockRead(start + IdleWait::kReadingBeforeRest, 7));
    EXPECT_FALSE(policy.restBeforeClockRead(start + 20ms, 8)) << "after a drawing";
    EXPECT_TRUE(policy.restBeforeClockRead(start + 26ms, 8));
    policy.pollWait(start + 27ms, 8, 0s);
    EXPECT_FALSE(policy.restBeforeClockRead(start + 40ms, 8)) << "after a poll";
}

}  // namespace
}  // namespace sormilot
