/*
 * Takes a directory's lock through the page and watches for its release. The held lock and the
 * watch carry no state of their own: owning the object stands for what the page holds, and
 * destroying it gives that up.
 */
#include "backends/web/web_directory_locks.h"

#include "backends/web/web_page.h"
#include "text/file_error.h"

namespace sormilot {

namespace {

class WebHeldLock final : public HeldLock {
  public:
    WebHeldLock() = default;
    // The call names no directory, so nothing here tells two held locks apart.
    ~WebHeldLock() override { sormilot_unlock_directory(); }
    WebHeldLock(const WebHeldLock&) = delete;
    WebHeldLock& operator=(const WebHeldLock&) = delete;
};

// The page ends the game's wait itself once the lock was let go: it cannot call back into the
// game while the game sleeps.
class WebLockWatch final : public LockWatch {
  public:
    WebLockWatch() = default;
    ~WebLockWatch() override { sormilot_end_directory_lock_watch(); }
    WebLockWatch(const WebLockWatch&) = delete;
    WebLockWatch& operator=(const WebLockWatch&) = delete;

    bool freed() const override { return sormilot_directory_lock_freed() != 0; }
};

}  // namespace

std::unique_ptr<HeldLock> WebDirectoryLocks::tryLock(const std::filesystem::path& directory) {
    switch (sormilot_try_lock_directory(directory.c_str())) {
        case kSormilotLocked:
            return std::make_unique<WebHeldLock>();
        // Null is the ordinary answer for a lock held elsewhere; a failure throws instead, so that
        // a caller does not take it for a busy lock.
        case kSormilotLockBusy:
            return nullptr;
        default:
            throw FileError(FileError::Reason::Io,
                            "cannot lock " + directory.string() +
                                ": the browser gave no lock or could not read its storage");
    }
}

std::unique_ptr<LockWatch> WebDirectoryLocks::watch(const std::filesystem::path& /*directory*/,
                                                    const LockFreed& /*freed*/) {
    // Null when the page starts no watch. The callback is never called, so the caller learns of
    // the release by asking freed().
    if (sormilot_watch_directory_lock() == 0) {
        return nullptr;
    }
    return std::make_unique<WebLockWatch>();
}

}  // namespace sormilot
