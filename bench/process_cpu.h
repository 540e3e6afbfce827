#pragma once

#include <sys/resource.h>

namespace sormilot::bench {

// Processor time the whole process has used, user and system, in seconds.
inline double processCpu_s() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace sormilot::bench
