#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/directory_locks.h"
#include "platform/file_system.h"
#include "platform/problem_report.h"
#include "platform/stop_signals.h"
#include "platform/time_of_day.h"

namespace sormilot {

// What the game takes from the operating system itself. Each OS folder defines
// makeOsServices() and catchStopSignals(), each in a file of its own so that a backend can take
// one from a folder and the other from its own; the build links one of each.
struct OsServices {
    std::unique_ptr<FileSystem> files;
    std::unique_ptr<DirectoryLocks> locks;
    std::unique_ptr<TimeOfDay> time_of_day;
};

OsServices makeOsServices();

// Catches the stop signals from now until the object is destroyed.
std::unique_ptr<StopSignals> catchStopSignals();

// Where a backend without a place of its own for them sends the problem reports: the
// standard error stream, or a log file where a program has none.
std::unique_ptr<ProblemReport> makeProblemReport();

// Says why the program cannot go on (it could not start, or an error nobody expected), where
// the user will see it; the program ends right after. Where the player reads it in a window of
// its own (Windows without a console), `preface` comes before it, in the player's language
// and in UTF-8.
void reportFatalProblem(const std::string& line, std::string_view preface = {});

// Shows the answer to --help or --version: on standard output, or where a program started
// without one is seen.
void showOptionAnswer(const std::string& text);

}  // namespace sormilot
