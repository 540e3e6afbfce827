#pragma once

#include <atomic>
#include <thread>

#include "os/windows/windows_handle.h"
#include "platform/directory_locks.h"

namespace sormilot {

// Waits on a thread of its own for a mutex that another holds: it takes the mutex, lets go of
// it at once on that same thread, as a mutex must be, then calls `freed`. Destroying it sets the
// thread's cancel event, which ends the wait, and joins the thread.
class WindowsLockWatch final : public LockWatch {
  public:
    // Where the mutex is not valid or no thread or event can be made, the watch is freed at once
    // and `freed` called: the caller's own try then meets whatever is wrong.
    WindowsLockWatch(WindowsHandle mutex, LockFreed freed);
    ~WindowsLockWatch() override;
    WindowsLockWatch(const WindowsLockWatch&) = delete;
    WindowsLockWatch& operator=(const WindowsLockWatch&) = delete;

    bool freed() const override { return freed_; }

  private:
    void watch();
    void markFreed();

    WindowsHandle mutex_;
    WindowsHandle cancel_;
    LockFreed on_freed_;
    std::atomic<bool> freed_{false};
    std::thread thread_;
};

}  // namespace sormilot
