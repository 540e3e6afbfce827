#include "platform/process_setup.h"

namespace sormilot {

// A POSIX system gives a sleeping process its fine timers without asking.
std::unique_ptr<ProcessSetup> applyProcessSetup() {
    return nullptr;
}

}  // namespace sormilot
