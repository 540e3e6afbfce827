// The real game where what surrounds it fails: a standard error that is closed or that nobody
// reads, a folder it cannot write, the X server gone.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "game_window.h"
#include "program_under_test.h"
#include "screen/palette.h"
#include "support/missing_tool.h"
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

// A folder that the game cannot write, whoever runs the test: without write permission for an
// ordinary user, and immutable for root, whom no permission stops.
class UnwritableFolder {
  public:
    explicit UnwritableFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        if (geteuid() != 0) {
            made_ = chmod(folder_.c_str(), 0555) == 0;
        } else {
            made_ = setImmutable(true);
        }
        if (!made_) {
            why_not_ = folder_.string() + " cannot be made unwritable: " + std::strerror(errno);
        }
    }
    ~UnwritableFolder() {
        if (made_ && geteuid() != 0) {
            chmod(folder_.c_str(), 0755);
        } else if (made_) {
            setImmutable(false);
        }
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    bool made() const { return made_; }
    const std::string& whyNot() const { return why_not_; }

  private:
    bool setImmutable(bool immutable) const {
        const int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        bool set = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (set) {
            flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            set = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        const int error = errno;
        if (fd >= 0) {
            close(fd);
        }
        errno = error;
        return set;
    }

    std::filesystem::path folder_;
    bool made_ = false;
    std::string why_not_;
};

// The Wine prefix the program runs in: the test's own, or the caller's.
std::filesystem::path winePrefixOf(const std::filesystem::path& program) {
    const auto environment = environmentFor(program);
    if (const auto given = environment.find("WINEPREFIX");
        given != environment.end() && given->second) {
        return *given->second;
    }
    if (const char* prefix = std::getenv("WINEPREFIX")) {
        return prefix;
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : "") / ".wine";
}

// Where a Windows program's %LOCALAPPDATA%\sormilot\sormilot.log lies in its Wine prefix;
// empty where the prefix has no user folder.
std::filesystem::path usersWindowsLog(const std::filesystem::path& program) {
    const std::filesystem::path users = winePrefixOf(program) / "drive_c" / "users";
    std::error_code error;
    for (const auto& user : std::filesystem::directory_iterator(users, error)) {
        const std::filesystem::path local = user.path() / "AppData" / "Local";
        if (user.path().filename() != "Public" && std::filesystem::is_directory(local)) {
            return local / "sormilot" / "sormilot.log";
        }
    }
    return {};
}

// A Windows program as Explorer starts it, with no standard handles at all, through the helper
// of the Windows tests beside it. (A Unix stderr closed under Wine is not the same: Wine hands
// the program a handle all the same.)
GameWindow::Options startedFromExplorer(const std::filesystem::path& program) {
    std::string windows_path = "Z:" + program.string();
    std::replace(windows_path.begin(), windows_path.end(), '/', '\\');
    GameWindow::Options options;
    options.binary = program.parent_path() / "tests" / "sormilot_windows_child.exe";
    options.arguments = {"bare", windows_path, "--windowed"};
    return options;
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

// Unzipped where the player may not write (under Program Files, say) and started from the
// desktop: the list cannot be saved, the player reads so on the screen, and the line goes to
// stderr or, where a Windows program has none, to a log where it can be written.
TEST_F(Surroundings, AFolderTheGameCannotWriteIsToldOnTheScreenAndTheLineKept) {
    const std::filesystem::path program = programUnderTest();
    const bool windows = runsUnderWine(program);
    GameWindow game(session(), windows ? startedFromExplorer(program) : GameWindow::Options{});
    const UnwritableFolder folder(game.directory());
    if (!folder.made()) {
        SORMILOT_MISSING_TOOL(folder.whyNot());
    }
    const std::filesystem::path users_log = windows ? usersWindowsLog(program) : "";
    if (windows) {
        ASSERT_FALSE(users_log.empty()) << "no user folder in the Wine prefix";
        std::filesystem::remove(users_log);
    }

    ASSERT_TRUE(game.abandonTestAs("Testaaja"));
    EXPECT_TRUE(game.waitForText(kNoticeRow, kNoticeCol,
                                 "Listaa ei voitu tallentaa tiedostoon sormilot.top."_cp437,
                                 kLightCyan));
    game.key("3 Return");
    EXPECT_TRUE(game.exitsWith(0));

    const std::string lines = windows ? readWholeFile(users_log) : game.errorOutput();
    EXPECT_EQ(lineCount(lines), 1) << lines;
    EXPECT_NE(lines.find("sormilot: the top-ten list was not saved"), std::string::npos) << lines;
    EXPECT_TRUE(std::filesystem::is_empty(game.directory()));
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
