#pragma once

#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/stop_signals.h"

namespace sormilot {

// Catches SIGINT and SIGTERM for as long as it lives, also where the parent left them ignored
// (a game started in the background by a script), so that either one ends the game; and SIGHUP,
// the terminal closed, unless it was left ignored (nohup).
//
// A handler may do next to nothing, so it writes a byte into a pipe; a thread that reads the
// pipe calls the wake, started with the first wake that is set.
class PosixStopSignals final : public StopSignals {
  public:
    PosixStopSignals();
    ~PosixStopSignals() override;
    PosixStopSignals(const PosixStopSignals&) = delete;
    PosixStopSignals& operator=(const PosixStopSignals&) = delete;

    bool received() const override;
    void setWake(std::function<void()> wake) override;

  private:
    void startWatching();
    void watch();

    struct sigaction previous_interrupt_ {};
    struct sigaction previous_terminate_ {};
    struct sigaction previous_hang_up_ {};
    int pipe_read_ = -1;
    int pipe_write_ = -1;
    std::thread watcher_;
    std::mutex wake_mutex_;
    std::function<void()> wake_;
    bool stopping_ = false;
};

}  // namespace sormilot
