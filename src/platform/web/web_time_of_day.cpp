#include "platform/web/web_time_of_day.h"

#include <cmath>

#include "platform/clock.h"

namespace sormilot {

float secondsOfDayFromMilliseconds(double milliseconds) {
    const double of_day = std::fmod(milliseconds, kSecondsPerDay * 1000);
    const double whole_seconds = std::floor(of_day / 1000);
    const double hundredths = std::floor((of_day - whole_seconds * 1000) / 10);
    // Summed in double and rounded once to a float, as on the desktop.
    return static_cast<float>(whole_seconds + hundredths / 100.0);
}

}  // namespace sormilot
