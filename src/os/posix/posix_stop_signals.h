#pragma once

#include <csignal>

#include "platform/stop_signals.h"

namespace sormilot {

// Catches SIGINT and SIGTERM for as long as it lives, also where the parent left them ignored
// (a game started in the background by a script), so that either one ends the game; and SIGHUP,
// the terminal closed, unless it was left ignored (nohup).
class PosixStopSignals final : public StopSignals {
  public:
    PosixStopSignals();
    ~PosixStopSignals() override;
    PosixStopSignals(const PosixStopSignals&) = delete;
    PosixStopSignals& operator=(const PosixStopSignals&) = delete;

    bool received() const override;

  private:
    struct sigaction previous_interrupt_ {};
    struct sigaction previous_terminate_ {};
    struct sigaction previous_hang_up_ {};
};

}  // namespace sormilot
