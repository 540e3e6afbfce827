/*
 * Runs whole typing tests without a window and checks the timing, counts, points and screen they
 * leave. A Bench joins a headless backend, a GameState and a player that finds the ringed key on
 * the screen; for a target, a strategy turns the SeenTarget into an Answer that says what to
 * strike and when. The clock moves on with its reads, so most times are compared with a small
 * slack. ScriptedRandom fixes the order of the targets where a test depends on it, and Esc cuts a
 * test short.
 */
#include "typing/timed_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <stdexcept>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "flow/game_flow.h"
#include "flow/new_game_reset.h"
#include "screen/palette.h"
#include "support/keyboard_layouts.h"
#include "support/limited_clock.h"
#include "support/ringed_key_player.h"
#include "support/screen_reading.h"
#include "support/scripted_random.h"
#include "support/text_grid.h"
#include "text/cp437.h"
#include "typing/keyboard_picture.h"

namespace sormilot {
namespace {

using support::readsAt;

using namespace colours;

using support::Answer;
using support::LetterCase;
using support::LimitedClock;
using support::RingedKeyPlayer;
using support::ScriptedRandom;
using support::SeenTarget;

// Every clock read moves the clock on by this much, so the pause ends; a multiple of the
// float resolution at 10 o'clock, so readings there stay exact.
constexpr double kStep_s = 1.0 / 256;
// A reaction time may be longer than the player's delay by the few clock reads between.
constexpr double kReadSlack_s = 16 * kStep_s;

// The random value that makes a TargetKey 1-8.
float drawing(int key) {
    // This is the middle of the key's eighth of the range 0 to 1, so rounding cannot move it to a
    // neighbour: key 3 gives 2.5 / 8 = 0.3125, between 0.25 and 0.375.
    return (static_cast<float>(key) - 0.5f) / 8;
}

// Holds what a run needs. Members are built in the order in which they are declared, so headless
// has to stay first: limited_clock and player are made from its clock and screen. Running does not
// reset state, so a test that runs twice on one Bench calls ResetForNewGame in between.
struct Bench {
    explicit Bench(double start_s = 36000.0, RingedKeyPlayer::Strategy strategy = {})
        : headless(".", start_s, kStep_s),
          player(headless.screen(), headless.clock(), std::move(strategy)) {
        headless.random().seed(1234.5f);
        headless.keyboard().setPlayer(player.player());
    }

    TestOutcome run() { return run(headless.random()); }
    TestOutcome run(Random& random) {
        Platform platform = headless.platformWith(limited_clock, random);
        return RunTest(platform, state);
    }
    const Framebuffer& framebuffer() { return headless.screen().framebuffer(); }
    std::string elapsedShown() { return TextGrid(framebuffer()).text(3, 70, 8); }

    HeadlessBackend headless;
    LimitedClock limited_clock{headless.clock()};
    GameState state;
    RingedKeyPlayer player;
};

// The delay differs from key to key, from 0.125 s to 1 s, so time booked to the wrong finger shows
// in the sums.
double keyDelay(int key) {
    return 0.125 * key;
}

TEST(TimedRun, AFullTestAddsUpEveryReactionPerKeyPerHandAndInAll) {
    // Every fifth target gets two wrong keys first; lower and upper case alternate.
    Bench bench(36000.0, [](const SeenTarget& seen) {
        Answer answer;
        answer.delay_s = keyDelay(seen.key);
        answer.letter_case = seen.correct_so_far % 2 ? LetterCase::Lower : LetterCase::Upper;
        // Targets 0, 5 and so on up to 95 make 20 targets with two wrong keys each, which gives
        // the 40 errors expected below.
        if (seen.correct_so_far % 5 == 0) {
            answer.keys_before = {"x", keys::extended(keys::kScanF1)};
        }
        return answer;
    });
    ASSERT_EQ(bench.run(), TestOutcome::Completed);
    const GameState& s = bench.state;
    const std::vector<SeenTarget>& targets = bench.player.targets();

    ASSERT_EQ(targets.size(), 100u);
    std::map<int, int> count_of_key;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        EXPECT_EQ(targets[i].correct_so_far, static_cast<int>(i)) << "progress bar length";
        if (i > 0) {
            EXPECT_NE(targets[i].key, targets[i - 1].key) << "target " << i;
        }
        ++count_of_key[targets[i].key];
    }
    EXPECT_EQ(s.CorrectCount, 100);
    EXPECT_EQ(s.ErrorCount, 40);

