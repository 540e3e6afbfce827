#include "os/windows/windows_lock_watch.h"

#include <system_error>
#include <utility>

namespace sormilot {

namespace {

// After a failed wait the caller's own try meets the failure; this long first, so that one
// that keeps failing costs no more than the tries without a watch.
constexpr DWORD kRestAfterFailure_ms = 10;

}  // namespace

std::unique_ptr<LockWatch> WindowsLockWatch::start(WindowsHandle mutex, const LockFreed& freed) {
    WindowsHandle cancel(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!mutex.valid() || !cancel.valid()) {
        return nullptr;
    }
    try {
        return std::make_unique<WindowsLockWatch>(std::move(mutex), std::move(cancel), freed);
    } catch (const std::system_error&) {
        return nullptr;
    }
}

WindowsLockWatch::WindowsLockWatch(WindowsHandle mutex, WindowsHandle cancel, LockFreed freed)
    : mutex_(std::move(mutex)),
      cancel_(std::move(cancel)),
      on_freed_(std::move(freed)),
      thread_([this] { watch(); }) {}

WindowsLockWatch::~WindowsLockWatch() {
    SetEvent(cancel_.get());
    thread_.join();
}

void WindowsLockWatch::watch() {
    // The cancel event first: a watch that is ending takes no mutex.
    const HANDLE objects[] = {cancel_.get(), mutex_.get()};
    const DWORD result = WaitForMultipleObjects(2, objects, FALSE, INFINITE);
    if (result == WAIT_OBJECT_0) {
        return;
    }
    // An abandoned mutex is taken too: its holder has died.
    if (result == WAIT_OBJECT_0 + 1 || result == WAIT_ABANDONED_0 + 1) {
        ReleaseMutex(mutex_.get());
    } else if (WaitForSingleObject(cancel_.get(), kRestAfterFailure_ms) == WAIT_OBJECT_0) {
        return;
    }
    freed_ = true;
    on_freed_();
}

}  // namespace sormilot
