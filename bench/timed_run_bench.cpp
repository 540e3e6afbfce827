/*
 * Runs complete typing tests with synthetic key strokes and prints how long a struck key takes to
 * reach the game's next clock read. The game runs on the real platform with only the keyboard and
 * clock wrapped. Each poll looks at the shared game state and orders the key for a new target;
 * when that key comes back, the keyboard wrapper marks a read as due, and the clock wrapper
 * reports the next read to it, which closes the measurement. Both wrappers therefore have to serve
 * the same run.
 */
#include "timed_run_bench.h"

#include <X11/keysym.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

#include "flow/new_game_reset.h"
#include "game/game_state.h"
#include "key_feeder.h"
#include "latency_summary.h"
#include "process_cpu.h"
#include "typing/timed_run.h"

namespace sormilot::bench {

namespace {

using std::chrono::duration;
using std::chrono::microseconds;
using std::chrono::nanoseconds;

// Indexed by TargetKey; the Finnish layout types Ö with its own key.
constexpr std::array<unsigned long, 9> kHomeKeysyms = {
    0, XK_a, XK_s, XK_d, XK_f, XK_j, XK_k, XK_l, XK_odiaeresis,
};
constexpr float kKeysPerTest = 100;
// In the first test, the target after this many correct keys waits long for its key.
constexpr float kLongWaitAfter = 50;
constexpr std::chrono::seconds kLongWait{10};

struct Figures {
    // This list and the next grow together, so entry i of both belongs to the same key stroke.
    std::vector<nanoseconds> hit_delays;
    // The part of each delay from the poll that returned the key to the HitTime read.
    std::vector<nanoseconds> poll_to_read;
    double long_wait_cpu_share = 0;
};

// Strikes the ringed key a short, random time after each target is shown, and Enter at the
// end message; knows when the next clock read is the read of HitTime.
class FeedingKeyboard final : public Keyboard {
  public:
    FeedingKeyboard(Keyboard& keyboard, const GameState& state, KeyFeeder& feeder, Figures& figures)
        : keyboard_(keyboard), state_(state), feeder_(feeder), figures_(figures) {
        // Starts at 1 because place 0 of the table holds no key; its code stays 0.
        for (std::size_t target = 1; target < kHomeKeysyms.size(); ++target) {
            key_codes_[target] = feeder.keyCodeOf(kHomeKeysyms[target]);
        }
        enter_code_ = feeder.keyCodeOf(XK_Return);
    }

    PlacedKey pollPlaced() override {
        // Comes before the poll, so that a target shown since the last poll has its key ordered
        // before this poll looks for one.
        strikeWhatIsAskedFor();
        PlacedKey key = keyboard_.pollPlaced();
        // An empty text means no key came. The flag keeps the closing Enter out of the figures,
        // since only target strokes set it.
        if (!key.text.empty() && target_struck_) {
            target_struck_ = false;
            hit_read_due_ = true;
            returned_at_ = SteadyClock::now();
            if (long_wait_) {
                long_wait_ = false;
                // Divides by the measured time, not the nominal 10 s, as the key returns somewhat
                // later: 0.05 s of processor time over 10 s gives 0.005, printed as 0.50 %.
                const double wall_s =
                    duration<double>(SteadyClock::now() - long_wait_start_).count();
                figures_.long_wait_cpu_share = (processCpu_s() - long_wait_cpu_start_s_) / wall_s;
            }
        }
        return key;
    }

    // The clock was just read: right after the struck target's poll, that read is HitTime.
    void clockRead() {
        if (hit_read_due_) {
            hit_read_due_ = false;
            const auto read_at = SteadyClock::now();
            figures_.hit_delays.push_back(read_at - feeder_.sentAt());
            figures_.poll_to_read.push_back(read_at - returned_at_);
        }
    }

    void startTest(int test_index) {
        test_index_ = test_index;
        // No count from 0 up equals -1, so the first poll of the test orders a key.
        struck_at_count_ = -1;
        enter_struck_ = false;
    }

