// The real game where what surrounds it fails: a standard error that is closed or that nobody
// reads, a folder it cannot write, the X server gone.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game_window.h"
#include "screen/palette.h"
#include "text/cp437.h"
#include "x_session_test.h"

namespace sormilot::e2e {
namespace {

using namespace colours;
using namespace std::chrono_literals;

constexpr int kNoticeRow = 28;
constexpr int kNoticeCol = 2;

int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

using Surroundings = XSessionTest;

// Before the fix, a closed stderr let the display's connection take descriptor 2, and the
// first problem line went into it; a pipe with no reader ended the game with SIGPIPE.
TEST_F(Surroundings, AProblemLineToAClosedOrBrokenStderrLeavesTheGameGoing) {
    for (const ErrorStream stream : {ErrorStream::Closed, ErrorStream::BrokenPipe}) {
        SCOPED_TRACE(stream == ErrorStream::Closed ? "stderr closed" : "stderr a broken pipe");
        GameWindow::Options options;
        options.stderr_stream = stream;
        GameWindow game(session(), options);
        // A list that is there but cannot be read makes the problem line at the results.
        std::filesystem::create_directory(game.directory() / "sormilot.top");
        ASSERT_TRUE(game.abandonTestAs("Testaaja"));
        EXPECT_TRUE(game.waitForText(
            kNoticeRow, kNoticeCol,
            "Tiedostoa sormilot.top ei voitu lukea, joten listaa ei tallennettu."_cp437,
            kLightCyan));
        EXPECT_TRUE(
            game.waitForText(24, 2, "1. Haluan nähdä reaktioaikani tarkemmin."_cp437, kYellow));
        game.key("3 Return");
        EXPECT_TRUE(game.exitsWith(0));
    }
}

TEST_F(Surroundings, ALostDisplayEndsTheGameWithOneLineAndTheListWhole) {
    GameWindow game(session());
    ASSERT_TRUE(game.abandonTestAs("Testaaja"));
    ASSERT_TRUE(game.waitForText(23, 5, "Valitse:", kLightGreen));
    const std::string saved = game.fileContents("sormilot.top");
    ASSERT_EQ(saved.size(), 70u);

    session().endServer();

    EXPECT_TRUE(game.exitsWith(1));
    const std::string errors = game.errorOutput();
    EXPECT_EQ(lineCount(errors), 1) << errors;
    EXPECT_TRUE(errors.starts_with("sormilot: the connection to the display ")) << errors;
    EXPECT_EQ(game.fileContents("sormilot.top"), saved);
}

}  // namespace
}  // namespace sormilot::e2e
