#include "os/windows/windows_lock_watch.h"

#include <system_error>
#include <utility>

namespace sormilot {

WindowsLockWatch::WindowsLockWatch(WindowsHandle mutex, LockFreed freed)
    : mutex_(std::move(mutex)),
      cancel_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      on_freed_(std::move(freed)) {
    if (!mutex_.valid() || !cancel_.valid()) {
        markFreed();
        return;
    }
    try {
        thread_ = std::thread([this] { watch(); });
    } catch (const std::system_error&) {
        markFreed();
    }
}

WindowsLockWatch::~WindowsLockWatch() {
    if (thread_.joinable()) {
        SetEvent(cancel_.get());
        thread_.join();
    }
}

void WindowsLockWatch::markFreed() {
    freed_ = true;
    on_freed_();
}

void WindowsLockWatch::watch() {
    // The cancel event first: a watch that is ending takes no mutex.
    const HANDLE objects[] = {cancel_.get(), mutex_.get()};
    const DWORD result = WaitForMultipleObjects(2, objects, FALSE, INFINITE);
    if (result == WAIT_OBJECT_0) {
        return;
    }
    // An abandoned mutex is taken too: its holder has died. A failed wait also sends word, so
    // that the caller's own try meets the failure.
    if (result == WAIT_OBJECT_0 + 1 || result == WAIT_ABANDONED_0 + 1) {
        ReleaseMutex(mutex_.get());
    }
    markFreed();
}

}  // namespace sormilot
