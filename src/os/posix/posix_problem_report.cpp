/*
 * Writes a fatal problem to stderr behind the program's name, and an option's answer to stdout as
 * given, with no newline added.
 */
#include <cstdio>

#include "os/common/stderr_problem_report.h"
#include "platform/os_services.h"

namespace sormilot {

std::unique_ptr<ProblemReport> makeProblemReport() {
    return std::make_unique<StderrProblemReport>();
}

void reportFatalProblem(const std::string& line, std::string_view /*preface*/) {
    std::fprintf(stderr, "sormilot: %s\n", line.c_str());
}

void showOptionAnswer(const std::string& text) {
    std::fputs(text.c_str(), stdout);
}

}  // namespace sormilot
