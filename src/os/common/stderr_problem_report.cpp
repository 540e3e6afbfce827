/*
 * Writes each problem as one prefixed line and flushes it at once.
 */
#include "os/common/stderr_problem_report.h"

#include <iostream>

namespace sormilot {

void StderrProblemReport::report(const std::string& line) {
    std::cerr << "sormilot: " << line << std::endl;
}

}  // namespace sormilot
