#pragma once

namespace sormilot {

// Word from the operating system that the program must end (a terminal's Ctrl+C, a shutdown),
// caught for as long as the object lives.
class StopSignals {
  public:
    virtual ~StopSignals() = default;

    // True once a stop has been asked for.
    virtual bool received() const = 0;
};

}  // namespace sormilot
