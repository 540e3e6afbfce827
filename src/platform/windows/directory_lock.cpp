#include "platform/directory_lock.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/text_file.h"
#include "platform/windows/wide_text.h"

namespace sormilot {

namespace {

[[noreturn]] void fail(const char* action, const std::filesystem::path& directory, DWORD error) {
    throw FileError(FileError::Reason::Io, std::string("cannot ") + action + " " +
                                               utf8Text(directory.wstring()) + ": " +
                                               windowsErrorText(error));
}

// The folder's one true name: every path that leads to it, by any case, link or drive
// letter, gives the same text.
std::wstring finalPathOf(const std::filesystem::path& directory) {
    const HANDLE handle = CreateFileW(directory.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        fail("open", directory, GetLastError());
    }
    BY_HANDLE_FILE_INFORMATION information{};
    std::wstring final_path(MAX_PATH, L'\0');
    DWORD length = 0;
    DWORD error = ERROR_SUCCESS;
    if (!GetFileInformationByHandle(handle, &information)) {
        error = GetLastError();
    } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error = ERROR_DIRECTORY;
    } else {
        length = GetFinalPathNameByHandleW(handle, final_path.data(),
                                           static_cast<DWORD>(final_path.size()), 0);
        if (length >= final_path.size()) {
            final_path.resize(length);
            length = GetFinalPathNameByHandleW(handle, final_path.data(),
                                               static_cast<DWORD>(final_path.size()), 0);
        }
        error = length == 0 ? GetLastError() : ERROR_SUCCESS;
    }
    CloseHandle(handle);
    if (error != ERROR_SUCCESS) {
        fail("lock", directory, error);
    }
    final_path.resize(length);
    // Windows' own upper-casing, as its file names compare.
    CharUpperBuffW(final_path.data(), static_cast<DWORD>(final_path.size()));
    return final_path;
}

// A mutex name has no backslashes and a bounded length: a hash of the path stands for it.
std::wstring mutexName(const std::wstring& final_path) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t unit : final_path) {
        hash = (hash ^ static_cast<std::uint16_t>(unit)) * 1099511628211ull;
    }
    wchar_t name[64];
    std::swprintf(name, std::size(name), L"Local\\sormilot-%016llx",
                  static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

// A named mutex leaves no file in the player's folder and works where the folder is
// read-only; Windows hands it over at once when its holder dies.
DirectoryLock::DirectoryLock(const std::filesystem::path& directory) {
    const std::wstring name = mutexName(finalPathOf(directory));
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        fail("lock", directory, GetLastError());
    }
    const DWORD result = WaitForSingleObject(mutex, INFINITE);
    // An abandoned mutex is ours: its holder died, and the save it was making was atomic.
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) {
        const DWORD error = result == WAIT_FAILED ? GetLastError() : ERROR_TIMEOUT;
        CloseHandle(mutex);
        fail("lock", directory, error);
    }
    mutex_ = mutex;
}

// Released on the thread that took it, as a mutex must be.
DirectoryLock::~DirectoryLock() {
    ReleaseMutex(static_cast<HANDLE>(mutex_));
    CloseHandle(static_cast<HANDLE>(mutex_));
}

}  // namespace sormilot
