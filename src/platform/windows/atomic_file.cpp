#include "platform/atomic_file.h"

#include <io.h>
#include <windows.h>

#include <string>
#include <system_error>
#include <thread>

#include "platform/text_file.h"
#include "platform/windows/wide_text.h"

namespace sormilot {

namespace {

// A virus scanner or an indexer holds a fresh file open for a moment; the save waits that out.
constexpr int kReplaceAttempts = 10;
constexpr std::chrono::milliseconds kReplaceRetry{50};

// Wide throughout: another file in the folder may have a name the ANSI code page cannot hold.
std::wstring temporaryPrefix(const std::filesystem::path& target) {
    return target.filename().wstring() + L".tmp-";
}

std::filesystem::path directoryOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

[[noreturn]] void failWithLastError(const char* action, const std::filesystem::path& path) {
    const DWORD error = GetLastError();
    throw FileError(FileError::Reason::Io, std::string("cannot ") + action + " " +
                                               utf8Text(path.wstring()) + ": " +
                                               windowsErrorText(error));
}

bool heldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

// Write-through stands in for the directory flush that Windows cannot do.
bool moveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        if (attempt == kReplaceAttempts || !heldByAnother(GetLastError())) {
            return false;
        }
        std::this_thread::sleep_for(kReplaceRetry);
    }
}

}  // namespace

AtomicReplace::AtomicReplace(std::filesystem::path target) : target_(std::move(target)) {
    const std::wstring prefix =
        temporaryPrefix(target_) + std::to_wstring(GetCurrentProcessId()) + L"-";
    // A temporary of a killed process with the same id may still lie there; take the next name.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporary_ = directoryOf(target_) / (prefix + std::to_wstring(attempt));
        // Shared for everything, as the caller writes it through a handle of its own.
        const HANDLE handle = CreateFileW(temporary_.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
            if (fd_ < 0) {
                CloseHandle(handle);
                DeleteFileW(temporary_.c_str());
                failWithLastError("create", temporary_);
            }
        } else if (GetLastError() != ERROR_FILE_EXISTS || attempt >= 1000) {
            failWithLastError("create", temporary_);
        }
    }
}

AtomicReplace::~AtomicReplace() {
    if (fd_ >= 0) {
        _close(fd_);
    }
    if (!committed_) {
        DeleteFileW(temporary_.c_str());
    }
}

void AtomicReplace::commit() {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    if (!FlushFileBuffers(handle)) {
        failWithLastError("flush", temporary_);
    }
    // Windows refuses to rename a file that is still open.
    _close(fd_);
    fd_ = -1;
    if (!moveOver(temporary_, target_)) {
        failWithLastError("replace", target_);
    }
    committed_ = true;
}

void removeLeftoverTemporaries(const std::filesystem::path& target) {
    const std::wstring prefix = temporaryPrefix(target);
    std::error_code error;
    std::filesystem::directory_iterator entry(directoryOf(target), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (entry->path().filename().wstring().starts_with(prefix)) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

}  // namespace sormilot
