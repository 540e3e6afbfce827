#include "platform/process_setup.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <timeapi.h>

namespace sormilot {

namespace {

// The short sleeps of the waits last a millisecond, not a 15.6 ms tick.
constexpr UINT kTimerPeriod_ms = 1;

}  // namespace

ProcessSetup::ProcessSetup() {
    timeBeginPeriod(kTimerPeriod_ms);
}

ProcessSetup::~ProcessSetup() {
    timeEndPeriod(kTimerPeriod_ms);
}

}  // namespace sormilot
