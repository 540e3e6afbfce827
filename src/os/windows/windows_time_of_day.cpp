#include "os/windows/windows_time_of_day.h"

#include <windows.h>

namespace sormilot {

std::chrono::nanoseconds WindowsTimeOfDay::sinceMidnight() {
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!FileTimeToSystemTime(&now, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        GetLocalTime(&local);
    }
    // The file time counts 100 ns steps; time zones differ by whole minutes, so its fraction of
    // a second is the local one too.
    ULARGE_INTEGER ticks{};
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    const auto fraction = std::chrono::nanoseconds((ticks.QuadPart % 10'000'000) * 100);
    return std::chrono::hours(local.wHour) + std::chrono::minutes(local.wMinute) +
           std::chrono::seconds(local.wSecond) + fraction;
}

}  // namespace sormilot
