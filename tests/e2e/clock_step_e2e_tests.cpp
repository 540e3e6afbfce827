// The system clock set back while a test runs, with the real program under libfaketime: the
// fake wall clock is read from a file that the test rewrites, the steady clock stays real.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "game_window.h"
#include "keyboard_probe.h"
#include "screen/palette.h"
#include "support/ringed_key.h"
#include "support/temp_directory.h"
#include "text/cp437.h"
#include "x_session_test.h"

namespace sormilot::e2e {
namespace {

using namespace colours;
using support::correctKeysOnBar;
using namespace std::chrono_literals;

constexpr char kFakeTimeLibrary[] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// The offset of the fake wall clock from the real one, rewritten while the program runs.
class FakeTime {
  public:
    FakeTime() { set("+0"); }

    // Replaced as a whole, so the library never reads half a file.
    void set(const std::string& offset) {
        const auto temporary = directory_.path() / "offset.new";
        std::ofstream(temporary) << offset << "\n";
        std::filesystem::rename(temporary, file());
    }

    std::map<std::string, std::optional<std::string>> environment() const {
        return {{"LD_PRELOAD", kFakeTimeLibrary},
                {"FAKETIME_TIMESTAMP_FILE", file().string()},
                {"FAKETIME_NO_CACHE", "1"},
                {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}};
    }

    // Whether a program started with the environment sees the offset, checked with date(1).
    bool works() {
        set("-3600");
        ProcessOptions options;
        options.argv = {"/bin/date", "+%s"};
        options.environment = environment();
        options.stdout_path = directory_.path() / "date";
        const long real_s = static_cast<long>(std::time(nullptr));
        const bool ran = runToEnd(options, 5s).exitedWith(0);
        set("+0");
        if (!ran) {
            return false;
        }
        const long faked_s = std::stol("0" + readWholeFile(options.stdout_path));
        return std::abs(real_s - 3600 - faked_s) < 60;
    }

  private:
    std::filesystem::path file() const { return directory_.path() / "offset"; }

    TempDirectory directory_{"sormilot-e2e-faketime-"};
};

std::optional<int> waitForTarget(GameWindow& game, int correct_keys) {
    std::optional<int> key;
    const bool shown =
        game.waitUntil("target " + std::to_string(correct_keys + 1), [&](const Screenshot& screen) {
            key = ringedHomeKey(screen.pixels());
            return key && correctKeysOnBar(screen.pixels()) == correct_keys;
        });
    return shown ? key : std::nullopt;
}

using ClockStep = XSessionTest;

TEST_F(ClockStep, AnHourBackDuringTheTestLeavesEveryReactionTimeAsItWas) {
    if (!std::filesystem::exists(kFakeTimeLibrary)) {
        SORMILOT_MISSING_TOOL("libfaketime is not installed");
    }
    FakeTime fake_time;
    if (!fake_time.works()) {
        SORMILOT_MISSING_TOOL("libfaketime does not take effect here");
    }
    GameWindow::Options options;
    options.environment = fake_time.environment();
    GameWindow game(session(), options);
    ASSERT_TRUE(game.startTestAs("Aika"));

    constexpr int kCorrect = 4;
    for (int correct = 0; correct < kCorrect; ++correct) {
        const std::optional<int> key = waitForTarget(game, correct);
        ASSERT_TRUE(key.has_value());
        if (correct == 1) {
            // Between the target's time and the key's: the reaction time that it would spoil.
            fake_time.set("-3600");
        }
        game.key(keyNameOfHomeKey(*key));
    }
    ASSERT_TRUE(waitForTarget(game, kCorrect).has_value());
    game.key("Escape");
    ASSERT_TRUE(game.waitForText(7, 4, "Näppäilyjä yhteensä  4 "_cp437, kLightGreen));
    const auto results = game.screenshot();
    ASSERT_NE(results, nullptr);
    const std::string mean = results->grid().text(8, 24, 12);
    EXPECT_EQ(results->grid().text(8, 4, 16), "Keskireaktioaika");
    EXPECT_LT(std::stof(mean), 1.0f) << "mean reaction time shown: '" << mean << "'";
    EXPECT_EQ(results->grid().text(3, 24, 6), " 0 : 0") << "the elapsed time";
    game.key("Escape Escape");
    EXPECT_TRUE(game.exitsWith(0));
}

}  // namespace
}  // namespace sormilot::e2e
