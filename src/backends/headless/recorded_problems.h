#pragma once

#include <string>
#include <vector>

#include "platform/problem_report.h"

namespace sormilot {

// Keeps every reported line for a test to read.
class RecordedProblems final : public ProblemReport {
  public:
    void report(const std::string& line) override { lines_.push_back(line); }

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
};

}  // namespace sormilot
