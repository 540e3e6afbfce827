/*
 * Reads the test's clock: the time of day first, then the step forward.
 */
#include "backends/headless/manual_clock.h"

#include <cmath>

namespace sormilot {

float ManualClock::read() {
    const auto reading = static_cast<float>(now());
    time_s_ += step_s_;
    return reading;
}

// std::fmod keeps the sign of `seconds`, so -1 becomes kSecondsPerDay - 1.
double ManualClock::wrapped(double seconds) {
    const double wrapped_s = std::fmod(seconds, kSecondsPerDay);
    return wrapped_s < 0 ? wrapped_s + kSecondsPerDay : wrapped_s;
}

}  // namespace sormilot
