#include <string>

#include "game_window.h"
#include "program_under_test.h"
#include "x_session_test.h"

namespace sormilot::e2e {
namespace {

constexpr PixelSize kFullHd{1920, 1080};

struct Desktop {
    const char* name;
    PixelSize screen;
    bool window_manager;
};

// Bare X servers (a kiosk, `xinit sormilot`) and with a window manager. At 1920 x 1080 the
// picture stands at scale 2, at 1366 x 768 at scale 1 with a wide margin.
constexpr Desktop kDesktops[] = {
    {"1920x1080, no window manager", kFullHd, false},
    {"1920x1080, openbox", kFullHd, true},
    {"1366x768, no window manager", {1366, 768}, false},
    {"1366x768, openbox", {1366, 768}, true},
};

// Each test starts its own X servers, one per desktop.
class ScreenSize : public XSessionTest {
  protected:
    void SetUp() override {}
};

TEST_F(ScreenSize, FullScreenCoversTheScreenFromTheFirstFrame) {
    for (const Desktop& desktop : kDesktops) {
        SCOPED_TRACE(desktop.name);
        startSession({desktop.screen, desktop.window_manager});
        if (IsSkipped()) {
            return;
        }
        GameWindow::Options options;
        options.read_whole_screen = true;
        GameWindow game(session(), options);
        // Made at its final size, not a window that is then resized.
        EXPECT_EQ(game.firstSize(), std::optional(desktop.screen));
        // Read from the screen, which shows the picture scaled and centred only where the
        // window covers it and draws where it stands.
        ASSERT_TRUE(game.waitForIntro());
        EXPECT_EQ(session().windowSize(game.window()), desktop.screen);
        // Under Wine with a window manager, a full-screen request that comes while the window
        // is still leaving full screen is lost (3 runs in 12): the X window keeps Wine's fixed
        // windowed size, while the program draws at every size it is told of.
        if (runsUnderWine(programUnderTest()) && desktop.window_manager) {
            continue;
        }
        // Into a window and back: full screen again, by the window manager or by itself.
        game.key("alt+Return");
        ASSERT_TRUE(game.waitUntil("the window to leave full screen", [&](const Screenshot&) {
            return session().windowSize(game.window()).height < desktop.screen.height;
        }));
        game.key("alt+Return");
        ASSERT_TRUE(game.waitUntil("full screen again", [&](const Screenshot& screen) {
            return session().windowSize(game.window()) == desktop.screen &&
                   screen.reads(28, 65, "by: ronko", 10);
        }));
        ASSERT_TRUE(game.typeNameAfterIntro("Matti"));
    }
}

TEST_F(ScreenSize, WindowRedrawsAtOnceAtEachNewSize) {
    for (const Desktop& desktop : {kDesktops[0], kDesktops[1]}) {
        SCOPED_TRACE(desktop.name);
        startSession({desktop.screen, desktop.window_manager});
        if (IsSkipped()) {
            return;
        }
        GameWindow::Options options;
        options.arguments = {"--windowed"};
        GameWindow game(session(), options);
        const PixelSize windowed = session().windowSize(game.window());
        EXPECT_LT(windowed.height, kFullHd.height);
        ASSERT_TRUE(game.waitForIntro());
        // Scale 1 with a margin, then scale 2 with a margin; the intro waits for a key all along,
        // so only the resize can make it draw again.
        for (const PixelSize size : {PixelSize{700, 500}, PixelSize{1300, 1000}}) {
            session().resize(game.window(), size);
            ASSERT_TRUE(game.waitUntil("the window at its new size", [&](const Screenshot&) {
                return session().windowSize(game.window()) == size;
            }));
            EXPECT_TRUE(game.waitForIntro()) << size;
        }
    }
}

}  // namespace
}  // namespace sormilot::e2e
