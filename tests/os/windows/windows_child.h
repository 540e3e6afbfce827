#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sormilot {

// The helper program beside the test program, run as a process of its own.
class WindowsChild {
  public:
    // Starts the helper with these arguments; `with_std_handles` false starts it as the
    // desktop starts a GUI program, with no stdin, stdout or stderr.
    explicit WindowsChild(const std::vector<std::wstring>& arguments, bool with_std_handles = true);
    ~WindowsChild();
    WindowsChild(const WindowsChild&) = delete;
    WindowsChild& operator=(const WindowsChild&) = delete;

    bool started() const { return process_ != nullptr; }
    // Why CreateProcess refused, when it did: its GetLastError code.
    DWORD startError() const { return start_error_; }
    // The exit code once it has ended within the time, else nothing.
    std::optional<DWORD> waitFor(std::chrono::milliseconds timeout);
    // Ends it at once, as the task manager or a power cut would.
    void kill();

  private:
    HANDLE process_ = nullptr;
    DWORD start_error_ = ERROR_SUCCESS;
};

// Waits until `path` exists; false when the time ran out first.
bool waitForFile(const std::filesystem::path& path, std::chrono::milliseconds timeout);

}  // namespace sormilot
