#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "program_under_test.h"
#include "screen_capture.h"
#include "support/temp_directory.h"
#include "x_session.h"

namespace sormilot::e2e {

inline constexpr std::chrono::milliseconds kScreenTimeout{5000};

// The real sormilot binary, started in a fresh empty working directory on a session's display
// with its window found and focused. Ended by its PID when this object goes away.
class GameWindow {
  public:
    struct Options {
        std::filesystem::path binary = programUnderTest();
        // Generous: on a loaded machine a first start (under Wine above all, which starts its
        // server too) has taken more than 10 s; a window that comes is seen at once.
        std::chrono::milliseconds window_timeout{30000};
        std::vector<std::string> arguments;
        // Read the picture from the whole screen instead of the window, so that a window that
        // does not cover the screen, or draws beside itself, is seen as a fault.
        bool read_whole_screen = false;
        // Set (a value) or removed (nullopt) on top of the session's environment.
        std::map<std::string, std::optional<std::string>> environment;
        // Other than a file, errorOutput() is empty.
        ErrorStream stderr_stream = ErrorStream::File;
    };

    // Throws std::runtime_error, with what the program wrote to stderr, when no window comes.
    explicit GameWindow(XSession& session) : GameWindow(session, Options{}) {}
    GameWindow(XSession& session, const Options& options);
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow();

    ChildProcess& process() { return *process_; }
    XWindow window() const { return window_; }
    // The size at which the window, or the frame a window manager put around it, first came
    // on screen.
    std::optional<PixelSize> firstSize() const { return first_size_; }
    const std::filesystem::path& directory() const { return directory_.path(); }
    std::string errorOutput() const;
    // The bytes of a file in the working directory; empty when it does not exist.
    std::string fileContents(const std::string& name) const;

    // Null when the window cannot be read, for instance after the program has ended.
    std::unique_ptr<Screenshot> screenshot();
    std::unique_ptr<Framebuffer> capture(std::string& why_not);
    // Reads the screen until the condition holds; on timeout, fails with `what` and the text
    // grid that was last on screen.
    ::testing::AssertionResult waitUntil(std::string_view what,
                                         const std::function<bool(const Screenshot&)>& holds,
                                         std::chrono::milliseconds timeout = kScreenTimeout);
    // The code page 437 text stands at (row, col) in that colour.
    ::testing::AssertionResult waitForText(int row, int col, std::string_view text, int colour,
                                           std::chrono::milliseconds timeout = kScreenTimeout);

    // The intro is up with its last line, the credit, drawn.
    ::testing::AssertionResult waitForIntro();
    // From the intro: a key to leave it, then the name typed (not yet accepted) and on show.
    ::testing::AssertionResult typeNameAfterIntro(std::string_view ascii_name);
    // From the intro: the name typed and accepted, and the instructions left with a blank, which
    // starts the test's pause.
    ::testing::AssertionResult startTestAs(std::string_view ascii_name);
    // From the intro: the test started as above and abandoned with Esc at its first target,
    // and the results up.
    ::testing::AssertionResult abandonTestAs(std::string_view ascii_name);

    void type(std::string_view utf8_text) { session_.type(utf8_text); }
    void key(std::string_view key_names) { session_.key(key_names); }
    void requestClose() { session_.requestClose(window_); }

    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout);
    // The program has ended within the timeout with exactly this exit status.
    ::testing::AssertionResult exitsWith(int status,
                                         std::chrono::milliseconds timeout = kScreenTimeout);

  private:
    XSession& session_;
    std::filesystem::path binary_;
    TempDirectory directory_{"sormilot-e2e-cwd-"};
    TempDirectory logs_{"sormilot-e2e-log-"};
    std::unique_ptr<ChildProcess> process_;
    XWindow window_ = 0;
    bool read_whole_screen_ = false;
    std::optional<PixelSize> first_size_;
};

}  // namespace sormilot::e2e
