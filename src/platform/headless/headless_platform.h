#pragma once

#include <filesystem>

#include "platform/headless/manual_clock.h"
#include "platform/headless/manual_waiter.h"
#include "platform/headless/recorded_problems.h"
#include "platform/headless/scripted_keyboard.h"
#include "platform/os_services.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/screen.h"

namespace sormilot {

// The backend of the unit and flow tests: scripted keys, a clock the test moves, a seeded
// random source, a framebuffer to inspect, problem reports kept for the test, and the
// system's own files and locks. No window.
class HeadlessPlatform {
  public:
    explicit HeadlessPlatform(std::filesystem::path directory = ".", double start_s = 36000.0,
                              double clock_step_s = 0.0)
        : clock_(start_s, clock_step_s), keyboard_(clock_), directory_(std::move(directory)) {}

    Platform platform() { return platformWith(clock_, random_); }
    // The same platform with a clock or random source of the test's own.
    Platform platformWith(Clock& clock, Random& random) {
        return Platform{screen_,    keyboard_,  clock,   random,   directory_,
                        *os_.files, *os_.locks, waiter_, problems_};
    }

    Screen& screen() { return screen_; }
    ScriptedKeyboard& keyboard() { return keyboard_; }
    ManualClock& clock() { return clock_; }
    SeededRandom& random() { return random_; }
    ManualWaiter& waiter() { return waiter_; }
    RecordedProblems& problems() { return problems_; }

  private:
    Screen screen_;
    ManualClock clock_;
    ScriptedKeyboard keyboard_;
    SeededRandom random_;
    std::filesystem::path directory_;
    OsServices os_ = makeOsServices();
    ManualWaiter waiter_{clock_};
    RecordedProblems problems_;
};

}  // namespace sormilot
