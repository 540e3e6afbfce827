/*
 * Runs small programs through runToExitStatus and checks the status it returns and the lines it
 * passes to the callback. A plain return keeps its own number and a requested quit gives 0. The
 * other exceptions in the table give 1 and one line, worded by whether it is a DisplayError, a
 * std::exception or a value with no message.
 */
#include "flow/exit_status.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "platform/quit.h"

namespace sormilot {
namespace {

TEST(ExitStatus, EveryEndGivesAStatusAndEveryFailureOneLine) {
    struct Case {
        const char* name;
        std::function<int()> program;
        int status;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Played", [] { return 0; }, 0, {}},
        {"Misused", [] { return 2; }, 2, {}},
        {"Quit", []() -> int { throw QuitRequested{}; }, 0, {}},
        {"NoDisplay", []() -> int { throw DisplayError("no display"); }, 1, {"no display"}},
        {"Unexpected",
         []() -> int { throw std::runtime_error("the disk is gone"); },
         1,
         {"unexpected error: the disk is gone"}},
        {"OutOfMemory",
         []() -> int { throw std::bad_alloc(); },
         1,
         {"unexpected error: std::bad_alloc"}},
        {"NoExceptionAtAll", []() -> int { throw 42; }, 1, {"unexpected error of an unknown kind"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so a line reported by one program cannot count for the next.
        std::vector<std::string> lines;
        EXPECT_EQ(
            runToExitStatus(c.program, [&](const std::string& line) { lines.push_back(line); }),
            c.status);
        EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
}  // namespace sormilot
