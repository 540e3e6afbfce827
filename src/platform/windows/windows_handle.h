/*
 * Owns one Windows handle and closes it at the end of its life; a move passes it on.
 */
#pragma once

#include <windows.h>

#include <utility>

namespace sormilot {

// Closes the handle when it goes out of scope.
class WindowsHandle {
  public:
    explicit WindowsHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~WindowsHandle() {
        if (valid()) {
            CloseHandle(handle_);
        }
    }
    WindowsHandle(WindowsHandle&& other) noexcept
        : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    // The old handle goes to `other`, which closes it when it is destroyed.
    WindowsHandle& operator=(WindowsHandle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }

    HANDLE get() const { return handle_; }
    // CreateFileW fails with INVALID_HANDLE_VALUE, many other calls with null.
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

  private:
    HANDLE handle_;
};

}  // namespace sormilot
