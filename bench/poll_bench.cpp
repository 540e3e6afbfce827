/*
 * Measures the backend through its Platform: first present times from the presenter's own
 * counters, then processor use while polling and while only reading the clock, and last the delay
 * from a fed key to its return. The order matters, since the window is left to settle first and
 * the screen is cleared before the idle figures. A separate loop prints the bytes of typed keys
 * until Esc.
 */
#include "poll_bench.h"

#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game/key_wait.h"
#include "key_feeder.h"
#include "latency_summary.h"
#include "process_cpu.h"

namespace sormilot::bench {

namespace {

using std::chrono::duration;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Keeps polling for the time given with no key struck; gives the share of one core used.
double idlePollCpuShare(Keyboard& keyboard, SteadyClock::duration length) {
    // Both readings cover the whole process, so work in its other threads counts too. For example,
    // 0.05 s of processor time over 10 s gives 0.005, shown as 0.50 %.
    const double cpu_before = processCpu_s();
    const auto start = SteadyClock::now();
    while (SteadyClock::now() - start < length) {
        keyboard.poll();
    }
    const double wall_s = duration<double>(SteadyClock::now() - start).count();
    return (processCpu_s() - cpu_before) / wall_s;
}

// Reads only the clock for the time given, as the pause before a test does.
double clockOnlyCpuShare(Clock& clock, SteadyClock::duration length) {
    const double cpu_before = processCpu_s();
    const auto start = SteadyClock::now();
    while (SteadyClock::now() - start < length) {
        clock.read();
    }
    const double wall_s = duration<double>(SteadyClock::now() - start).count();
    return (processCpu_s() - cpu_before) / wall_s;
}

std::vector<nanoseconds> pollDelays(Keyboard& keyboard, KeyFeeder& feeder, int key_count) {
    const unsigned key_a = feeder.keyCodeOf(XK_a);
    // The fixed seed repeats the same run of delays, 2 to 20 ms, each time.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay_us(2000, 20000);
    std::vector<nanoseconds> delays;
    for (int i = 0; i < key_count; ++i) {
        feeder.strikeAfter(key_a, microseconds(delay_us(random)));
        const KeyText key = waitForKey(keyboard);
        // Taken before sentAt(), which may block on the feeder's thread; the other order would add
        // that wait to the delay.
        const auto seen = SteadyClock::now();
        const auto sent = feeder.sentAt();
        // Any other key would be paired with the wrong strike time, so the run ends.
        if (key != "a") {
            std::fprintf(stderr, "expected the key a, got %zu bytes\n", key.size());
            std::exit(1);
        }
        delays.push_back(seen - sent);
    }
    return delays;
}

// Presents `count` frames that each change what `draw` changes, timing each present.
template <typename Draw>
void printPresentCost(const char* what, Platform& platform, const FramePresenter& presenter,
                      int count, Draw draw) {
    const FramePresenter::Stats before = presenter.stats();
    for (int i = 0; i < count; ++i) {
        draw(platform.screen, i);
        platform.clock.read();
    }
    const FramePresenter::Stats& after = presenter.stats();
    const long presents = after.presents - before.presents;
    // Only this run's presents count: 400 ms more over 200 more presents gives 2 ms. The lower
    // bound of 1 avoids a division by zero when nothing was presented. The longest time is not
    // taken as a difference, so it may come from an earlier run.
    const double mean_ms =
        duration<double, std::milli>(after.total - before.total).count() / std::max(presents, 1L);
    std::printf("present, %s: %ld presents, mean %.3f ms, longest so far %.3f ms\n", what, presents,
                mean_ms, duration<double, std::milli>(after.longest).count());
}

}  // namespace

void benchPolling(SdlBackend& sdl, int key_count) {
    Platform platform = sdl.platform();
    platform.screen.setColour(10);
    platform.screen.moveTo(1, 1);
    platform.screen.print("Odottaa n\x84pp\x84int\x84...", LineEnd::Yes);
    platform.clock.read();

    KeyFeeder feeder;
    idlePollCpuShare(platform.keyboard, milliseconds(500));  // the window settles

    printPresentCost("a 60 x 60 box", platform, sdl.presenter(), 200, [](Screen& screen, int i) {
        screen.fillBox(200, 200, 259, 259, i % 2 == 0 ? 14 : 0);
    });
    // Colours run from 1 to 15 and round again, so two frames in a row never match: i = 14 gives
    // 15, i = 15 gives 1.
    printPresentCost("the whole picture", platform, sdl.presenter(), 200,
                     [](Screen& screen, int i) { screen.fillBox(0, 0, 639, 479, 1 + i % 15); });
    platform.screen.clear();
    platform.clock.read();

    const double cpu_share = idlePollCpuShare(platform.keyboard, std::chrono::seconds(10));
    std::printf("CPU while polling 10 s with no key: %.2f %% of one core\n", cpu_share * 100);
    const double clock_share = clockOnlyCpuShare(platform.clock, std::chrono::seconds(5));
    std::printf("CPU while only reading the clock 5 s: %.2f %% of one core\n", clock_share * 100);
    printDelays("key sent -> poll returns it", pollDelays(platform.keyboard, feeder, key_count));
}

void echoKeys(SdlBackend& sdl) {
    Platform platform = sdl.platform();
    KeyText key;
    while (key != KeyText(1, keys::kEsc)) {
        key = waitForKey(platform.keyboard);
        for (char byte : key) {
            // Without the cast, a byte such as 0x84 would print as ffffff84 where char is signed.
            std::printf("%02x ", static_cast<unsigned char>(byte));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
}

}  // namespace sormilot::bench
