#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace sormilot::bench {

// Prints the median, 90th and 99th percentiles and the maximum of a set of delays in ms.
inline void printDelays(const char* what, std::vector<std::chrono::nanoseconds> delays) {
    if (delays.empty()) {
        std::printf("%s: no samples\n", what);
        return;
    }
    std::sort(delays.begin(), delays.end());
    const auto at = [&](double fraction) {
        const auto index = static_cast<std::size_t>(fraction * (delays.size() - 1) + 0.5);
        return std::chrono::duration<double, std::milli>(delays[index]).count();
    };
    const auto over_1ms = std::count_if(delays.begin(), delays.end(), [](auto delay) {
        return delay > std::chrono::milliseconds(1);
    });
    std::printf(
        "%s over %zu keys: median %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms, "
        "%td over 1 ms\n",
        what, delays.size(), at(0.5), at(0.9), at(0.99), at(1.0), over_1ms);
}

}  // namespace sormilot::bench
