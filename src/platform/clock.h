#pragma once

namespace sormilot {

inline constexpr double kSecondsPerDay = 86400.0;

// The time of day. Contract: a frame changed since it was last presented is on screen before
// the time is taken, so that a reaction time never counts the drawing of its target.
class Clock {
  public:
    virtual ~Clock() = default;

    // Seconds since local midnight to hundredths, as a float; starts again at 0 at midnight.
    virtual float read() = 0;
    // Sleeps until a hundredth before the clock is `seconds` past `earlier`, one of its
    // readings, so that a loop that reads it until then wakes once instead of at every
    // hundredth; the loop's own reads still find the end. What was drawn is shown first, keys
    // struck meanwhile stay queued, and a stop signal throws QuitRequested. A clock that moves
    // only when it is read returns at once.
    virtual void restUntil(float earlier, double seconds) = 0;
};

// Seconds from one clock reading to a later one, in double; a test that runs across
// midnight gives a negative plain difference, which is a day short.
inline double secondsBetween(float earlier, float later) {
    double difference = static_cast<double>(later) - static_cast<double>(earlier);
    return difference < 0 ? difference + kSecondsPerDay : difference;
}

}  // namespace sormilot
