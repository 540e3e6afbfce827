/*
 * Runs PumpedDevices over a fake event pump to check when it shows a frame, how long it waits,
 * which time a clock read gives and how a stop signal ends a wait. Each test builds a Devices
 * bundle, sets keys, hooks or flags on the fakes, calls poll, read, waitFor or restUntil, and then
 * looks at the waits the pump recorded and the regions the display recorded. The pump does not
 * sleep by itself, but the steady clock is the real one, so timing checks carry tolerances.
 */
#include "backends/common/pumped_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/quit.h"
#include "screen/screen.h"
#include "support/recording_display.h"

namespace sormilot {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using support::RecordingDisplay;

// Keys that have arrived, keys that arrive during the next wait, and every wait asked of it.
class FakePump final : public EventPump {
  public:
    // Returns at once unless the hook sleeps. The timeout is recorded before the hook runs, so a
    // hook can read its own wait as `waits.back()`; keys in `arriving` are queued last, as if they
    // had come during the wait.
    void waitAtMost(milliseconds timeout) override {
        waits.push_back(timeout);
        if (during_wait) {
            during_wait();
        }
        arrived.insert(arrived.end(), arriving.begin(), arriving.end());
        arriving.clear();
    }
    std::optional<PlacedKey> takeKey() override {
        if (arrived.empty()) {
            return std::nullopt;
        }
        PlacedKey key = arrived.front();
        arrived.pop_front();
        return key;
    }
    // Stays as the test set it, whether or not a key has been taken, so a test must set it before
    // the poll it is meant for.
    std::optional<std::chrono::steady_clock::time_point> lastKeyArrival() const override {
        return arrival;
    }

    std::deque<PlacedKey> arrived;
    std::vector<PlacedKey> arriving;
    std::vector<milliseconds> waits;
    std::function<void()> during_wait;
    std::optional<std::chrono::steady_clock::time_point> arrival;
};

class FakeStopSignals final : public StopSignals {
  public:
    bool received() const override { return stop; }
    // The callback is dropped: tests set `stop` before a wait or from inside the hook, so no
    // sleeping wait has to be woken.
    void setWake(std::function<void()> /*wake*/) override {}
    bool stop = false;
};

// A fixed start far from midnight, so the differences between readings taken in these tests do not
// wrap.
class TenOClock final : public TimeOfDay {
  public:
    std::chrono::nanoseconds sinceMidnight() override { return 10h; }
};

// A backend's devices over the fake pump, with the first frame already on screen.
struct Devices {
    // The clock read presents the first picture, which goes out whole. Clearing the record then
    // leaves just the frames that the test itself causes.
    explicit Devices(double refresh_period_s) : display(refresh_period_s) {
        screen.fillBox(0, 0, 0, 0, 1);
        devices.read();
        display.shown.clear();
    }

    // Reads only the clock until a read rests, as the pause before a test does.
    void readUntilARest() {
        // The limit of one second ends the loop when no rest comes, so the caller's check fails
        // instead of hanging. If the pump has already recorded a wait, no read is made at all.
        const auto start = std::chrono::steady_clock::now();
        while (pump.waits.empty() && std::chrono::steady_clock::now() - start < 1s) {
            devices.read();
        }
    }

