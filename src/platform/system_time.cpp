/*
 * Reads the system clock in UTC, converts it to local time and passes the nanoseconds on
 * separately, since std::tm holds no fraction of a second.
 */
#include "platform/time_of_day.h"

namespace sormilot {

float localTimeOfDay() {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    std::tm local_time{};
    localtime_r(&now.tv_sec, &local_time);
    return secondsOfDay(local_time, now.tv_nsec);
}

}  // namespace sormilot