    // The hand totals are built up again from the finger entries, keys 1 to 4 for the left and 5
    // to 8 for the right, and must agree with those the game kept.
    KeyStats left;
    KeyStats right;
    for (int key = 1; key <= 8; ++key) {
        const KeyStats& stats = s.FingerStats[key];
        EXPECT_EQ(stats.count, count_of_key[key]) << "key " << key;
        EXPECT_NEAR(stats.timeSum, count_of_key[key] * keyDelay(key),
                    count_of_key[key] * kReadSlack_s)
            << "key " << key;
        KeyStats& hand = key <= 4 ? left : right;
        hand.count += stats.count;
        hand.timeSum += stats.timeSum;
    }
    EXPECT_EQ(s.LeftHandStats.count, left.count);
    EXPECT_NEAR(s.LeftHandStats.timeSum, left.timeSum, 1e-3);
    EXPECT_EQ(s.RightHandStats.count, right.count);
    EXPECT_NEAR(s.RightHandStats.timeSum, right.timeSum, 1e-3);
    EXPECT_NEAR(s.TotalTimeSum, left.timeSum + right.timeSum, 1e-3);

    const double test_s = s.TestEndTime - s.TestStartTime;
    // Just a few clock reads pass between a hit and the next ring, so the whole test is hardly
    // longer than the sum of its reactions.
    EXPECT_NEAR(test_s, s.TotalTimeSum, 100 * kReadSlack_s);
    EXPECT_EQ(s.SpeedPoints, std::floor((200 - test_s) * (200 - test_s)));
    EXPECT_TRUE(RingedKeyPlayer::endMessageShown(bench.framebuffer()));
}

// Struck during the pause, so the first poll after the first target reads them, then Esc.
void expectStruck(int target, const PlacedKey& key, bool correct,
                  const ScriptedLayout::Characters& layout = {}) {
    Bench bench;
    bench.headless.layout().set(layout);
    // The second value must name another key than the target, because a repeated key is thrown
    // away and a further value drawn. It is needed after a correct strike, when the next target is
    // shown before the Esc is read.
    ScriptedRandom random({drawing(target), drawing(target == 3 ? 4 : 3)});
    bench.headless.keyboard().type(key);
    bench.headless.keyboard().type(keys::plain(keys::kEsc));
    EXPECT_EQ(bench.run(random), TestOutcome::Aborted);
    EXPECT_EQ(bench.state.CorrectCount, correct ? 1 : 0);
    EXPECT_EQ(bench.state.ErrorCount, correct ? 0 : 1);
    EXPECT_EQ(bench.state.FingerStats[target].count, correct ? 1 : 0);
    if (correct) {
        EXPECT_LT(bench.state.FingerStats[target].timeSum, kReadSlack_s);
    }
}

TEST(TimedRun, TheKeyAtTheRingedPlaceIsCorrectAndExtendedKeysNeverAre) {
    struct Case {
        int target;
        PlacedKey key;
        bool correct;
    };
    // Where a place is given, it decides alone: q at place 30 is right for target 1 and a at place
    // 16 is wrong. Without a place the text decides, and it has to be a single character: aa is
    // wrong, and so is the Left key, although its second byte equals the K of target 6.
    const Case cases[] = {
        {1, {"a", 30}, true},
        {1, {"A", 30}, true},
        {6, {"k", 37}, true},
        {8, {KeyText("ö"_cp437), 39}, true},
        {8, {KeyText("Ö"_cp437), 39}, true},
        {1, {"q", 30}, true},  // whatever the layout types there
        {8, {";", 39}, true},
        {8, {KeyText("ä"_cp437), 40}, false},
        {8, {KeyText("Ä"_cp437), 40}, false},
        {8, {"o", 24}, false},
        {1, {"a", 16}, false},  // the letter, but at another place
        // Without a place, as a character composed after a dead key comes: by its capital.
        {1, {"a", std::nullopt}, true},
        {8, {KeyText("ö"_cp437), std::nullopt}, true},
        {8, {KeyText("ä"_cp437), std::nullopt}, false},
        {1, {"aa", std::nullopt}, false},
        {6, {keys::extended(keys::kScanLeft), std::nullopt}, false},  // 0 and "K"
        {1, {keys::extended(keys::kScanUp), std::nullopt}, false},
        {2, {keys::plain(keys::kEnter), std::nullopt}, false},
        {2, {keys::plain(keys::kBackspace), std::nullopt}, false},
        {2, {" ", 57}, false},
    };
    for (const Case& c : cases) {
        // Bytes and places are turned into int so that they print as numbers; -1 stands for no
        // place.
        SCOPED_TRACE(testing::Message() << "target " << c.target << ", key of " << c.key.text.size()
                                        << " bytes, first " << int{c.key.text[0]} << ", place "
                                        << (c.key.place ? int{*c.key.place} : -1));
        expectStruck(c.target, c.key, c.correct);
    }
}

class LayoutStrikes : public testing::TestWithParam<support::TestLayout> {};

// By place: what the layout types at the ringed key. By letter: the Finnish letter of the
// ringed key, wherever this layout has it, which is right only where the two keys are one.
TEST_P(LayoutStrikes, TheRingedKeyIsStruckByItsPlaceNotByItsFinnishLetter) {
    const support::TestLayout& layout = GetParam();
    const ScriptedLayout::Characters characters = support::charactersOf(layout);
    // The letters stand in the order of the targets, so target 1 is a and target 8 is ö.
    const std::u32string finnish_letters = U"asdfjklö";
    for (int target = 1; target <= 8; ++target) {
        SCOPED_TRACE(testing::Message() << "target " << target);
        const std::uint8_t place = HomeKeyTable.at(target - 1).place;
        expectStruck(target, support::keyAt(layout, place), true, characters);
        const char32_t letter = finnish_letters.at(target - 1);
        // A layout may not type the letter at all, and then there is nothing to strike. If it
        // typed a at place 16, striking that key for target 1 would have to count as an error,
        // because the ring is at place 30.
        if (const std::optional<std::uint8_t> letter_place = support::placeOf(layout, letter)) {
            SCOPED_TRACE(testing::Message() << "the Finnish letter at " << int{*letter_place});
            expectStruck(target, support::keyAt(layout, *letter_place), *letter_place == place,
                         characters);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutStrikes, testing::ValuesIn(support::kTestLayouts),
                         [](const auto& info) { return info.param.name(); });

TEST(TimedRun, TheLabelsFollowALayoutChangedDuringTheTest) {
    const support::TestLayout& us = support::kTestLayouts.at(2);
    // The strategy needs the layout that lives inside the Bench, so the pointer is filled in after
    // the Bench is built. It is first used at the fourth target, well after that.
    ScriptedLayout* layout = nullptr;
    Bench bench(36000.0, [&](const SeenTarget& seen) {
        Answer answer;
        if (seen.correct_so_far == 3) {
            layout->set(support::charactersOf(us));  // while the fourth key is ringed
        }
        if (seen.correct_so_far == 5) {
            answer.keys_before = {keys::plain(keys::kEsc)};
            // With the letter held back, the Esc ends the run while the sixth key is still ringed
            // and five are counted.
            answer.strike_letter = false;
        }
        return answer;
    });
    layout = &bench.headless.layout();
    EXPECT_EQ(bench.run(), TestOutcome::Aborted);
    EXPECT_EQ(bench.state.CorrectCount, 5) << "the keys are struck by place after the change too";
    EXPECT_EQ(bench.state.ErrorCount, 0);
    const Framebuffer& fb = bench.framebuffer();
    EXPECT_EQ(support::shownLabels(fb, 5), us.top_labels);
    EXPECT_EQ(support::shownLabels(fb, 7), us.home_labels);
    EXPECT_EQ(support::shownLabels(fb, 9), us.bottom_labels);
    const TextGrid grid(fb);
    const HomeKey& ringed = homeKey(bench.state.CurrentTarget);
    EXPECT_EQ(grid.colour(kHomeLetterRow, ringed.text_col), kYellow);
    EXPECT_EQ(grid.colour(5, 15), kBlue);
    // The text is compared with what the screen itself shows, so this checks the colour: drawing
    // the labels again must not leave the time in one of theirs.
    EXPECT_TRUE(readsAt(grid, 3, 70, bench.elapsedShown(), kLightGreen))
        << "the time is written in its own colour after the labels";
}

TEST(TimedRun, WrongKeysBeforeTheRightOneDoNotRestartItsReactionTime) {
    Bench bench(36000.0, [](const SeenTarget& seen) {
        Answer answer;
        if (seen.correct_so_far == 0) {
            // Three wrong keys come before the right one at 3 s. If an error restarted the timing,
            // the reaction would come out well under 3 s.
            answer.keys_before = {"q", "1", keys::extended(keys::kScanUp)};
            answer.delay_s = 3.0;
        } else {
            answer.keys_before = {keys::plain(keys::kEsc)};
            answer.strike_letter = false;
        }
        return answer;
    });
    // Target 7 belongs to the right hand and target 2 to the left, so the second target, left
    // unanswered, must leave the left hand at zero.
    ScriptedRandom random({drawing(7), drawing(2)});
    EXPECT_EQ(bench.run(random), TestOutcome::Aborted);
    const GameState& s = bench.state;
    EXPECT_EQ(s.ErrorCount, 3);
    EXPECT_EQ(s.CorrectCount, 1);
    EXPECT_NEAR(s.FingerStats[7].timeSum, 3.0, kReadSlack_s);
    EXPECT_EQ(s.RightHandStats.count, 1);
    EXPECT_NEAR(s.RightHandStats.timeSum, 3.0, kReadSlack_s);
    EXPECT_EQ(s.LeftHandStats.count, 0);
    EXPECT_EQ(s.FingerStats[2].count, 0);
    EXPECT_NEAR(s.TotalTimeSum, 3.0, kReadSlack_s);
}

TEST(TimedRun, EscEndsTheTestAtOnceWithWhatWasCountedBefore) {
    struct Case {
        int esc_at_target;  // counting from 0
        int errors_expected;
    };
    // The target that gets the Esc has its two wrong keys counted as well: with 37 answered
    // targets before it, that makes 2 + 37 * 2 = 76 errors.
    for (const Case c : {Case{0, 2}, Case{37, 2 + 37 * 2}}) {
        SCOPED_TRACE(testing::Message() << "Esc at target " << c.esc_at_target);
        Bench bench(36000.0, [&](const SeenTarget& seen) {
            Answer answer;
            answer.keys_before = {"z", "p"};
            if (seen.correct_so_far == c.esc_at_target) {
                answer.keys_before.push_back(keys::plain(keys::kEsc));
            }
            answer.delay_s = 0.5;
            return answer;
        });
        EXPECT_EQ(bench.run(), TestOutcome::Aborted);
        const GameState& s = bench.state;
        EXPECT_EQ(s.CorrectCount, c.esc_at_target);
        EXPECT_EQ(s.ErrorCount, c.errors_expected);
        EXPECT_EQ(s.SpeedPoints, 0);
        float counted = 0;
        for (int key = 1; key <= 8; ++key) {
            counted += s.FingerStats[key].count;
        }
        EXPECT_EQ(counted, c.esc_at_target);
        EXPECT_EQ(s.LeftHandStats.count + s.RightHandStats.count, c.esc_at_target);
        // The tolerance grows with the number of reactions and is 0 in the first case, where the
        // sum has to be exactly 0.
        EXPECT_NEAR(s.TotalTimeSum, 0.5 * c.esc_at_target, c.esc_at_target * kReadSlack_s);
        // The Esc came three quarters into the last target's 0.5 s.
        const double expected_end_s = s.TargetShownTime + 0.5 * 3 / 4;
        EXPECT_NEAR(s.TestEndTime, expected_end_s, kReadSlack_s);
        EXPECT_FALSE(RingedKeyPlayer::endMessageShown(bench.framebuffer()));
    }
}

TEST(TimedRun, KeysAfterTheLastCorrectOneAreDroppedUntilEnter) {
    Bench bench(36000.0, [](const SeenTarget& seen) {
        Answer answer;
        answer.delay_s = 0.2;
        if (seen.correct_so_far == 99) {
            // An Esc behind the 100th hit must not turn the outcome into Aborted, and x must not
            // count as an error: by then the test is over and waits for Enter.
            answer.keys_after = {"x", keys::plain(keys::kEsc), keys::extended(keys::kScanUp), "a",
                                 " "};
        }
        return answer;
    });
    EXPECT_EQ(bench.run(), TestOutcome::Completed);
    EXPECT_EQ(bench.state.ErrorCount, 0);
    EXPECT_EQ(bench.state.CorrectCount, 100);
    EXPECT_GT(bench.state.SpeedPoints, 0);
    EXPECT_TRUE(bench.headless.keyboard().empty()) << "Enter was not the key that ended it";
}

TEST(TimedRun, AKeyStruckWhileTheNextTargetIsDrawnCountsForThatTarget) {
    // The letter for the second target comes right behind the first one.
    Bench bench(36000.0, [](const SeenTarget& seen) {
        Answer answer;
        if (seen.correct_so_far == 0) {
            // The l hits target 7 as soon as that is ringed, and the d then meets target 1.
            // Throwing away waiting keys when a new target is drawn would lose both.
            answer.keys_after = {"l", "d"};
        } else {
            answer.keys_before = {keys::plain(keys::kEsc)};
            answer.strike_letter = false;
        }
        return answer;
    });
    ScriptedRandom random({drawing(4), drawing(7), drawing(1)});
    EXPECT_EQ(bench.run(random), TestOutcome::Aborted);
    EXPECT_EQ(bench.state.CorrectCount, 2);
    EXPECT_EQ(bench.state.ErrorCount, 1) << "\"d\" is wrong for A";
    EXPECT_LT(bench.state.FingerStats[7].timeSum, kReadSlack_s);
    EXPECT_EQ(bench.state.CurrentTarget, 1);
}

TEST(TimedRun, EscStruckDuringThePauseAbortsRightAfterTheFirstTargetIsShown) {
    Bench bench;
    bench.headless.keyboard().type(keys::plain(keys::kEsc));
    EXPECT_EQ(bench.run(), TestOutcome::Aborted);
    // The ring is drawn before the waiting Esc is read, so the picture left behind must show the
    // same key as CurrentTarget.
    const auto seen = support::readRingedKey(bench.framebuffer());
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->key, bench.state.CurrentTarget);
    EXPECT_EQ(bench.state.ErrorCount, 0);
    EXPECT_LT(bench.state.TestEndTime - bench.state.TestStartTime, kReadSlack_s);
}

// Wraps the test's clock and notes, at every read, what the screen and the counts showed.
class WatchingClock final : public Clock {
  public:
    struct Read {
        float reading;
        std::optional<SeenTarget> on_screen;
        bool pause_caption;
        bool frame_green;
        float correct_count;
        float total_time_sum;
        float shown_time;
        float hit_time;
    };

    WatchingClock(ManualClock& clock, const Screen& screen, const GameState& state)
        : clock_(clock), screen_(screen), state_(state) {}

    float read() override {
        const float reading = clock_.read();
        const Framebuffer& fb = screen_.framebuffer();
        // The note is taken before the caller gets the reading, so what the game does with a
        // reading shows up in a later entry. The test below relies on this when it compares
        // neighbouring entries.
        reads.push_back({reading, support::readRingedKey(fb),
                         TextGrid(fb).reads(15, 20, "Valmiina...", kLightGreen),
                         fb.at(50, 410) == kLightGreen, state_.CorrectCount, state_.TotalTimeSum,
                         state_.TargetShownTime, state_.HitTime});
        return reading;
    }
    void restUntil(float earlier, double seconds) override { clock_.restUntil(earlier, seconds); }

    std::vector<Read> reads;

  private:
    // These are references, so the clock, the screen and the state have to outlive this object.
    ManualClock& clock_;
    const Screen& screen_;
    const GameState& state_;
};

TEST(TimedRun, ClockIsReadAfterTheTargetIsDrawnAndBeforeTheHitIsCounted) {
    Bench bench(36000.0, [](const SeenTarget& seen) {
        Answer answer;
        answer.keys_before = {"y"};
        if (seen.correct_so_far == 20) {
            answer.keys_before = {keys::plain(keys::kEsc)};
            answer.strike_letter = false;
        }
        return answer;
    });
    WatchingClock clock(bench.headless.clock(), bench.headless.screen(), bench.state);
    Platform platform = bench.headless.platformWith(clock, bench.headless.random());
    EXPECT_EQ(RunTest(platform, bench.state), TestOutcome::Aborted);
    const std::vector<WatchingClock::Read>& reads = clock.reads;
    const GameState& s = bench.state;

    // The pause: caption up and frame still green at every read, more than 2 s but no longer.
    EXPECT_EQ(reads.front().reading, s.PauseStartTime);
    // Entry 0 is the start of the pause. The loop stops at the read that gave TestStartTime and
    // leaves i there for the checks that follow.
    std::size_t i = 1;
    for (; reads[i].reading < s.TestStartTime; ++i) {
        EXPECT_TRUE(reads[i].pause_caption && reads[i].frame_green) << "pause read " << i;
        EXPECT_FALSE(reads[i].on_screen.has_value());
    }
    EXPECT_GT(s.TestStartTime - s.PauseStartTime, 2.0 + kStep_s);
    EXPECT_LT(s.TestStartTime - s.PauseStartTime, 2.0 + 4 * kStep_s);
    EXPECT_FALSE(reads[i].pause_caption) << "the caption is erased before the test starts";
    EXPECT_EQ(TextGrid(bench.framebuffer()).line(15), "");

    int shown = 0;
    int hits = 0;
    // Neighbouring entries are compared: a stamp that differs between the two was taken from the
    // earlier reading. Since the clock moves on with every read, a new stamp cannot equal the one
    // before it and go unnoticed.
    for (; i + 1 < reads.size(); ++i) {
        const WatchingClock::Read& now = reads[i];
        const WatchingClock::Read& next = reads[i + 1];
        if (next.shown_time != now.shown_time) {
            ++shown;
            EXPECT_EQ(next.shown_time, now.reading);
            ASSERT_TRUE(now.on_screen.has_value()) << "shown time read before the ring";
            EXPECT_EQ(now.on_screen->correct_so_far, now.correct_count)
                << "shown time read before the progress bar";
            EXPECT_FALSE(now.frame_green);
        }
        if (next.hit_time != now.hit_time) {
            ++hits;
            EXPECT_EQ(next.hit_time, now.reading);
            EXPECT_EQ(next.correct_count, now.correct_count + 1);
            // Floats can be compared for equality here because the readings are multiples of 1/256
            // s, which keeps the differences and sums exact.
            EXPECT_EQ(now.total_time_sum, next.total_time_sum - (now.reading - now.shown_time))
                << "statistics updated before the hit time was read";
        }
    }
    // Targets 0 to 20 are shown and the last one gets the Esc, so there is one hit fewer.
    EXPECT_EQ(shown, 21);
    EXPECT_EQ(hits, 20);
}

TEST(TimedRun, KeysAwayStopTheClockAndTheRingComesBackTimedAnew) {
    Bench bench;
    ScriptedRandom random({drawing(3), drawing(5)});
    ScriptedKeyboard& keyboard = bench.headless.keyboard();
    TextGrid grid(bench.framebuffer());
    const std::string_view first_line = "Tauko: peli ei saa näppäimiä."_cp437;
    const std::string_view second_line = "Kello seisoo, kunnes palaat."_cp437;
    struct Picture {
        std::optional<SeenTarget> ring;
        std::string line15;
        std::string line16;
        std::string elapsed;
        bool green = false;
    };
    // The player moves on by at most one phase per call: it waits for the ring, notices that the
    // focus is gone, takes a picture while away, and takes another once the focus is back.
    enum class Phase { Before, Ringed, Lost, Away, Back } phase = Phase::Before;
    std::optional<Picture> away;
    std::optional<Picture> back;
    double back_at_s = 0;
    keyboard.setPlayer([&](ScriptedKeyboard& keys) {
        const double now_s = bench.headless.clock().time();
        const Picture picture{support::readRingedKey(bench.framebuffer()), grid.line(15),
                              grid.line(16), bench.elapsedShown(),
                              grid.reads(15, 20, first_line, kLightGreen) &&
                                  grid.reads(16, 20, second_line, kLightGreen)};
        if (phase == Phase::Before && picture.ring) {
            // Away for 30 s from 10 s into the test.
            keys.loseFocus(now_s + 10.0, now_s + 40.0);
            phase = Phase::Ringed;
        } else if (phase == Phase::Ringed && !keys.hasFocus()) {
            phase = Phase::Lost;  // the poll that the game sees the loss after
        } else if (phase == Phase::Lost) {
            away = picture;  // from the game's wait
            // Struck in the other window.
            keys.type("d", now_s + 2.0);
            phase = Phase::Away;
        } else if (phase == Phase::Away && keys.hasFocus()) {
            back = picture;
            back_at_s = now_s;
            // The D of target 3 comes 0.5 s after the return and the Esc 1 s after it, so the
            // second target, key 5, stays unanswered.
            keys.type("d", now_s + 0.5);
            keys.type(keys::plain(keys::kEsc), now_s + 1.0);
            phase = Phase::Back;
        }
        return true;
    });
    EXPECT_EQ(bench.run(random), TestOutcome::Aborted);
    const GameState& s = bench.state;

    ASSERT_TRUE(away.has_value());
    EXPECT_FALSE(away->ring.has_value()) << "no key is ringed while the keys are away";
    EXPECT_TRUE(away->green);
    EXPECT_EQ(away->line15, std::string(19, ' ') + std::string(first_line));
    EXPECT_EQ(away->line16, std::string(19, ' ') + std::string(second_line));
    EXPECT_EQ(away->elapsed, " 0 : 10 ");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->ring, (SeenTarget{3, 0})) << "the same key, ringed again";
    EXPECT_EQ(back->line15, "");
    EXPECT_EQ(back->line16, "");
    EXPECT_EQ(back->elapsed, " 0 : 10 ");

    // The D struck away was lost; the one after came 0.5 s after the ring came back.
    EXPECT_EQ(s.CorrectCount, 1);
    EXPECT_EQ(s.ErrorCount, 0);
    EXPECT_NEAR(s.FingerStats[3].timeSum, 0.5, kReadSlack_s);
    // 10 s passed before the break and 1 s after it. The 30 s away do not count, which is also why
    // the time shown stays at 0 : 10.
    EXPECT_NEAR(s.TestEndTime - s.TestStartTime, 10.0 + 1.0, kReadSlack_s);
}

TEST(TimedRun, ElapsedTimeShowsWholeMinutesAndSecondsUnpadded) {
    struct Case {
        double start_s;
        double elapsed_s;
        std::string shown;
    };
    // Minutes are not turned into hours: 3725 s is 62 * 60 + 5. Fractions are cut off, so 59.9 s
    // shows 59 seconds and not a full minute.
    const std::vector<Case> cases = {
        {36000.0, 125.7, " 2 : 5  "},       {36000.0, 59.9, " 0 : 59 "},
        {36000.0, 0.0, " 0 : 0  "},         {36000.0, 3725.2, " 62 : 5 "},
        {86400.0 - 12.0, 70.5, " 1 : 10 "},  // across midnight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Bench bench(c.start_s, [&](const SeenTarget&) {
            Answer answer;
            answer.keys_before = {keys::plain(keys::kEsc)};
            answer.strike_letter = false;
            // With no letter to follow, the Esc comes at the full delay, so the delay is the
            // elapsed time.
            answer.delay_s = c.elapsed_s;
            return answer;
        });
        EXPECT_EQ(bench.run(), TestOutcome::Aborted);
        EXPECT_EQ(bench.elapsedShown(), c.shown);
        EXPECT_TRUE(readsAt(TextGrid(bench.framebuffer()), 3, 70, c.shown, kLightGreen));
    }
}