    // Members are built in the order declared: the presenter refers to the display and the screen,
    // and `devices` refers to the pump, presenter, signals and clock, so it has to stay last.
    Screen screen;
    RecordingDisplay display;
    FramePresenter presenter{display, screen.framebuffer()};
    FakePump pump;
    FakeStopSignals stop_signals;
    TenOClock time_of_day;
    PumpedDevices devices{pump, presenter, stop_signals, time_of_day};
};

// Long enough that no paced frame falls due during a test.
constexpr double kAnHour_s = 3600;

struct RuleCase {
    const char* name;
    // Paced presents wait this long after the last one.
    double refresh_period_s;
    std::function<void(Devices&)> act;
    bool presented;
};

// GoogleTest finds this overload by argument type and prints the name in failure messages.
void PrintTo(const RuleCase& rule, std::ostream* out) {
    *out << rule.name;
}

class PresentBeforeRead : public testing::TestWithParam<RuleCase> {};

// The frame drawn just after a present is on screen before the game sees the time or a key;
// only a poll that hands out no key may leave it for a later poll.
TEST_P(PresentBeforeRead, ShowsWhatWasDrawnWhereTheRuleAsks) {
    Devices devices(GetParam().refresh_period_s);
    devices.screen.fillBox(10, 20, 30, 40, 14);
    GetParam().act(devices);
    // One present holding one region, the box drawn above.
    const std::vector<RecordingDisplay::Regions> drawn = {{{10, 20, 30, 40}}};
    EXPECT_EQ(devices.display.shown,
              GetParam().presented ? drawn : std::vector<RecordingDisplay::Regions>{});
}

// With a period of an hour the box can appear only because the rule asks for it. The one case with
// a period of 0 shows the other way, a paced frame that is due during a poll without a key.
INSTANTIATE_TEST_SUITE_P(
    PumpedDevices, PresentBeforeRead,
    testing::Values(RuleCase{"AKeyWaiting", kAnHour_s,
                             [](Devices& d) {
                                 d.pump.arrived.push_back({"a", 30});
                                 EXPECT_EQ(d.devices.pollPlaced(), (PlacedKey{"a", 30}));
                             },
                             true},
                    RuleCase{"AKeyThatWakesTheWait", kAnHour_s,
                             [](Devices& d) {
                                 // The key is not there when the poll begins, so the poll has to
                                 // wait once and still show the frame before it returns the key.
                                 d.pump.arriving.push_back({"a", 30});
                                 EXPECT_EQ(d.devices.poll(), "a");
                                 EXPECT_EQ(d.pump.waits.size(), 1u);
                             },
                             true},
                    RuleCase{"NoKeyWithinADisplayFrame", kAnHour_s,
                             [](Devices& d) { EXPECT_EQ(d.devices.poll(), ""); }, false},
                    RuleCase{"NoKeyADisplayFrameLater", 0,
                             [](Devices& d) { EXPECT_EQ(d.devices.poll(), ""); }, true},
                    RuleCase{"AClockRead", kAnHour_s, [](Devices& d) { d.devices.read(); }, true},
                    RuleCase{"AWait", kAnHour_s, [](Devices& d) { d.devices.waitFor(10ms); },
                             true}),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

TEST(PumpedDevices, TheGrowingWaitsOfAQuietLoopEndInTimeForAFrameThatWaits) {
    // The frame falls due 200 ms after the first one. The fake waits take almost no time, so
    // twelve polls finish while it is still pending.
    Devices devices(0.2);
    devices.screen.fillBox(10, 20, 30, 40, 14);
    for (int poll = 0; poll < 12; ++poll) {
        EXPECT_EQ(devices.devices.poll(), "");
    }
    ASSERT_TRUE(devices.display.shown.empty()) << "the machine took a display frame to poll";
    const milliseconds longest =
        *std::max_element(devices.pump.waits.begin(), devices.pump.waits.end());
    // No wait may outlast the frame's remaining time, at most 200 ms. The lower bound of 160 ms
    // allows 40 ms for the polls themselves.
    EXPECT_LE(longest, 200ms);
    EXPECT_GT(longest, 160ms) << "the waits did not grow";
}

TEST(PumpedDevices, AWaitEndsWithThePumpsWaitThatAnEventWakes) {
    Devices devices(kAnHour_s);
    devices.devices.waitFor(250ms);
    // The fake wait returns early, as if an event had woken it, and waitFor does not wait again
    // for the remainder.
    EXPECT_EQ(devices.pump.waits, std::vector<milliseconds>{250ms});
}

TEST(PumpedDevices, OnlyALoopThatReadsNothingButTheClockRestsUntilTheNextHundredth) {
    Devices devices(kAnHour_s);
    devices.readUntilARest();
    ASSERT_EQ(devices.pump.waits.size(), 1u) << "reading only the clock never rested";
    EXPECT_GE(devices.pump.waits[0], 1ms);
    // The next hundredth is at most 10 ms away; the bound has a millisecond to spare.
    EXPECT_LE(devices.pump.waits[0], 11ms);

    devices.pump.arrived.push_back({"a", 30});
    EXPECT_EQ(devices.devices.poll(), "a");
    devices.devices.read();
    // Still the one wait from before: the poll found its key queued and did not wait either.
    EXPECT_EQ(devices.pump.waits.size(), 1u) << "the read after a key rested";
}

TEST(PumpedDevices, ARestUntilAMarkSleepsOnceAndEndsOnTheHundredthBeforeIt) {
    Devices devices(kAnHour_s);
    // Makes the fake wait last as long as asked, since restUntil goes by the real steady clock.
    devices.pump.during_wait = [&] { std::this_thread::sleep_for(devices.pump.waits.back()); };
    const float start = devices.devices.read();
    devices.devices.restUntil(start, 0.2);
    ASSERT_EQ(devices.pump.waits.size(), 1u);
    EXPECT_GE(devices.pump.waits[0], 170ms);
    // The rest aims at 0.19 s after `start`. That reading was cut to its hundredth, so up to 10 ms
    // may have passed already, which leaves 180 to 190 ms.
    EXPECT_LE(devices.pump.waits[0], 191ms);
    // Near 36000 a float moves in steps of about 0.004 s, so the difference can fall a little
    // short of 0.19.
    EXPECT_GE(secondsBetween(start, devices.devices.read()), 0.179) << "ended early";

    // A key wakes the wait, which then sleeps on; the key stays queued.
    devices.pump.waits.clear();
    devices.pump.arriving.push_back({"a", std::nullopt});
    devices.pump.during_wait = [&] {
        // The first wait ends after 20 ms, as if the key had woken it; the second sleeps its full
        // time.
        std::this_thread::sleep_for(devices.pump.waits.size() == 1 ? 20ms
                                                                   : devices.pump.waits.back());
    };
    const float again = devices.devices.read();
    devices.devices.restUntil(again, 0.1);
    EXPECT_EQ(devices.pump.waits.size(), 2u);
    EXPECT_GE(secondsBetween(again, devices.devices.read()), 0.079);
    EXPECT_EQ(devices.devices.poll(), "a");
}

TEST(PumpedDevices, AReadGivesWhenItsFrameWasShownOrItsKeyCameButNeverGoesBack) {
    Devices devices(0.0);
    PumpedDevices& d = devices.devices;
    const auto now = std::chrono::steady_clock::now();
    const double start_s = d.read();

    devices.screen.fillBox(0, 0, 10, 10, 9);
    devices.display.on_screen_at = now + 500ms;
    // The display reports a moment half a second ahead, so the reading jumps there although hardly
    // any real time has passed.
    EXPECT_NEAR(d.read() - start_s, 0.5, 0.03) << "when the frame reached the screen";
    EXPECT_NEAR(d.read() - start_s, 0.5, 0.03) << "a read with nothing new is not earlier";

    devices.pump.arrived.push_back({"a", std::nullopt});
    devices.pump.arrival = now + 1s;
    EXPECT_EQ(d.poll(), "a");
    EXPECT_NEAR(d.read() - start_s, 1.0, 0.03) << "when the key came";

    // A key struck before the frame it is taken after counts from that frame.
    devices.pump.arrived.push_back({"s", std::nullopt});
    devices.pump.arrival = now - 10s;
    EXPECT_EQ(d.poll(), "s");
    // The arrival ten seconds back would turn the reading back, so it stays at the 1.0 s already
    // given.
    EXPECT_NEAR(d.read() - start_s, 1.0, 0.03);
}

TEST(PumpedDevices, TheReadsUpToTheNextPollShareTheTimeOfTheKey) {
    Devices devices(0.0);
    PumpedDevices& d = devices.devices;
    const double before_s = d.read();
    devices.pump.arrived.push_back({"d", std::nullopt});
    devices.pump.arrival = std::chrono::steady_clock::now();
    EXPECT_EQ(d.poll(), "d");
    // Lets real time run on, so a read that took the present moment would be about 0.1 s late and
    // fail the bound of 0.05 below.
    std::this_thread::sleep_for(100ms);
    // The hit and the end of the test, read one after the other.
    const double hit_s = d.read();
    EXPECT_EQ(d.read(), hit_s);
    EXPECT_LT(hit_s - before_s, 0.05);
}

struct StopCase {
    const char* name;
    std::function<void(Devices&)> wait;
};

void PrintTo(const StopCase& stop, std::ostream* out) {
    *out << stop.name;
}

class StopSignal : public testing::TestWithParam<StopCase> {};

TEST_P(StopSignal, EndsTheWaitItCameInAndTheNextWaitBeforeItBegins) {
    Devices during(kAnHour_s);
    // The signal comes once the wait has begun, so one wait is recorded before the exception.
    during.pump.during_wait = [&] { during.stop_signals.stop = true; };
    EXPECT_THROW(GetParam().wait(during), QuitRequested);
    EXPECT_EQ(during.pump.waits.size(), 1u);

    Devices before(kAnHour_s);
    // Set after construction, which itself reads the clock. The empty record below shows that the
    // signal is looked at before the pump is asked to wait.
    before.stop_signals.stop = true;
    EXPECT_THROW(GetParam().wait(before), QuitRequested);
    EXPECT_TRUE(before.pump.waits.empty());
}

// Covers the four calls that can reach the pump's wait: a poll, repeated clock reads, a fixed wait
// and a rest until a mark.
INSTANTIATE_TEST_SUITE_P(
    PumpedDevices, StopSignal,
    testing::Values(StopCase{"Poll", [](Devices& d) { d.devices.poll(); }},
                    StopCase{"ClockRest", [](Devices& d) { d.readUntilARest(); }},
                    StopCase{"Wait", [](Devices& d) { d.devices.waitFor(10ms); }},
                    StopCase{"RestUntilAMark",
                             [](Devices& d) { d.devices.restUntil(d.devices.read(), 0.2); }}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

}  // namespace
}  // namespace sormilot
