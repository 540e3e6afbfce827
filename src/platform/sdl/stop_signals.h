#pragma once

#include <csignal>

namespace sormilot {

// Catches SIGINT and SIGTERM for as long as it lives, also where the parent left them ignored
// (a game started in the background by a script), so that either one ends the game.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True once either signal has come.
    static bool received();

  private:
    struct sigaction previous_interrupt_ {};
    struct sigaction previous_terminate_ {};
};

}  // namespace sormilot
