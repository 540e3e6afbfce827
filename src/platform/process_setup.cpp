#include "platform/process_setup.h"

namespace sormilot {

// A POSIX system gives a sleeping process its fine timers without asking.
ProcessSetup::ProcessSetup() = default;
ProcessSetup::~ProcessSetup() = default;

}  // namespace sormilot
