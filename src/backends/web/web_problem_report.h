#pragma once

#include <string>

#include "platform/problem_report.h"

namespace sormilot {

// A problem is shown in a line below the picture and written to the console.
class WebProblemReport final : public ProblemReport {
  public:
    void report(const std::string& line) override;
};

}  // namespace sormilot
