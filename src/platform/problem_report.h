#pragma once

#include <string>

namespace sormilot {

// Where the game tells the user of a problem that does not stop it, such as a failed save.
class ProblemReport {
  public:
    virtual ~ProblemReport() = default;

    // One line, without a line end; the backend shows it as its user can see it.
    virtual void report(const std::string& line) = 0;
};

}  // namespace sormilot
