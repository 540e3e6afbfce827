#include "os/windows/windows_directory_locks.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <iterator>
#include <string>

#include "os/common/released_lock.h"
#include "os/common/system_error.h"
#include "os/windows/wide_text.h"
#include "os/windows/windows_folder_watch.h"
#include "os/windows/windows_handle.h"

namespace sormilot {

namespace {

[[noreturn]] void fail(const char* action, const std::filesystem::path& directory, DWORD error) {
    throwFileError(action, utf8Text(directory.wstring()),
                   SystemError{SystemError::Kind::Other, windowsErrorText(error)});
}

// The folder's one true name, upper-cased as Windows compares file names.
std::wstring finalPathOf(const std::filesystem::path& directory) {
    const WindowsHandle handle(CreateFileW(directory.c_str(), FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                           nullptr));
    if (!handle.valid()) {
        fail("open", directory, GetLastError());
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle.get(), &information)) {
        fail("open", directory, GetLastError());
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        fail("lock", directory, ERROR_DIRECTORY);
    }
    std::wstring path = resolvedPathOf(handle);
    if (path.empty()) {
        fail("lock", directory, GetLastError());
    }
    CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    return path;
}

// A mutex name has no backslashes and a bounded length: a hash of the path stands for it.
std::wstring mutexName(const std::wstring& final_path) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const wchar_t unit : final_path) {
        hash = (hash ^ static_cast<std::uint16_t>(unit)) * 1099511628211ULL;
    }
    wchar_t name[64];
    std::swprintf(name, std::size(name), L"Local\\sormilot-%016llx",
                  static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

std::unique_ptr<HeldLock> WindowsDirectoryLocks::tryLock(const std::filesystem::path& directory) {
    const std::wstring name = mutexName(finalPathOf(directory));
    WindowsHandle mutex(CreateMutexW(nullptr, FALSE, name.c_str()));
    if (!mutex.valid()) {
        fail("lock", directory, GetLastError());
    }
    switch (WaitForSingleObject(mutex.get(), 0)) {
        // An abandoned mutex is ours to take: its holder has died.
        case WAIT_OBJECT_0:
        case WAIT_ABANDONED:
            return heldUntilDestroyed([held = std::move(mutex)] { ReleaseMutex(held.get()); });
        case WAIT_TIMEOUT:
            return nullptr;
        default:
            fail("lock", directory, GetLastError());
    }
}

// The holder of the mutex then lets go of the list's lock file, moving it aside.
std::unique_ptr<LockWatch> WindowsDirectoryLocks::watch(const std::filesystem::path& directory,
                                                        const LockFreed& freed) {
    return WindowsFolderWatch::start(directory, freed);
}

}  // namespace sormilot
