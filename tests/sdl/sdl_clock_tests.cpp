#include "platform/sdl/sdl_clock.h"

#include <gtest/gtest.h>

namespace sormilot {
namespace {

std::tm timeOfDay(int hours, int minutes, int seconds) {
    std::tm local_time{};
    local_time.tm_hour = hours;
    local_time.tm_min = minutes;
    local_time.tm_sec = seconds;
    return local_time;
}

TEST(SecondsOfDay, CountsHundredthsSinceMidnight) {
    EXPECT_EQ(secondsOfDay(timeOfDay(0, 0, 0), 0), 0.0f);
    EXPECT_EQ(secondsOfDay(timeOfDay(10, 0, 0), 0), 36000.0f);
    EXPECT_EQ(secondsOfDay(timeOfDay(1, 2, 3), 450'000'000), 3723.45f);
    // Only whole hundredths count.
    EXPECT_EQ(secondsOfDay(timeOfDay(0, 0, 1), 129'999'999), 1.12f);
    EXPECT_EQ(secondsOfDay(timeOfDay(23, 59, 59), 999'999'999), 86399.99f);
}

TEST(SecondsOfDay, RoundsOnceFromTheExactSum) {
    // Adding float hundredths to a float second count rounds twice and lands one step off.
    const float once = secondsOfDay(timeOfDay(0, 0, 1), 180'000'000);
    EXPECT_EQ(once, static_cast<float>(1.18));
    EXPECT_NE(once, 1.0f + 18 / 100.0f);
}

}  // namespace
}  // namespace sormilot
