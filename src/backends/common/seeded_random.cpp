#include "backends/common/seeded_random.h"

#include <cstdint>
#include <cstring>

namespace sormilot {

void SeededRandom::seed(float clock_reading) {
    // The reading's bits, copied: std::bit_cast is missing from some C++20 libraries.
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof clock_reading);
    std::memcpy(&bits, &clock_reading, sizeof bits);
    engine_.seed(bits);
}

float SeededRandom::next() {
    // 24 random bits are exact in a float, so the largest value is 1 - 2^-24, still below 1.
    return static_cast<float>(engine_() >> 8) * 0x1p-24f;
}

}  // namespace sormilot
