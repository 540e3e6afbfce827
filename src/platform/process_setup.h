#pragma once

namespace sormilot {

// What the operating system is asked for on behalf of the whole process while the game runs.
class ProcessSetup {
  public:
    ProcessSetup();
    ~ProcessSetup();
    ProcessSetup(const ProcessSetup&) = delete;
    ProcessSetup& operator=(const ProcessSetup&) = delete;
};

}  // namespace sormilot
