#include "os/posix/posix_lock_watch.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

namespace sormilot {

namespace {

// The signal only has to cut the blocking call short.
void interrupt(int /*signal*/) {}

// Takes the record lock, blocking, and lets go of it.
int recordLock(int fd) {
#ifdef F_OFD_SETLKW
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = kRecordLockByte;
    range.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLKW, &range) != 0) {
        return -1;
    }
    range.l_type = F_UNLCK;
    return ::fcntl(fd, F_OFD_SETLK, &range);
#else
    (void)fd;
    errno = ENOSYS;
    return -1;
#endif
}

int folderLock(int fd) {
    if (::flock(fd, LOCK_EX) != 0) {
        return -1;
    }
    return ::flock(fd, LOCK_UN);
}

}  // namespace

PosixLockWatch::PosixLockWatch(Kind kind, std::vector<int> descriptors, LockFreed freed)
    : kind_(kind), descriptors_(std::move(descriptors)), on_freed_(std::move(freed)) {
    struct sigaction action {};
    action.sa_handler = interrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the blocking call must return.
    sigaction(SIGURG, &action, &previous_);
    try {
        thread_ = std::thread([this] { watch(); });
    } catch (const std::system_error&) {
        sigaction(SIGURG, &previous_, nullptr);
        for (const int fd : descriptors_) {
            ::close(fd);
        }
        throw;
    }
}

std::unique_ptr<LockWatch> PosixLockWatch::start(Kind kind, std::vector<int> descriptors,
                                                 const LockFreed& freed) {
#ifdef SORMILOT_THREADS
    try {
        return std::make_unique<PosixLockWatch>(kind, std::move(descriptors), freed);
    } catch (const std::system_error&) {
        return nullptr;
    }
#else
    // A build without threads (the page's) rests between tries instead.
    (void)kind;
    (void)freed;
    for (const int fd : descriptors) {
        ::close(fd);
    }
    return nullptr;
#endif
}

PosixLockWatch::~PosixLockWatch() {
    std::unique_lock lock(mutex_);
    cancelled_ = true;
    // A signal that comes just before the thread blocks is lost, so it is sent until the thread
    // has ended; almost always the first one ends it.
    while (!ended_flag_) {
#ifdef SORMILOT_THREADS
        ::pthread_kill(thread_.native_handle(), SIGURG);
#endif
        ended_.wait_for(lock, std::chrono::milliseconds{1}, [this] { return ended_flag_; });
    }
    lock.unlock();
    thread_.join();
    sigaction(SIGURG, &previous_, nullptr);
    for (const int fd : descriptors_) {
        ::close(fd);
    }
}

bool PosixLockWatch::freed() const {
    const std::lock_guard lock(mutex_);
    return freed_;
}

bool PosixLockWatch::cancelled() const {
    const std::lock_guard lock(mutex_);
    return cancelled_;
}

void PosixLockWatch::watch() {
    bool all_free = true;
    for (const int fd : descriptors_) {
        if (!waitUntilFree(fd)) {
            all_free = false;
            break;
        }
    }
    {
        const std::lock_guard lock(mutex_);
        // A watch that failed for another reason than its end also sends word: the caller's
        // own try then meets the failure.
        freed_ = all_free || !cancelled_;
        ended_flag_ = true;
    }
    ended_.notify_all();
    if (freed()) {
        on_freed_();
    }
}

bool PosixLockWatch::waitUntilFree(int fd) {
    for (;;) {
        if (cancelled()) {
            return false;
        }
        if ((kind_ == Kind::Folder ? folderLock(fd) : recordLock(fd)) == 0) {
            return true;
        }
        // A stop signal cuts the call short too: the watch goes on until the caller ends it.
        if (errno != EINTR) {
            return false;
        }
    }
}

}  // namespace sormilot
