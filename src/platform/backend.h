#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/window_mode.h"

namespace sormilot {

// The machine the game runs on, as main() sees it: the services of one backend, alive for as
// long as this object is.
class Backend {
  public:
    virtual ~Backend() = default;

    virtual Platform platform() = 0;
};

// The backend this program is built with; each backend folder defines it once. A backend
// without windows of its own may ignore the window mode. Throws DisplayError when the game
// cannot be shown.
std::unique_ptr<Backend> makeBackend(WindowMode window_mode);

}  // namespace sormilot