TEST(TimedRun, SpeedPointsSquareTheSecondsLeftOutOf200) {
    struct Case {
        float start_s;
        float end_s;
        float points;
    };
    // The result is rounded down: 30.25 s leave 169.75, whose square of about 28815.06 gives
    // 28815. From 200 s on it is 0, since a negative rest must not be squared into points. From
    // 86390 to 20 is 30 s across midnight, which gives 170 * 170 = 28900.
    const std::vector<Case> cases = {
        {36000.0f, 36060.0f, 19600}, {36000.0f, 36030.25f, 28815},
        {36000.0f, 36199.5f, 0},     {36000.0f, 36200.0f, 0},
        {36000.0f, 36999.0f, 0},     {86390.0f, 20.0f, 28900},  // across midnight
        {36000.0f, 36000.0f, 40000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speedPointsFor(c.start_s, c.end_s), c.points) << c.start_s << " " << c.end_s;
    }
}

TEST(TimedRun, ATestAcrossMidnightIsTimedRight) {
    // The first starts its pause a second before midnight, the second crosses it mid-test.
    for (const double start_s : {86399.0, 86370.0}) {
        SCOPED_TRACE(start_s);
        Bench bench(start_s, [](const SeenTarget&) {
            Answer answer;
            answer.delay_s = 0.5;
            return answer;
        });
        EXPECT_EQ(bench.run(), TestOutcome::Completed);
        const GameState& s = bench.state;
        EXPECT_NEAR(s.TotalTimeSum, 50.0, 100 * kReadSlack_s);
        for (int key = 1; key <= 8; ++key) {
            EXPECT_NEAR(s.FingerStats[key].timeSum, 0.5 * s.FingerStats[key].count,
                        s.FingerStats[key].count * kReadSlack_s);
        }
        // 50 s leave 150 s. The lower bound, 22500 - 600 = 21900, is the square of nearly 148, so
        // about 2 s of clock reads are allowed on top.
        EXPECT_GT(s.SpeedPoints, std::floor(150 * 150 - 4 * 150));
        EXPECT_LE(s.SpeedPoints, 150 * 150);
        // Adding a day before taking the remainder puts a difference across midnight right: from
        // 86372 to 22 is -86350, which becomes 50.
        const double test_s = std::fmod(s.TestEndTime - s.TestStartTime + 86400.0, 86400.0);
        EXPECT_NEAR(test_s, 50.0, 100 * kReadSlack_s);
        EXPECT_EQ(bench.elapsedShown(), " 0 : " + std::to_string(static_cast<int>(test_s)) + " ");
    }
}

