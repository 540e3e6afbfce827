#include "platform/process_setup.h"

#include <timeapi.h>
#include <windows.h>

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
