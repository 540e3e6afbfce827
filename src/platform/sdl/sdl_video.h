#pragma once

#include <stdexcept>
#include <string>

namespace sormilot {

// No display could be opened: the program cannot run.
class DisplayError : public std::runtime_error {
  public:
    explicit DisplayError(const std::string& what) : std::runtime_error(what) {}
};

// SDL's video and event services for the life of the program. Refuses the drivers that
// would run without a visible window.
class SdlVideo {
  public:
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

}  // namespace sormilot
