#include "os/posix/posix_time_of_day.h"

// clock_gettime() and localtime_r() are POSIX's, declared by <time.h>, which <ctime> need not do.
#include <time.h>  // NOLINT(modernize-deprecated-headers)

namespace sormilot {

std::chrono::nanoseconds PosixTimeOfDay::sinceMidnight() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local_time{};
    ::localtime_r(&now.tv_sec, &local_time);
    // A leap second's 60 counts as the last second of its minute.
    const int second = local_time.tm_sec > 59 ? 59 : local_time.tm_sec;
    return std::chrono::hours(local_time.tm_hour) + std::chrono::minutes(local_time.tm_min) +
           std::chrono::seconds(second) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace sormilot
