#pragma once

#include <windows.h>

#include <string>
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
    WindowsHandle(const WindowsHandle&) = delete;
    WindowsHandle& operator=(const WindowsHandle&) = delete;
    WindowsHandle(WindowsHandle&& other) noexcept
        : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    WindowsHandle& operator=(WindowsHandle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

  private:
    HANDLE handle_;
};

// The name Windows resolves the handle's file to, links followed; empty when it cannot tell,
// with GetLastError() saying why.
inline std::wstring resolvedPathOf(const WindowsHandle& handle) {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length =
        GetFinalPathNameByHandleW(handle.get(), path.data(), static_cast<DWORD>(path.size()), 0);
    if (length >= path.size()) {
        path.resize(length);
        length = GetFinalPathNameByHandleW(handle.get(), path.data(),
                                           static_cast<DWORD>(path.size()), 0);
    }
    if (length == 0 || length >= path.size()) {
        return {};
    }
    path.resize(length);
    return path;
}

}  // namespace sormilot
