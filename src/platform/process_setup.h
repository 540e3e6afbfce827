#pragma once

#include <memory>

namespace sormilot {

// What the operating system is asked for on behalf of the whole process while the game runs,
// given back when this object goes.
class ProcessSetup {
  public:
    virtual ~ProcessSetup() = default;
};

// Called first of all, before any file or display is opened. Null where nothing is to be given
// back.
std::unique_ptr<ProcessSetup> applyProcessSetup();

}  // namespace sormilot
