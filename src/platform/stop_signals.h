#pragma once

#include <memory>

namespace sormilot {

// Catches the requests to stop for as long as it lives, so that any of them ends the game:
// SIGINT and SIGTERM, also where the parent left them ignored (a game started in the
// background by a script); on Windows Ctrl+C, Ctrl+Break and the closing of a console.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True once a request has come.
    static bool received();

  private:
    // What was in place before, put back at the end.
    struct Previous;
    std::unique_ptr<Previous> previous_;
};

}  // namespace sormilot
