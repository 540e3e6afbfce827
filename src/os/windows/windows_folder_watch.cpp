#include "os/windows/windows_folder_watch.h"

#include <system_error>
#include <utility>

namespace sormilot {

namespace {

// After a failed wait the caller's own try goes on; this long first, so that a wait that keeps
// failing costs no more than tries without a watch.
constexpr DWORD kRestAfterFailure_ms = 10;

}  // namespace

std::unique_ptr<LockWatch> WindowsFolderWatch::start(const std::filesystem::path& folder,
                                                     const LockFreed& freed) {
    // Armed here, before the caller's next try, so that no move after that try goes unseen.
    HANDLE change =
        FindFirstChangeNotificationW(folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    if (change == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    WindowsHandle cancel(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (cancel.valid()) {
        try {
            return std::make_unique<WindowsFolderWatch>(change, std::move(cancel), freed);
        } catch (const std::system_error&) {
        }
    }
    FindCloseChangeNotification(change);
    return nullptr;
}

WindowsFolderWatch::WindowsFolderWatch(HANDLE change, WindowsHandle cancel, LockFreed freed)
    : change_(change),
      cancel_(std::move(cancel)),
      on_freed_(std::move(freed)),
      thread_([this] { watch(); }) {}

WindowsFolderWatch::~WindowsFolderWatch() {
    SetEvent(cancel_.get());
    thread_.join();
    FindCloseChangeNotification(change_);
}

void WindowsFolderWatch::watch() {
    const HANDLE objects[] = {cancel_.get(), change_};
    const DWORD result = WaitForMultipleObjects(2, objects, FALSE, INFINITE);
    if (result == WAIT_OBJECT_0) {
        return;
    }
    if (result != WAIT_OBJECT_0 + 1 &&
        WaitForSingleObject(cancel_.get(), kRestAfterFailure_ms) == WAIT_OBJECT_0) {
        return;
    }
    freed_ = true;
    on_freed_();
}

}  // namespace sormilot
