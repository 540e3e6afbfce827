/*
 * Starts the program on an X session, finds its window and drives it with keys, judging progress
 * by what the screen shows. The constructor returns only once the window is found and focused, so
 * the other methods can rely on both. Nearly all waiting goes through waitUntil, which captures
 * the picture repeatedly until a condition holds. The scripted steps build on one another, from
 * the intro to the typed name, the started test and the abandoned test, and each hands back the
 * first failure it meets.
 */
#include "game_window.h"

#include <stdexcept>
#include <thread>

#include "keyboard_probe.h"
#include "screen/palette.h"
#include "text/cp437.h"

namespace sormilot::e2e {

namespace {

using namespace std::chrono_literals;

constexpr auto kPollInterval = 10ms;

}  // namespace

GameWindow::GameWindow(XSession& session, const Options& options)
    : session_(session), binary_(options.binary), read_whole_screen_(options.read_whole_screen) {
    ProcessOptions start;
    start.argv = commandFor(binary_);
    start.argv.insert(start.argv.end(), options.arguments.begin(), options.arguments.end());
    start.working_directory = directory_.path();
    start.environment = session.environment();
    // Later layers overwrite earlier ones by name: the session's environment first, then what the
    // binary needs, then the test's own options. A nullopt counts as a value here, so a later
    // layer can also remove a variable.
    for (const auto& layer : {environmentFor(binary_), options.environment}) {
        for (const auto& [name, value] : layer) {
            start.environment[name] = value;
        }
    }
    start.stdout_path = logs_.path() / "stdout";
    start.stderr_path = logs_.path() / "stderr";
    start.stderr_stream = options.stderr_stream;
    // Watching has to begin before the program starts, or the window could be mapped before anyone
    // recorded its first size.
    session.watchMappedSizes();
    process_ = std::make_unique<ChildProcess>(start);

    const auto deadline = std::chrono::steady_clock::now() + options.window_timeout;
    while (true) {
        // The window is looked for before the exit and the deadline are checked, so one that has
        // just appeared still counts in the last round.
        if (const auto found = session.findWindow("sormilot")) {
            window_ = *found;
            first_size_ = session.sizeWhenMapped(window_);
            break;
        }
        // A zero timeout only asks for the status. A program that fails at startup is thus
        // reported at once, not after the whole window timeout.
        if (const auto status = process_->waitForExit(0ms)) {
            throw std::runtime_error("sormilot ended (" + status->describe() +
                                     ") before its window appeared; stderr: " + errorOutput());
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("no window titled sormilot appeared; " +
                                     session.describeWindows() + "; stderr: " + errorOutput());
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    session.focus(window_);
}

// Both calls run before the members are destroyed, so the working and log directories still exist
// while the program and its helpers end.
GameWindow::~GameWindow() {
    process_->stop();
    waitForHelpersOf(binary_);
}

std::string GameWindow::errorOutput() const {
    return readWholeFile(logs_.path() / "stderr");
}

std::string GameWindow::fileContents(const std::string& name) const {
    return readWholeFile(directory_.path() / name);
}

std::unique_ptr<Framebuffer> GameWindow::capture(std::string& why_not) {
    return read_whole_screen_ ? session_.captureScreen(why_not)
                              : session_.capture(window_, why_not);
}

std::unique_ptr<Screenshot> GameWindow::screenshot() {
    std::string why_not;
    auto pixels = capture(why_not);
    if (!pixels) {
        return nullptr;
    }
    return std::make_unique<Screenshot>(std::move(pixels));
}

::testing::AssertionResult GameWindow::waitUntil(
    std::string_view what, const std::function<bool(const Screenshot&)>& holds,
    std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_ptr<Screenshot> last;
    std::string why_not;
    while (true) {
        // Cleared each round, so the failure message gives the reason of the last attempt only,
        // while `last` keeps the newest picture that could be read.
        why_not.clear();
        auto pixels = capture(why_not);
        const bool captured = pixels != nullptr;
        if (captured) {
            last = std::make_unique<Screenshot>(std::move(pixels));
            // The condition is tried before the deadline is checked, so it gets at least one
            // attempt even with a timeout of zero.
            if (holds(*last)) {
                return ::testing::AssertionSuccess();
            }
        }
        // A window that has gone with its program will not show anything more.
        const bool program_ended = !captured && process_->waitForExit(0ms);
        if (program_ended || std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    auto failure = ::testing::AssertionFailure();
    failure << "waited " << timeout.count() << " ms for " << what << ", but ";
    if (!why_not.empty()) {
        failure << "the window could not be read (" << why_not << "); ";
    }
    if (last) {
        failure << "the screen last showed:\n" << last->describe();
    }
    if (const auto status = process_->waitForExit(0ms)) {
        failure << "\nsormilot has ended: " << status->describe();
    }
    const std::string errors = errorOutput();
    if (!errors.empty()) {
        failure << "\nsormilot's stderr: " << errors;
    }
    return failure;
}

::testing::AssertionResult GameWindow::waitForText(int row, int col, std::string_view text,
                                                   int colour, std::chrono::milliseconds timeout) {
    const std::string what = "\"" + utf8(text) + "\" at row " + std::to_string(row) + ", column " +
                             std::to_string(col) + " in colour " + std::to_string(colour);
    return waitUntil(
        what, [&](const Screenshot& screen) { return screen.reads(row, col, text, colour); },
        timeout);
}

::testing::AssertionResult GameWindow::waitForIntro() {
    return waitForText(28, 65, "by: ronko", 10);
}

::testing::AssertionResult GameWindow::typeNameAfterIntro(std::string_view ascii_name) {
    if (auto intro = waitForIntro(); !intro) {
        return intro;
    }
    key("Return");
    type(ascii_name);
    // The text starts at column 5 and each byte takes one cell, hence the ASCII name: "Aika" fills
    // columns 5 to 8 and the cursor stands at column 9.
    const int cursor_col = 5 + static_cast<int>(ascii_name.size());
    return waitUntil(
        "the name " + std::string(ascii_name) + " typed", [&](const Screenshot& screen) {
            // Requiring the cursor right after the name also rules out further characters typed
            // behind it.
            return screen.reads(4, 5, ascii_name, 14) && screen.reads(4, cursor_col, "_", 12);
        });
}

::testing::AssertionResult GameWindow::startTestAs(std::string_view ascii_name) {
    if (auto named = typeNameAfterIntro(ascii_name); !named) {
        return named;
    }
    key("Return");
    if (auto instructions = waitForText(6, 1, "Hyvä."_cp437, colours::kLightGreen); !instructions) {
        return instructions;
    }
    // Success is returned without waiting for the blank to take effect, so the caller must wait
    // for the first target itself.
    key("space");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GameWindow::abandonTestAs(std::string_view ascii_name) {
    if (auto started = startTestAs(ascii_name); !started) {
        return started;
    }
    if (auto target = waitUntil(
            "the first target",
            [](const Screenshot& screen) { return ringedHomeKey(screen.pixels()).has_value(); });
        !target) {
        return target;
    }
    // Sent only once a target is ringed and before any home key is struck, which is why the
    // results must show 0 keystrokes.
    key("Escape");
    return waitForText(7, 4, "Näppäilyjä yhteensä  0 "_cp437, colours::kLightGreen);
}

std::optional<ExitStatus> GameWindow::waitForExit(std::chrono::milliseconds timeout) {
    return process_->waitForExit(timeout);
}

::testing::AssertionResult GameWindow::exitsWith(int status, std::chrono::milliseconds timeout) {
    const auto ended = process_->waitForExit(timeout);
    if (!ended) {
        return ::testing::AssertionFailure()
               << "sormilot still runs after " << timeout.count() << " ms";
    }
    if (!ended->exitedWith(status)) {
        return ::testing::AssertionFailure()
               << "sormilot ended with " << ended->describe() << ", not exit status " << status
               << "; stderr: " << errorOutput();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace sormilot::e2e
