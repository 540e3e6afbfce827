#include <windows.h>

#include "platform/time_of_day.h"

namespace sormilot {

// GetLocalTime may step only at the system tick; the precise clock gives true hundredths.
float localTimeOfDay() {
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!FileTimeToSystemTime(&now, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        GetLocalTime(&local);
    }
    // The file time counts in 100 ns steps; the system time keeps only the milliseconds.
    const ULARGE_INTEGER ticks{{now.dwLowDateTime, now.dwHighDateTime}};
    const long nanoseconds = static_cast<long>(ticks.QuadPart % 10'000'000) * 100;
    std::tm local_time{};
    local_time.tm_hour = local.wHour;
    local_time.tm_min = local.wMinute;
    local_time.tm_sec = local.wSecond;
    return secondsOfDay(local_time, nanoseconds);
}

}  // namespace sormilot
