#include <windows.h>
// After windows.h, whose types it uses.
#include <timeapi.h>

#include "platform/process_setup.h"

namespace sormilot {

namespace {

// The short sleeps of the waits last a millisecond, not a 15.6 ms tick.
class TimerPeriod final : public ProcessSetup {
  public:
    TimerPeriod() { timeBeginPeriod(kPeriod_ms); }
    ~TimerPeriod() override { timeEndPeriod(kPeriod_ms); }
    TimerPeriod(const TimerPeriod&) = delete;
    TimerPeriod& operator=(const TimerPeriod&) = delete;

  private:
    static constexpr UINT kPeriod_ms = 1;
};

}  // namespace

std::unique_ptr<ProcessSetup> applyProcessSetup() {
    return std::make_unique<TimerPeriod>();
}

}  // namespace sormilot
