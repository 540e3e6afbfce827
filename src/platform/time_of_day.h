#pragma once

#include <ctime>

namespace sormilot {

// Seconds since midnight to hundredths, summed in double and rounded once to a float.
float secondsOfDay(const std::tm& local_time, long nanoseconds);

// The system's local time of day, as secondsOfDay() gives it.
float localTimeOfDay();

}  // namespace sormilot
