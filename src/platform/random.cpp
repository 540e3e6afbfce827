#include "platform/random.h"

#include <bit>

namespace sormilot {

void SeededRandom::seed(float clock_reading) {
    engine_.seed(std::bit_cast<std::uint32_t>(clock_reading));
}

float SeededRandom::next() {
    // 24 random bits are exact in a float, so the largest value is 1 - 2^-24, still below 1.
    return static_cast<float>(engine_() >> 8) * 0x1p-24f;
}

}  // namespace sormilot
