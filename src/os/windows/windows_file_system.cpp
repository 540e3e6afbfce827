#include "os/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "os/windows/wide_text.h"
#include "os/windows/windows_handle.h"

namespace sormilot {

namespace {

using Kind = SystemError::Kind;

// A virus scanner or an indexer holds a fresh file open for a moment; the save waits that out.
constexpr int kMoveAttempts = 10;
constexpr std::chrono::milliseconds kMoveRetry{50};
// Every other program may read, write, rename or remove a file while we hold it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// One call of ReadFile or WriteFile moves at most this much.
constexpr DWORD kChunk_bytes = 1 << 20;

SystemError windowsError(DWORD error) {
    Kind kind = Kind::Other;
    if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ||
        error == ERROR_NOT_SUPPORTED) {
        kind = Kind::Refused;
    } else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        kind = Kind::Missing;
    } else if (error == ERROR_FILE_EXISTS) {
        kind = Kind::Exists;
    }
    return SystemError{kind, windowsErrorText(error)};
}

SystemError lastError() {
    return windowsError(GetLastError());
}

// Nothing where the call was `done`, else the error it left.
Failure unlessDone(bool done) {
    return done ? Failure() : lastError();
}

// A file of the disk, not a console, a pipe or a device.
bool isDiskFile(HANDLE handle) {
    return GetFileType(handle) == FILE_TYPE_DISK;
}

bool heldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

class WindowsReadableFile final : public ReadableFile {
  public:
    WindowsReadableFile(WindowsHandle handle, std::filesystem::path file)
        : handle_(std::move(handle)), file_(std::move(file)) {}

    std::size_t read(std::span<std::uint8_t> buffer) override {
        DWORD count = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), kChunk_bytes));
        if (!ReadFile(handle_.get(), buffer.data(), wanted, &count, nullptr)) {
            throwFileError("read", utf8Text(file_.wstring()), lastError());
        }
        return count;
    }

  private:
    WindowsHandle handle_;
    std::filesystem::path file_;
};

class WindowsWritableFile final : public WritableFile {
  public:
    explicit WindowsWritableFile(WindowsHandle handle) : handle_(std::move(handle)) {}

    Failure write(std::string_view bytes) override {
        while (!bytes.empty()) {
            DWORD written = 0;
            const auto chunk =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kChunk_bytes));
            if (!WriteFile(handle_.get(), bytes.data(), chunk, &written, nullptr) || written == 0) {
                const DWORD error = GetLastError();
                return windowsError(written == 0 && error == ERROR_SUCCESS ? ERROR_DISK_FULL
                                                                           : error);
            }
            bytes.remove_prefix(written);
        }
        return std::nullopt;
    }
    Failure endAt(std::uint64_t size) override {
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(size);
        return unlessDone(SetFilePointerEx(handle_.get(), end, nullptr, FILE_BEGIN) &&
                          SetEndOfFile(handle_.get()));
    }
    Failure flush() override { return unlessDone(FlushFileBuffers(handle_.get())); }
    // The new file keeps the permissions its folder passes on; nothing is taken from the old.
    void takeModeOf(const std::filesystem::path& /*model*/) override {}

  private:
    WindowsHandle handle_;
};

Opened opened(WindowsHandle handle) {
    if (!handle.valid()) {
        return Opened{nullptr, lastError()};
    }
    return Opened{std::make_unique<WindowsWritableFile>(std::move(handle)), {}};
}

}  // namespace

std::unique_ptr<ReadableFile> WindowsFileSystem::openForReading(const std::filesystem::path& file) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        throwFileError("open", nameOf(file), lastError());
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throwFileError("open", nameOf(file), notRegular());
    }
    WindowsHandle handle(CreateFileW(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!handle.valid()) {
        throwFileError("open", nameOf(file), lastError());
    }
    if (!isDiskFile(handle.get())) {
        throwFileError("open", nameOf(file), notRegular());
    }
    return std::make_unique<WindowsReadableFile>(std::move(handle), file);
}

// The end of the chain of links, or the file itself where it does not exist yet.
std::filesystem::path WindowsFileSystem::linkTarget(const std::filesystem::path& file) {
    const WindowsHandle handle(CreateFileW(file.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) {
        return file;
    }
    const std::wstring path = resolvedPathOf(handle);
    return path.empty() ? file : std::filesystem::path(path);
}

ReplacingFileSystem::Presence WindowsFileSystem::presenceOf(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return Presence::Missing;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Presence::Other : Presence::Regular;
}

Opened WindowsFileSystem::createNew(const std::filesystem::path& path) {
    return opened(WindowsHandle(CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

Opened WindowsFileSystem::openInPlace(const std::filesystem::path& path, Presence presence) {
    const DWORD disposition = presence == Presence::Missing ? CREATE_NEW : OPEN_EXISTING;
    WindowsHandle handle(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.valid() && !isDiskFile(handle.get())) {
        return Opened{nullptr, notRegular()};
    }
    return opened(std::move(handle));
}

Failure WindowsFileSystem::moveOver(const std::filesystem::path& from,
                                    const std::filesystem::path& to) {
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return std::nullopt;
        }
        const DWORD error = GetLastError();
        if (attempt == kMoveAttempts || !heldByAnother(error)) {
            return windowsError(error);
        }
        std::this_thread::sleep_for(kMoveRetry);
    }
}

// Windows flushes no folder: each move was written through instead.
void WindowsFileSystem::flushDirectory(const std::filesystem::path& /*directory*/) {}

// Not every Windows file system has hard links (FAT, exFAT, many network drives), so the backup
// is always a copy.
Failure WindowsFileSystem::addName(const std::filesystem::path& /*existing*/,
                                   const std::filesystem::path& /*name*/) {
    return windowsError(ERROR_NOT_SUPPORTED);
}

void WindowsFileSystem::remove(const std::filesystem::path& path) {
    DeleteFileW(path.c_str());
}

unsigned long WindowsFileSystem::processId() {
    return GetCurrentProcessId();
}

std::string WindowsFileSystem::nameOf(const std::filesystem::path& path) {
    return utf8Text(path.wstring());
}

}  // namespace sormilot