TEST(TimedRun, NoTargetFollowsItselfWithinATestNorAcrossTests) {
    // A drawing of the key just asked for is thrown away, also at a new test's first target.
    {
        Bench bench(36000.0, [](const SeenTarget& seen) {
            Answer answer;
            if (seen.correct_so_far == 2) {
                answer.keys_before = {keys::plain(keys::kEsc)};
                answer.strike_letter = false;
            }
            return answer;
        });
        // The first test takes 3, throws away two more 3s and goes on with 5 and 3. The next one
        // throws away both its 3s, since the last target outlasts the reset, takes 8, drops the
        // second 8 and ends with 1 and 2.
        ScriptedRandom random({drawing(3), drawing(3), drawing(3), drawing(5), drawing(3)});
        EXPECT_EQ(bench.run(random), TestOutcome::Aborted);
        ResetForNewGame(bench.state);
        random.add({drawing(3), drawing(3), drawing(8), drawing(8), drawing(1), drawing(2)});
        EXPECT_EQ(bench.run(random), TestOutcome::Aborted);
        std::vector<int> keys;
        for (const SeenTarget& seen : bench.player.targets()) {
            keys.push_back(seen.key);
        }
        EXPECT_EQ(keys, (std::vector<int>{3, 5, 3, 8, 1, 2}));
    }
    // With real random numbers: a whole test, one aborted mid-way, one aborted at its first
    // target, and another whole one.
    int test = 0;
    // test is captured by reference and raised by the loop below after each run, which is how one
    // strategy serves four different tests.
    Bench bench(36000.0, [&](const SeenTarget& seen) {
        Answer answer;
        answer.delay_s = 0.1;
        if ((test == 1 && seen.correct_so_far == 30) || test == 2) {
            answer.keys_before = {keys::plain(keys::kEsc)};
            answer.strike_letter = false;
        }
        return answer;
    });
    for (const TestOutcome expected : {TestOutcome::Completed, TestOutcome::Aborted,
                                       TestOutcome::Aborted, TestOutcome::Completed}) {
        EXPECT_EQ(bench.run(), expected) << "test " << test;
        ResetForNewGame(bench.state);
        ++test;
    }
    const std::vector<SeenTarget>& targets = bench.player.targets();
    // The target that gets the Esc was shown too, so stopping after 30 hits adds 31 targets and
    // stopping at once adds 1. The list runs on across the tests, so the loop below also compares
    // the last target of one with the first of the next.
    ASSERT_EQ(targets.size(), 100u + 31u + 1u + 100u);
    for (std::size_t i = 1; i < targets.size(); ++i) {
        EXPECT_NE(targets[i].key, targets[i - 1].key) << "target " << i;
    }
}

}  // namespace
}  // namespace sormilot
