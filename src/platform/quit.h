#pragma once

#include <stdexcept>
#include <string>

namespace sormilot {

// Thrown by a backend when the user closes the window or the process is told to stop;
// main() catches it and ends the program with status 0.
struct QuitRequested {};

// No display could be opened: the program cannot run. main() reports it and ends with status 1.
class DisplayError : public std::runtime_error {
  public:
    explicit DisplayError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace sormilot
