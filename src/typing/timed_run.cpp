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
constexpr int kProgressBarLeft_px = kProgressFrameLeft_px + 1;
constexpr int kProgressBarStep_px = 3;

// The labels on the picture, and the count of layout changes they were read at.
struct DrawnLabels {
    KeyLabels labels;
    unsigned changes = 0;
};

DrawnLabels readLabels(KeyboardLayout& layout) {
    // Counted first: a change while the labels are read draws them once more.
    const unsigned changes = layout.changes();
    return {KeyLabels(layout), changes};
}

// Draws the labels anew when the player has changed the layout.
void followLayout(Platform& platform, const GameState& state, DrawnLabels& drawn) {
    if (platform.layout.changes() == drawn.changes) {
        return;
    }
    drawn = readLabels(platform.layout);
    showKeyLabels(platform.screen, drawn.labels, state.CurrentTarget);
    platform.screen.setColour(kLightGreen);
}

void pauseBeforeTest(Platform& platform, GameState& state, const DrawnLabels& drawn) {
    const PlacedText& get_ready = textsOf(state.ScreenLanguage).get_ready;
    DrawTestScreen(platform.screen, drawn.labels, textsOf(state.ScreenLanguage));
    state.PauseStartTime = platform.clock.read();
    platform.screen.setColour(kLightGreen);
    platform.screen.printAt(get_ready.row, get_ready.col, get_ready.text);
    // Keys struck meanwhile stay queued for the first poll after the first target is shown.
    platform.clock.restUntil(state.PauseStartTime, kPause_s);
    while (secondsBetween(state.PauseStartTime, platform.clock.read()) <= kPause_s) {
    }
    platform.screen.printAt(get_ready.row, get_ready.col,
                            std::string(static_cast<std::size_t>(get_ready.width), ' '));
    state.TestStartTime = platform.clock.read();
}

void chooseTarget(Random& random, GameState& state) {
    do {
        state.CurrentTarget = std::floor(random.next() * 8) + 1;
    } while (state.CurrentTarget == state.PreviousTarget);
    state.PreviousTarget = state.CurrentTarget;
}

void showTarget(Platform& platform, GameState& state, const DrawnLabels& drawn) {
    ShowTarget(platform.screen, state.CurrentTarget, drawn.labels);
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

// The key at the target's place, whatever it typed there. A character that came without a
// place (composed after a dead key, say) counts when it is the label in capitals.
bool isTarget(const PlacedKey& key, const GameState& state, const KeyLabels& labels) {
    const HomeKey& wanted = homeKey(state.CurrentTarget);
    if (key.place) {
        return *key.place == wanted.place;
    }
    return state.UpperKey == KeyText(1, labels.at(wanted.place));
}

// The two lines while the keys are away, or as many blanks as each may take.
void printAwayLines(Screen& screen, const Texts& texts, bool shown) {
    screen.setColour(kLightGreen);
    for (const PlacedText& line : texts.keys_away) {
        screen.printAt(line.row, line.col,
                       shown ? std::string(line.text)
                             : std::string(static_cast<std::size_t>(line.width), ' '));
    }
}

// The keys went to another window: the clock stands until they come back, and then the ringed
// key is shown again and timed from then on. The elapsed time leaves the gap out.
void pauseWhileAway(Platform& platform, GameState& state, const DrawnLabels& drawn) {
    const float away_since = platform.clock.read();
    ShowTarget(platform.screen, 0, drawn.labels);
    printAwayLines(platform.screen, textsOf(state.ScreenLanguage), true);
    while (!platform.keyboard.hasFocus()) {
        // A key can come only with the focus, before the ring is back: it answers nothing.
        platform.keyboard.poll();
    }
    printAwayLines(platform.screen, textsOf(state.ScreenLanguage), false);
    showTarget(platform, state, drawn);
    const double away_s = secondsBetween(away_since, state.TargetShownTime);
    state.TestStartTime =
        static_cast<float>(std::fmod(state.TestStartTime + away_s, kSecondsPerDay));
}

enum class WaitResult { Correct, Esc };

WaitResult waitForTarget(Platform& platform, GameState& state, DrawnLabels& drawn) {
    while (true) {
        showElapsed(platform, state);
        followLayout(platform, state, drawn);
        const PlacedKey key = platform.keyboard.pollPlaced();
        state.LastKey = key.text;
        if (state.LastKey.empty()) {
            if (!platform.keyboard.hasFocus()) {
                pauseWhileAway(platform, state, drawn);
            }
            continue;
        }
        if (state.LastKey.size() == 1 && state.LastKey[0] == keys::kEsc) {
            return WaitResult::Esc;
        }
        state.UpperKey = capitalised(state.LastKey);
        if (isTarget(key, state, drawn.labels)) {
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
    const PlacedText& test_over = textsOf(state.ScreenLanguage).test_over;
    platform.screen.setColour(kLightGreen);
    platform.screen.printAt(test_over.row, test_over.col, test_over.text);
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
    DrawnLabels drawn = readLabels(platform.layout);
    pauseBeforeTest(platform, state, drawn);
    while (true) {
        chooseTarget(platform.random, state);
        showTarget(platform, state, drawn);
        if (waitForTarget(platform, state, drawn) == WaitResult::Esc) {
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
