#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

struct _XDisplay;

namespace sormilot::bench {

using SteadyClock = std::chrono::steady_clock;

// Strikes keys through XTest from a thread of its own, on its own X connection, so that
// they reach the program the way a keyboard's do while the program's thread waits.
class KeyFeeder {
  public:
    // Throws std::runtime_error when the display cannot be opened or lacks XTest.
    KeyFeeder();
    ~KeyFeeder();
    KeyFeeder(const KeyFeeder&) = delete;
    KeyFeeder& operator=(const KeyFeeder&) = delete;

    // The X key code that types the keysym on the current layout; throws when there is none.
    unsigned keyCodeOf(unsigned long keysym) const;

    // Presses and releases the key after the delay; returns at once.
    void strikeAfter(unsigned key_code, std::chrono::microseconds delay);
    // Waits for the pending strike and gives the moment its press was flushed to the server.
    SteadyClock::time_point sentAt();

  private:
    void run();

    _XDisplay* display_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<unsigned> key_code_;
    std::chrono::microseconds delay_{};
    std::optional<SteadyClock::time_point> sent_at_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sormilot::bench
