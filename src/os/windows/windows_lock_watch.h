#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "os/windows/windows_handle.h"
#include "platform/directory_locks.h"

namespace sormilot {

// Waits on a thread of its own for a mutex that another holds: it takes the mutex, lets go of
// it at once on that same thread, as a mutex must be, then calls `freed`. Destroying it sets the
// thread's cancel event, which ends the wait, and joins the thread.
class WindowsLockWatch final : public LockWatch {
  public:
    // nullptr where the mutex is not valid or no event or thread can be made: the caller then
    // tries again after a rest.
    static std::unique_ptr<LockWatch> start(WindowsHandle mutex, const LockFreed& freed);

    // Throws std::system_error where no thread can be started.
    WindowsLockWatch(WindowsHandle mutex, WindowsHandle cancel, LockFreed freed);
    ~WindowsLockWatch() override;
    WindowsLockWatch(const WindowsLockWatch&) = delete;
    WindowsLockWatch& operator=(const WindowsLockWatch&) = delete;

    bool freed() const override { return freed_; }

  private:
    void watch();

    WindowsHandle mutex_;
    WindowsHandle cancel_;
    LockFreed on_freed_;
    std::atomic<bool> freed_{false};
    std::thread thread_;
};

}  // namespace sormilot
