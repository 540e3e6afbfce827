#pragma once

#include <functional>

#include "platform/stop_signals.h"

namespace sormilot {

// Catches Ctrl+C, Ctrl+Break and the closing of the console for as long as it lives, also where
// the parent started the program with Ctrl+C ignored. The window's close button comes through
// the window itself. The console calls the handler on a thread of its own, which calls the
// wake.
class WindowsStopSignals final : public StopSignals {
  public:
    WindowsStopSignals();
    ~WindowsStopSignals() override;
    WindowsStopSignals(const WindowsStopSignals&) = delete;
    WindowsStopSignals& operator=(const WindowsStopSignals&) = delete;

    bool received() const override;
    void setWake(std::function<void()> wake) override;
};

}  // namespace sormilot
