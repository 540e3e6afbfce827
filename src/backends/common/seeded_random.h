#pragma once

#include <random>

#include "platform/random.h"

namespace sormilot {

// The game's chance from a Mersenne twister, seeded with the bits of the clock reading.
class SeededRandom final : public Random {
  public:
    void seed(float clock_reading) override;
    float next() override;

  private:
    std::mt19937 engine_;
};

}  // namespace sormilot
