/*
 * Turns stop signals into a flag to poll and a call of the wake on an ordinary thread. noteStop()
 * sets the flag and writes a byte into the pipe; watch() blocks on reading it and calls the wake
 * under wake_mutex_. The flag and the handler's pipe end are global, so two objects alive at once
 * would share them.
 */
#include "os/posix/posix_stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/os_services.h"

namespace sormilot {

namespace {

// A signal handler can only leave word of the signal where the program looks for it.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
volatile std::sig_atomic_t stop_received = 0;
// Where the handler writes its byte for the watching thread; -1 while none watches.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<int> wake_pipe{-1};

void noteStop(int /*signal*/) {
    stop_received = 1;
    // write() may change errno, which the code that the signal interrupted may be about to read.
    const int saved_errno = errno;
    const int pipe = wake_pipe.load();
    if (pipe >= 0) {
        const char byte = 's';
        // A full pipe already holds a wake-up.
        [[maybe_unused]] const ssize_t written = write(pipe, &byte, 1);
    }
    errno = saved_errno;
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
    if (watcher_.joinable()) {
        wake_pipe = -1;
        {
            const std::lock_guard lock(wake_mutex_);
            stopping_ = true;
        }
        // The byte only ends the blocking read; stopping_, set before it, ends the loop. In a full
        // pipe the bytes already there wake the thread.
        const char byte = 'q';
        [[maybe_unused]] const ssize_t written = write(pipe_write_, &byte, 1);
        watcher_.join();
        close(pipe_read_);
        close(pipe_write_);
    }
}

// Stays true after the first signal: nothing resets the flag, not even a new object.
bool PosixStopSignals::received() const {
    return stop_received != 0;
}

void PosixStopSignals::setWake(std::function<void()> wake) {
    // A later wake only replaces the one before, and an empty one silences it but leaves the
    // thread running.
    const bool first = !watcher_.joinable() && wake;
    {
        const std::lock_guard lock(wake_mutex_);
        wake_ = std::move(wake);
    }
    if (first) {
        startWatching();
    }
}

void PosixStopSignals::startWatching() {
    int ends[2];
    if (pipe(ends) != 0) {
        throw std::system_error(errno, std::generic_category(), "the pipe of the stop signals");
    }
    pipe_read_ = ends[0];
    pipe_write_ = ends[1];
    for (const int end : ends) {
        fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    // Only the write end: the handler must not block on a full pipe, while the thread has to sleep
    // in read().
    fcntl(pipe_write_, F_SETFL, O_NONBLOCK);
    watcher_ = std::thread([this] { watch(); });
    wake_pipe = pipe_write_;
}

void PosixStopSignals::watch() {
    for (;;) {
        char byte = 0;
        const ssize_t got = read(pipe_read_, &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Held while the wake runs, so setWake() returns only after a running wake has ended, and
        // a wake must not call setWake() itself.
        const std::lock_guard lock(wake_mutex_);
        if (got <= 0 || stopping_) {
            return;
        }
        if (wake_) {
            wake_();
        }
    }
}

std::unique_ptr<StopSignals> catchStopSignals() {
    return std::make_unique<PosixStopSignals>();
}

}  // namespace sormilot
