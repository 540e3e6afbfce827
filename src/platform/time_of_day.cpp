/*
 * Turns a local time into seconds since midnight, with the fraction cut, not rounded, to
 * hundredths: 01:02:03 and 456'789'000 ns give 3723 + 0.45. The sum is made in double and rounded
 * once to float.
 */
#include "platform/time_of_day.h"

namespace sormilot {

float secondsOfDay(const std::tm& local_time, long nanoseconds) {
    const long hundredths = nanoseconds / 10'000'000;
    const double seconds = (local_time.tm_hour * 60.0 + local_time.tm_min) * 60.0 +
                           local_time.tm_sec + static_cast<double>(hundredths) / 100.0;
    return static_cast<float>(seconds);
}

}  // namespace sormilot
