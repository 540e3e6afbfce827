#pragma once

namespace sormilot {

// The source of the game's chance. Contract: after the same seed, the same values in the same
// order.
class Random {
  public:
    virtual ~Random() = default;

    // Seeded once, at start-up, from a clock reading.
    virtual void seed(float clock_reading) = 0;

    // Uniform, 0 <= r < 1, and still below 1 as a float.
    virtual float next() = 0;
};

}  // namespace sormilot
