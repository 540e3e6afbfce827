#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "os/windows/windows_handle.h"
#include "platform/directory_locks.h"

namespace sormilot {

// Watches a folder, on a thread of its own, for a file made, removed or renamed there: a holder
// of the list's locks moves its lock file aside as it lets go, on this PC or, through the file
// server, on another. It takes no lock, so it cannot stand in anyone's way, but it only hints:
// a holder that dies moves nothing, and the list's own lock, where the list keeps its place,
// goes a moment after the move. So the caller sleeps on it a bounded time. Destroying it sets
// the thread's cancel event and joins the thread.
class WindowsFolderWatch final : public LockWatch {
  public:
    // How long the caller sleeps on the watch at most before it tries again.
    static constexpr std::chrono::milliseconds kRecheck{250};

    // nullptr where the folder cannot be watched or no event or thread can be made: the caller
    // then tries again after a rest.
    static std::unique_ptr<LockWatch> start(const std::filesystem::path& folder,
                                            const LockFreed& freed);

    // Throws std::system_error where no thread can be started.
    WindowsFolderWatch(HANDLE change, WindowsHandle cancel, LockFreed freed);
    ~WindowsFolderWatch() override;
    WindowsFolderWatch(const WindowsFolderWatch&) = delete;
    WindowsFolderWatch& operator=(const WindowsFolderWatch&) = delete;

    bool freed() const override { return freed_; }
    std::optional<std::chrono::milliseconds> recheckAfter() const override { return kRecheck; }

  private:
    void watch();

    HANDLE change_;  // closed by FindCloseChangeNotification, not CloseHandle
    WindowsHandle cancel_;
    LockFreed on_freed_;
    std::atomic<bool> freed_{false};
    std::thread thread_;
};

}  // namespace sormilot
