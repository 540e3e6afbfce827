#pragma once

#include <filesystem>

#include "backends/common/seeded_random.h"
#include "backends/headless/manual_clock.h"
#include "backends/headless/manual_waiter.h"
#include "backends/headless/recorded_problems.h"
#include "backends/headless/scripted_keyboard.h"
#include "backends/headless/scripted_layout.h"
#include "platform/backend.h"
#include "platform/os_services.h"
#include "platform/platform.h"
#include "screen/screen.h"

namespace sormilot {

// The backend of the unit and flow tests: scripted keys and layout, a clock the test moves, a
// seeded random source, a framebuffer to inspect, problem reports kept for the test, and the
// system's own files and locks. No window.
class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(std::filesystem::path directory = ".", double start_s = 36000.0,
                             double clock_step_s = 0.0)
        : clock_(start_s, clock_step_s), keyboard_(clock_), directory_(std::move(directory)) {}

    Platform platform() override { return platformWith(clock_, random_); }
    // The same platform with a clock or random source of the test's own.
    Platform platformWith(Clock& clock, Random& random) {
        return Platform{screen_,    keyboard_,  layout_,    clock,   random,
                        directory_, *os_.files, *os_.locks, waiter_, problems_};
    }

    Screen& screen() { return screen_; }
    ScriptedKeyboard& keyboard() { return keyboard_; }
    ScriptedLayout& layout() { return layout_; }
    ManualClock& clock() { return clock_; }
    SeededRandom& random() { return random_; }
    ManualWaiter& waiter() { return waiter_; }
    RecordedProblems& problems() { return problems_; }

  private:
    Screen screen_;
    ManualClock clock_;
    ScriptedKeyboard keyboard_;
    ScriptedLayout layout_;
    SeededRandom random_;
    std::filesystem::path directory_;
    OsServices os_ = makeOsServices();
    ManualWaiter waiter_{clock_};
    RecordedProblems problems_;
};

}  // namespace sormilot
