#include "typing/timed_run.h"

#include <cmath>
#include <string>

#include "screen/palette.h"
#include "text/cp437.h"
#include "typing/keyboard_picture.h"

namespace sormilot {

namespace {

using namespace colours;

constexpr double kPause_s = 2.0;
constexpr float kKeysPerTest = 100;
constexpr double kFullSpeed_s = 200.0;
constexpr int kPauseRow = 15;
constexpr int kPauseCol = 20;
// Where the test says that it waits for the keyboard to come back.
constexpr int kAwayRow = kPauseRow;
constexpr int kAwayCol = kPauseCol;
constexpr int kProgressBarLeft_px = kProgressFrameLeft_px + 1;
constexpr int kProgressBarStep_px = 3;

void pauseBeforeTest(Platform& platform, GameState& state) {
    DrawTestScreen(platform.screen);
    state.PauseStartTime = platform.clock.read();
    platform.screen.setColour(kLightGreen);
    platform.screen.printAt(kPauseRow, kPauseCol, "Valmiina...");
    // Keys struck meanwhile stay queued for the first poll after the first target is shown.
    platform.clock.restUntil(state.PauseStartTime, kPause_s);
    while (secondsBetween(state.PauseStartTime, platform.clock.read()) <= kPause_s) {
    }
    platform.screen.printAt(kPauseRow, kPauseCol, std::string(18, ' '));
    state.TestStartTime = platform.clock.read();
}

void chooseTarget(Random& random, GameState& state) {
    do {
        state.CurrentTarget = std::floor(random.next() * 8) + 1;
    } while (state.CurrentTarget == state.PreviousTarget);
    state.PreviousTarget = state.CurrentTarget;
}

void showTarget(Platform& platform, GameState& state) {
    ShowTarget(platform.screen, state.CurrentTarget);
    platform.screen.setColour(kLightGreen);
    platform.screen.fillBox(kProgressBarLeft_px, kProgressFrameTop_px + 1,
                            kProgressBarLeft_px + kProgressBarStep_px * state.CorrectCount,
                            kProgressFrameBottom_px - 1);
    // Read only now, so that drawing never counts into the reaction time.
    state.TargetShownTime = platform.clock.read();
}

void showElapsed(Platform& platform, const GameState& state) {
    const double elapsed_s = secondsBetween(state.TestStartTime, platform.clock.read());
    const double minutes = std::floor(elapsed_s / 60);
    Screen& screen = platform.screen;
    screen.moveTo(3, 70);
    screen.printNumber(static_cast<float>(minutes), LineEnd::No);
    screen.print(":", LineEnd::No);
    screen.printNumber(static_cast<float>(std::floor(elapsed_s) - 60 * minutes), LineEnd::Yes);
}

// Only a-z change; "ö" counts as "Ö" because the player need not hold Shift for it.
KeyText capitalised(const KeyText& key) {
    if (key == "ö"_cp437 || key == "Ö"_cp437) {
        return KeyText("Ö"_cp437);
    }
    KeyText upper = key;
    for (char& byte : upper) {
        if (byte >= 'a' && byte <= 'z') {
            byte = static_cast<char>(byte - 'a' + 'A');
        }
    }
    return upper;
}

// The two lines while the keys are away, or as many blanks.
void printAwayLines(Screen& screen, bool shown) {
    const std::string_view lines[] = {"Tauko: peli ei saa näppäimiä."_cp437,
                                      "Kello seisoo, kunnes palaat."_cp437};
    screen.setColour(kLightGreen);
    int row = kAwayRow;
    for (const std::string_view line : lines) {
        screen.printAt(row++, kAwayCol, shown ? std::string(line) : std::string(line.size(), ' '));
    }
}

// The keys went to another window: the clock stands until they come back, and then the ringed
// key is shown again and timed from then on. The elapsed time leaves the gap out.
void pauseWhileAway(Platform& platform, GameState& state) {
    const float away_since = platform.clock.read();
    ShowTarget(platform.screen, 0);
    printAwayLines(platform.screen, true);
    while (!platform.keyboard.hasFocus()) {
        // A key can come only with the focus, before the ring is back: it answers nothing.
        platform.keyboard.poll();
    }
    printAwayLines(platform.screen, false);
    showTarget(platform, state);
    const double away_s = secondsBetween(away_since, state.TargetShownTime);
    state.TestStartTime =
        static_cast<float>(std::fmod(state.TestStartTime + away_s, kSecondsPerDay));
}

enum class WaitResult { Correct, Esc };

WaitResult waitForTarget(Platform& platform, GameState& state) {
    const std::string_view wanted = homeKey(state.CurrentTarget).letter;
    while (true) {
        showElapsed(platform, state);
        state.LastKey = platform.keyboard.poll();
        if (state.LastKey.empty()) {
            if (!platform.keyboard.hasFocus()) {
                pauseWhileAway(platform, state);
            }
            continue;
        }
        if (state.LastKey.size() == 1 && state.LastKey[0] == keys::kEsc) {
            return WaitResult::Esc;
        }
        state.UpperKey = capitalised(state.LastKey);
        if (state.UpperKey == wanted) {
            return WaitResult::Correct;
        }
        state.ErrorCount += 1;
    }
}

void addReaction(KeyStats& stats, float reaction_s) {
    stats.count += 1;
    stats.timeSum += reaction_s;
}

void countCorrectKey(Platform& platform, GameState& state) {
    state.HitTime = platform.clock.read();
    const auto reaction_s =
        static_cast<float>(secondsBetween(state.TargetShownTime, state.HitTime));
    addReaction(state.FingerStats[static_cast<std::size_t>(state.CurrentTarget)], reaction_s);
    addReaction(state.CurrentTarget <= 4 ? state.LeftHandStats : state.RightHandStats, reaction_s);
    state.CorrectCount += 1;
    state.TotalTimeSum += reaction_s;
}

void finishTest(Platform& platform, GameState& state) {
    state.TestEndTime = platform.clock.read();
    state.SpeedPoints = speedPointsFor(state.TestStartTime, state.TestEndTime);
    platform.screen.setColour(kLightGreen);
    platform.screen.printAt(20, 5, "Testi päättyi! Paina enteriä jatkaaksesi..."_cp437);
    while (platform.keyboard.poll() != keys::plain(keys::kEnter)) {
    }
}

}  // namespace

float speedPointsFor(float test_start_s, float test_end_s) {
    const double elapsed_s = secondsBetween(test_start_s, test_end_s);
    if (elapsed_s >= kFullSpeed_s) {
        return 0;
    }
    const double left_s = kFullSpeed_s - elapsed_s;
    return static_cast<float>(std::floor(left_s * left_s));
}

TestOutcome RunTest(Platform& platform, GameState& state) {
    pauseBeforeTest(platform, state);
    while (true) {
        chooseTarget(platform.random, state);
        showTarget(platform, state);
        if (waitForTarget(platform, state) == WaitResult::Esc) {
            state.TestEndTime = platform.clock.read();
            return TestOutcome::Aborted;
        }
        countCorrectKey(platform, state);
        if (state.CorrectCount >= kKeysPerTest) {
            finishTest(platform, state);
            return TestOutcome::Completed;
        }
    }
}

}  // namespace sormilot