  private:
    void strikeWhatIsAskedFor() {
        if (state_.CorrectCount >= kKeysPerTest) {
            if (!enter_struck_) {
                enter_struck_ = true;
                feeder_.strikeAfter(enter_code_, microseconds(5000));
            }
            return;
        }
        // Polls repeat while a target waits; an unchanged count means its key is already ordered.
        // A wrong key that left the count alone would get no second stroke.
        if (state_.CorrectCount == struck_at_count_) {
            return;
        }
        struck_at_count_ = state_.CorrectCount;
        target_struck_ = true;
        const auto code = key_codes_[static_cast<std::size_t>(state_.CurrentTarget)];
        // Only the first test has the long wait: with 50 keys correct, the 51st comes after 10 s.
        if (test_index_ == 0 && state_.CorrectCount == kLongWaitAfter) {
            long_wait_ = true;
            long_wait_start_ = SteadyClock::now();
            long_wait_cpu_start_s_ = processCpu_s();
            feeder_.strikeAfter(code, kLongWait);
        } else {
            feeder_.strikeAfter(code, microseconds(delay_us_(random_)));
        }
    }

    Keyboard& keyboard_;
    const GameState& state_;
    KeyFeeder& feeder_;
    Figures& figures_;
    std::array<unsigned, 9> key_codes_{};
    unsigned enter_code_ = 0;
    // The fixed seed repeats the same sequence of delays, 3 to 30 ms, in each run.
    std::mt19937 random_{2024};
    std::uniform_int_distribution<int> delay_us_{3000, 30000};

    int test_index_ = 0;
    float struck_at_count_ = -1;
    bool enter_struck_ = false;
    bool target_struck_ = false;
    bool hit_read_due_ = false;
    SteadyClock::time_point returned_at_{};
    bool long_wait_ = false;
    SteadyClock::time_point long_wait_start_{};
    double long_wait_cpu_start_s_ = 0;
};

class TimingClock final : public Clock {
  public:
    TimingClock(Clock& clock, FeedingKeyboard& keyboard) : clock_(clock), keyboard_(keyboard) {}

    float read() override {
        // Reads first, so the bookkeeping cannot delay the value that the game gets.
        const float reading = clock_.read();
        keyboard_.clockRead();
        return reading;
    }
    void restUntil(float earlier, double seconds) override { clock_.restUntil(earlier, seconds); }

  private:
    Clock& clock_;
    FeedingKeyboard& keyboard_;
};

}  // namespace

void benchTimedRun(SdlBackend& sdl, int test_count) {
    Platform real = sdl.platform();
    KeyFeeder feeder;
    Figures figures;
    GameState state;
    FeedingKeyboard keyboard(real.keyboard, state, feeder, figures);
    TimingClock clock(real.clock, keyboard);
    Platform platform{real.screen,    keyboard,   real.layout, clock,       real.random,
                      real.directory, real.files, real.locks,  real.waiter, real.problems};
    // This read passes through the timing clock too, but no stroke is due yet, so it records
    // nothing.
    platform.random.seed(platform.clock.read());

    // A copy, so the counts from before the tests remain for the subtraction below.
    const FramePresenter::Stats presents_before = sdl.presenter().stats();
    for (int test = 0; test < test_count; ++test) {
        ResetForNewGame(state);
        keyboard.startTest(test);
        // A single wrong key ends the benchmark here, before any figures are printed.
        if (RunTest(platform, state) != TestOutcome::Completed || state.ErrorCount != 0) {
            throw std::runtime_error("a test did not run to its end without errors");
        }
    }
    const FramePresenter::Stats& presents = sdl.presenter().stats();

    printDelays("key sent -> HitTime read", figures.hit_delays);
    printDelays("  of which poll returns -> HitTime read", figures.poll_to_read);
    std::printf("CPU while one target waits %lld s: %.2f %% of one core\n",
                static_cast<long long>(kLongWait.count()), figures.long_wait_cpu_share * 100);
    const long present_count = presents.presents - presents_before.presents;
    std::printf("presents during the tests: %ld, mean %.3f ms, longest %.3f ms\n", present_count,
                duration<double, std::milli>(presents.total - presents_before.total).count() /
                    std::max(present_count, 1L),
                duration<double, std::milli>(presents.longest).count());
}

}  // namespace sormilot::bench
