#pragma once

#include <filesystem>

#include "platform/headless/manual_clock.h"
#include "platform/headless/scripted_keyboard.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/screen.h"

namespace sormilot {

// The backend of the unit and flow tests: scripted keys, a clock the test moves, a seeded
// random source, and a framebuffer to inspect. No window.
class HeadlessPlatform {
  public:
    explicit HeadlessPlatform(std::filesystem::path directory = ".", double start_s = 36000.0,
                              double clock_step_s = 0.0)
        : clock_(start_s, clock_step_s), keyboard_(clock_), directory_(std::move(directory)) {}

    Platform platform() { return Platform{screen_, keyboard_, clock_, random_, directory_}; }

    Screen& screen() { return screen_; }
    ScriptedKeyboard& keyboard() { return keyboard_; }
    ManualClock& clock() { return clock_; }
    SeededRandom& random() { return random_; }

  private:
    Screen screen_;
    ManualClock clock_;
    ScriptedKeyboard keyboard_;
    SeededRandom random_;
    std::filesystem::path directory_;
};

}  // namespace sormilot
