#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/directory_locks.h"

namespace sormilot {

// The byte that the record lock of a list covers lies past the end of any list, so that the lock
// never stands in the way of reading or writing where a system makes such locks binding.
inline constexpr off_t kRecordLockByte = 0x7fffffff;

// Waits on a thread of its own for each lock in turn to be free: it takes the lock, blocking,
// and lets go of it at once, then calls `freed`. Destroying it interrupts the blocking call with
// SIGURG, which is ignored unless a handler is set, so that a stray one harms nobody.
class PosixLockWatch final : public LockWatch {
  public:
    enum class Kind {
        Folder,  // flock() on an open folder
        Record,  // the record lock of an open file description on the file's lock byte
    };

    // Takes over the descriptors, and closes them when it ends; nullptr where no thread can be
    // started, the descriptors closed.
    static std::unique_ptr<LockWatch> start(Kind kind, std::vector<int> descriptors,
                                            const LockFreed& freed);

    // Throws std::system_error where no thread can be started.
    PosixLockWatch(Kind kind, std::vector<int> descriptors, LockFreed freed);
    ~PosixLockWatch() override;
    PosixLockWatch(const PosixLockWatch&) = delete;
    PosixLockWatch& operator=(const PosixLockWatch&) = delete;

    bool freed() const override;

  private:
    void watch();
    // Takes the lock of `fd`, blocking, and lets go of it: false where the wait was cut short.
    bool waitUntilFree(int fd);
    bool cancelled() const;

    Kind kind_;
    std::vector<int> descriptors_;
    LockFreed on_freed_;
    struct sigaction previous_ {};
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool cancelled_ = false;
    bool freed_ = false;
    bool ended_flag_ = false;
    std::thread thread_;
};

}  // namespace sormilot
