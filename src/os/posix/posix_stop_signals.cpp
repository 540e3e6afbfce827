#include "os/posix/posix_stop_signals.h"

#include "platform/os_services.h"

namespace sormilot {

namespace {

// A signal handler can only leave word of the signal where the program looks for it.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
volatile std::sig_atomic_t stop_received = 0;

void noteStop(int /*signal*/) {
    stop_received = 1;
}

}  // namespace

PosixStopSignals::PosixStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_interrupt_);
    sigaction(SIGTERM, &action, &previous_terminate_);
    sigaction(SIGHUP, &action, &previous_hang_up_);
    // A game started under nohup was asked to outlive its terminal.
    if (previous_hang_up_.sa_handler == SIG_IGN) {
        sigaction(SIGHUP, &previous_hang_up_, nullptr);
    }
}

PosixStopSignals::~PosixStopSignals() {
    sigaction(SIGINT, &previous_interrupt_, nullptr);
    sigaction(SIGTERM, &previous_terminate_, nullptr);
    sigaction(SIGHUP, &previous_hang_up_, nullptr);
}

bool PosixStopSignals::received() const {
    return stop_received != 0;
}

std::unique_ptr<StopSignals> catchStopSignals() {
    return std::make_unique<PosixStopSignals>();
}

}  // namespace sormilot
