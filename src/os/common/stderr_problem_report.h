#pragma once

#include "platform/problem_report.h"

namespace sormilot {

// Reports on the standard error stream, where a terminal or a desktop's log shows it.
class StderrProblemReport final : public ProblemReport {
  public:
    void report(const std::string& line) override;
};

}  // namespace sormilot
