#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "game_window.h"
#include "support/temp_directory.h"
#include "x_session_test.h"

namespace sormilot::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kPromptly = 3000ms;

using RealWindow = XSessionTest;

TEST_F(RealWindow, CloseButtonEndsTheProgramWithStatusZero) {
    GameWindow game(session());
    ASSERT_TRUE(game.typeNameAfterIntro("Matti"));
    // A window manager closes a window by this request, which the window has to announce.
    EXPECT_TRUE(session().acceptsCloseRequests(game.window()));
    game.requestClose();
    EXPECT_TRUE(game.exitsWith(0, kPromptly));
}

TEST_F(RealWindow, AltEnterSwitchesTheWindowWithoutReachingTheGame) {
    GameWindow game(session());
    ASSERT_TRUE(game.typeNameAfterIntro("Matti"));
    // Were that Enter passed on, the name entry would end and the instructions show.
    for (const char* more : {"x", "y"}) {
        game.key("alt+Return");
        game.type(more);
        ASSERT_TRUE(game.waitUntil("the name entry to go on", [&](const Screenshot& screen) {
            return screen.grid().line(4).ends_with(more + std::string("_"));
        }));
    }
    const auto screen = game.screenshot();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->grid().line(4), "    Mattixy_");
    EXPECT_EQ(screen->grid().line(6), "");
}

// SIGHUP is the terminal the game was started from, closed.
TEST_F(RealWindow, TerminationSignalsEndTheProgramWithStatusZero) {
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        GameWindow game(session());
        ASSERT_TRUE(game.waitForIntro());
        game.process().sendSignal(signal_number);
        EXPECT_TRUE(game.exitsWith(0, kPromptly)) << strsignal(signal_number);
    }
}

TEST_F(RealWindow, WaitingAtTheIntroCostsLittleProcessorTime) {
    GameWindow game(session());
    ASSERT_TRUE(game.waitForIntro());
    const double start_s = cpuSeconds(game.process().pid());
    const auto measured = 3s;
    std::this_thread::sleep_for(measured);
    const double used_s = cpuSeconds(game.process().pid()) - start_s;
    // A loop that polls without ever resting would take the whole core.
    EXPECT_LT(used_s / std::chrono::duration<double>(measured).count(), 0.10)
        << used_s << " s of processor time in " << measured.count() << " s";
}

TEST(NoDisplay, ProgramSaysSoAndFailsInsteadOfRunningUnseen) {
    TempDirectory directory("sormilot-e2e-cwd-");
    ProcessOptions options;
    options.argv = commandFor(programUnderTest());
    options.working_directory = directory.path();
    options.environment = environmentFor(programUnderTest());
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        options.environment[name] = std::nullopt;
    }
    options.stderr_path = directory.path() / "stderr";
    const ExitStatus status = runToEnd(options, 10s);
    waitForHelpersOf(programUnderTest());
    EXPECT_EQ(status.kind, ExitStatus::Kind::Exited) << status.describe();
    EXPECT_NE(status.code, 0);
    // Libraries may add lines of their own; the program's own reason must be there.
    EXPECT_FALSE(readWholeFile(options.stderr_path).empty());
}

}  // namespace
}  // namespace sormilot::e2e
