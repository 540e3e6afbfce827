/*
 * Raises real stop signals in the test process and checks that PosixStopSignals answers each with
 * a call of the wake on another thread. Wakes gathers the calling thread ids under a mutex, and
 * the test waits on its condition variable, since the call arrives asynchronously.
 */
#include "os/posix/posix_stop_signals.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

namespace sormilot {
namespace {

using namespace std::chrono_literals;

// The threads that the wake was called on, as a waiting test sees them.
struct Wakes {
    void note() {
        const std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
        changed.notify_all();
    }
    // The predicate tests the stored count, so a wake that came before the wait still counts.
    // After 5 seconds without enough wakes it returns false.
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 5s, [&] { return threads.size() >= count; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::thread::id> threads;
};

bool ignored(int signal_number) {
    // With a null new action, sigaction only reads the current one and changes nothing.
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

TEST(PosixStopSignals, EachStopCallsTheWakeFromAThreadOfItsOwn) {
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        if (signal_number == SIGHUP && ignored(SIGHUP)) {
            continue;  // under nohup the game leaves it ignored, as asked
        }
        // Declared before signals, and so destroyed after it, because the wake holds a reference
        // to this object.
        Wakes wakes;
        PosixStopSignals signals;
        signals.setWake([&] { wakes.note(); });
        std::raise(signal_number);
        ASSERT_TRUE(wakes.waitFor(1)) << "the stop did not call the wake";
        // std::raise runs a handler on the calling thread, so a wake called straight from the
        // handler would record this thread's id and fail here.
        EXPECT_NE(wakes.threads[0], std::this_thread::get_id());
        EXPECT_TRUE(signals.received());

        std::raise(signal_number);
        EXPECT_TRUE(wakes.waitFor(2)) << "a second stop did not call the wake";
        // Detaches the lambda before the locals it refers to go out of scope.
        signals.setWake({});
    }
}

}  // namespace
}  // namespace sormilot
