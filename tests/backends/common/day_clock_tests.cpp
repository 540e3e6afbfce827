/*
 * Checks that a time since midnight becomes float seconds cut to whole hundredths, and that
 * DayClock counts on from one wall clock reading by a steady time source. The first test calls the
 * conversion directly. The others give DayClock a settable wall clock and a lambda over a local
 * `steady`, so time passes when the test adds to it and results are exact.
 */
#include "backends/common/day_clock.h"

#include <gtest/gtest.h>

namespace sormilot {
namespace {

using namespace std::chrono_literals;

std::chrono::nanoseconds at(int hours, int minutes, int seconds, long nanoseconds = 0) {
    return std::chrono::hours(hours) + std::chrono::minutes(minutes) +
           std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds);
}

TEST(HundredthsOfDay, CountsWholeHundredthsSinceMidnightAndWrapsAtMidnight) {
    EXPECT_EQ(hundredthsOfDay(at(0, 0, 0)), 0.0f);
    EXPECT_EQ(hundredthsOfDay(at(10, 0, 0)), 36000.0f);
    EXPECT_EQ(hundredthsOfDay(at(1, 2, 3, 450'000'000)), 3723.45f);
    // The hundredths are cut, not rounded: 1.129999999 s gives 1.12.
    EXPECT_EQ(hundredthsOfDay(at(0, 0, 1, 129'999'999)), 1.12f);
    EXPECT_EQ(hundredthsOfDay(at(23, 59, 59, 999'999'999)), 86399.99f);
    EXPECT_EQ(hundredthsOfDay(at(24, 0, 0)), 0.0f);
    EXPECT_EQ(hundredthsOfDay(at(24, 0, 1, 250'000'000)), 1.25f);
    // Rounded once from the exact sum: float seconds plus float hundredths lands a step off.
    EXPECT_EQ(hundredthsOfDay(at(0, 0, 1, 180'000'000)), static_cast<float>(1.18));
    // Proves that 1.18 is a value where the two ways of computing differ, so the check above can
    // tell them apart.
    EXPECT_NE(static_cast<float>(1.18), 1.0f + 18 / 100.0f);
}

// A wall clock that the test sets, counting how often it is asked.
class SetTimeOfDay final : public TimeOfDay {
  public:
    std::chrono::nanoseconds sinceMidnight() override {
        ++reads;
        return now;
    }
    std::chrono::nanoseconds now{};
    int reads = 0;
};

TEST(DayClock, StepsOfTheWallClockMoveNoReadingAndMidnightStillComes) {
    SetTimeOfDay wall;
    wall.now = at(23, 59, 58);
    std::chrono::nanoseconds steady = 5h;
    DayClock clock(wall, [&] { return steady; });
    EXPECT_EQ(clock.read(), 86398.0f);

    wall.now -= 1h;  // the end of summer time, or a synchronisation
    steady += 750ms;
    EXPECT_EQ(clock.read(), 86398.75f);
    wall.now += 3h;
    steady += 1500ms;
    // 23:59:58 plus 0.75 s and 1.5 s of steady time is 24:00:00.25, which wraps to 0.25.
    EXPECT_EQ(clock.read(), 0.25f);
    EXPECT_EQ(wall.reads, 1);
}

TEST(DayClock, UntilTheNextTickIsWhenTheReadingFirstChanges) {
    SetTimeOfDay wall;
    wall.now = at(8, 0, 0, 3'400'000);
    std::chrono::nanoseconds steady = 2h;
    DayClock clock(wall, [&] { return steady; });
    const float first = clock.read();
    const auto until_tick = clock.untilNextTick();
    // 3.4 ms into a hundredth, 10 - 3.4 = 6.6 ms remain.
    EXPECT_EQ(until_tick, 6'600'000ns);
    steady += until_tick - 1ns;
    EXPECT_EQ(clock.read(), first);
    steady += 1ns;
    EXPECT_GT(clock.read(), first);
    EXPECT_EQ(clock.untilNextTick(), 10ms);
}

}  // namespace
}  // namespace sormilot
