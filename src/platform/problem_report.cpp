/*
 * Writes each problem to standard error as one line with a fixed prefix.
 */
#include "platform/problem_report.h"

#include <iostream>

namespace sormilot {

void reportProblem(std::string_view line) {
    std::cerr << "sormilot: " << line << '\n';
}

void reportStartupFailure(std::string_view line) {
    reportProblem(line);
}

}  // namespace sormilot
