#pragma once

#include <memory>

namespace sormilot {

// What the operating system is asked for on behalf of the whole process while the game runs,
// given back when this object goes.
class ProcessSetup {
  public:
    virtual ~ProcessSetup() = default;
};

// Null where the system needs asking for nothing.
std::unique_ptr<ProcessSetup> applyProcessSetup();

}  // namespace sormilot
