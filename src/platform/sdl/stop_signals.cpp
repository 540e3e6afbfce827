#include "platform/stop_signals.h"

#include <csignal>

namespace sormilot {

namespace {

// A signal handler can only leave word of the signal where the program looks for it.
volatile std::sig_atomic_t stop_received = 0;

void noteStop(int) {
    stop_received = 1;
}

}  // namespace

struct StopSignals::Previous {
    struct sigaction interrupt {};
    struct sigaction terminate {};
};

StopSignals::StopSignals() : previous_(std::make_unique<Previous>()) {
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_->interrupt);
    sigaction(SIGTERM, &action, &previous_->terminate);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &previous_->interrupt, nullptr);
    sigaction(SIGTERM, &previous_->terminate, nullptr);
}

bool StopSignals::received() {
    return stop_received != 0;
}

}  // namespace sormilot
