#include "os/windows/windows_file_system.h"

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "os/windows/wide_text.h"
#include "os/windows/windows_handle.h"

namespace sormilot {

namespace {

using Reason = FileError::Reason;

// A virus scanner or an indexer holds a fresh file open for a moment; the save waits that out.
constexpr int kMoveAttempts = 10;
constexpr std::chrono::milliseconds kMoveRetry{50};
// Every other program may read, write, rename or remove a file while we hold it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string nameOf(const std::filesystem::path& file) {
    return utf8Text(file.wstring());
}

[[noreturn]] void fail(const char* action, const std::filesystem::path& file, DWORD error) {
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    throw FileError(
        missing ? Reason::NotFound : Reason::Io,
        std::string("cannot ") + action + " " + nameOf(file) + ": " + windowsErrorText(error));
}

[[noreturn]] void notRegular(const std::filesystem::path& file) {
    throw FileError(Reason::NotRegular, nameOf(file) + " is not a regular file");
}

std::filesystem::path directoryOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// A file of the disk, not a console, a pipe or a device.
bool isDiskFile(HANDLE handle) {
    return GetFileType(handle) == FILE_TYPE_DISK;
}

bool isRefusal(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ||
           error == ERROR_NOT_SUPPORTED;
}

bool heldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

// Where the bytes of `file` live: the end of its chain of links, or the file itself where it
// does not exist yet.
std::filesystem::path linkTarget(const std::filesystem::path& file) {
    const WindowsHandle handle(CreateFileW(file.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) {
        return file;
    }
    const std::wstring path = resolvedPathOf(handle);
    return path.empty() ? file : std::filesystem::path(path);
}

// The attributes of `file`, or nothing with the error when it cannot be looked at.
std::optional<DWORD> attributesOf(const std::filesystem::path& file, DWORD& error) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = GetLastError();
        return std::nullopt;
    }
    return attributes;
}

bool writeAll(HANDLE handle, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            if (written == 0 && GetLastError() == ERROR_SUCCESS) {
                SetLastError(ERROR_DISK_FULL);
            }
            return false;
        }
        done += written;
    }
    return true;
}

// Moves `from` over `to` as one step. Write-through stands in for the flush of the folder
// that Windows cannot do. False with the error set when it is refused.
bool moveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = GetLastError();
        if (attempt == kMoveAttempts || !heldByAnother(error)) {
            SetLastError(error);
            return false;
        }
        std::this_thread::sleep_for(kMoveRetry);
    }
}

class WindowsReadableFile final : public ReadableFile {
  public:
    WindowsReadableFile(WindowsHandle handle, std::filesystem::path file)
        : handle_(std::move(handle)), file_(std::move(file)) {}

    std::size_t read(std::span<std::uint8_t> buffer) override {
        DWORD count = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1 << 20));
        if (!ReadFile(handle_.get(), buffer.data(), wanted, &count, nullptr)) {
            fail("read", file_, GetLastError());
        }
        return count;
    }

  private:
    WindowsHandle handle_;
    std::filesystem::path file_;
};

// A new file beside `place`, named after it and this process, removed unless kept.
class Temporary {
  public:
    explicit Temporary(const std::filesystem::path& place) {
        const std::wstring prefix =
            temporaryPrefix(place) + std::to_wstring(GetCurrentProcessId()) + L"-";
        // A killed process with the same id may have left a temporary; take the next name.
        for (int attempt = 0; !handle_.valid() && attempt < 1000; ++attempt) {
            path_ = directoryOf(place) / (prefix + std::to_wstring(attempt));
            handle_ = WindowsHandle(CreateFileW(path_.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            error_ = handle_.valid() ? ERROR_SUCCESS : GetLastError();
            if (!handle_.valid() && error_ != ERROR_FILE_EXISTS) {
                break;
            }
        }
        made_ = handle_.valid();
    }
    ~Temporary() {
        close();
        if (made_ && !kept_) {
            DeleteFileW(path_.c_str());
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool made() const { return made_; }
    DWORD error() const { return error_; }
    HANDLE handle() const { return handle_.get(); }
    const std::filesystem::path& path() const { return path_; }

    // Windows refuses to move a file that is still open.
    void close() { handle_ = WindowsHandle(); }
    bool moveOver(const std::filesystem::path& target) {
        close();
        kept_ = sormilot::moveOver(path_, target);
        return kept_;
    }

  private:
    WindowsHandle handle_;
    std::filesystem::path path_;
    DWORD error_ = ERROR_SUCCESS;
    bool made_ = false;
    bool kept_ = false;
};

// Copies the bytes of `from` into a new file at `to`, replacing it as one step.
void copyFile(const std::filesystem::path& from, const std::filesystem::path& to,
              const std::filesystem::path& file) {
    Temporary copy(to);
    if (!copy.made()) {
        fail("create", to, copy.error());
    }
    copy.close();
    if (!CopyFileW(from.c_str(), copy.path().c_str(), FALSE)) {
        fail("read", file, GetLastError());
    }
    if (!copy.moveOver(to)) {
        fail("write", to, GetLastError());
    }
}

// Rewrites the file itself, as a plain save would, for where no temporary can take its place.
void replaceInPlace(const std::filesystem::path& target, std::string_view bytes,
                    const std::optional<std::filesystem::path>& backup, bool exists,
                    const std::filesystem::path& file) {
    const WindowsHandle handle(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                           exists ? OPEN_EXISTING : CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        fail("write", file, GetLastError());
    }
    if (!isDiskFile(handle.get())) {
        notRegular(file);
    }
    if (backup && exists) {
        copyFile(target, *backup, file);
    }
    if (!writeAll(handle.get(), bytes) || !SetEndOfFile(handle.get()) ||
        !FlushFileBuffers(handle.get())) {
        fail("write", file, GetLastError());
    }
}

// Names "<prefix><digits>-<digits>" and nothing else.
bool isTemporaryName(std::wstring_view name, std::wstring_view prefix) {
    if (!name.starts_with(prefix)) {
        return false;
    }
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find(L'-');
    const auto digits = [](std::wstring_view part) {
        return !part.empty() && part.find_first_not_of(L"0123456789") == std::wstring_view::npos;
    };
    return dash != std::wstring_view::npos && digits(name.substr(0, dash)) &&
           digits(name.substr(dash + 1));
}

}  // namespace

std::wstring temporaryPrefix(const std::filesystem::path& file) {
    return file.filename().wstring() + L".tmp-";
}

std::unique_ptr<ReadableFile> WindowsFileSystem::openForReading(const std::filesystem::path& file) {
    DWORD error = ERROR_SUCCESS;
    const std::optional<DWORD> attributes = attributesOf(file, error);
    if (!attributes) {
        fail("open", file, error);
    }
    if ((*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        notRegular(file);
    }
    WindowsHandle handle(CreateFileW(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!handle.valid()) {
        fail("open", file, GetLastError());
    }
    if (!isDiskFile(handle.get())) {
        notRegular(file);
    }
    return std::make_unique<WindowsReadableFile>(std::move(handle), file);
}

void WindowsFileSystem::replace(const std::filesystem::path& file, std::string_view bytes,
                                const std::optional<std::filesystem::path>& backup) {
    const std::filesystem::path target = linkTarget(file);
    DWORD error = ERROR_SUCCESS;
    const std::optional<DWORD> attributes = attributesOf(target, error);
    const bool exists = attributes.has_value();
    if (exists && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        notRegular(file);
    }
    Temporary temporary(target);
    if (!temporary.made()) {
        if (!isRefusal(temporary.error())) {
            fail("create a file beside", file, temporary.error());
        }
        replaceInPlace(target, bytes, backup, exists, file);
        return;
    }
    if (!writeAll(temporary.handle(), bytes) || !FlushFileBuffers(temporary.handle())) {
        fail("write", file, GetLastError());
    }
    if (backup && exists) {
        copyFile(target, *backup, file);
    }
    if (!temporary.moveOver(target)) {
        error = GetLastError();
        if (!isRefusal(error)) {
            fail("replace", file, error);
        }
        replaceInPlace(target, bytes, backup, exists, file);
    }
}

std::filesystem::path WindowsFileSystem::resolvedPath(const std::filesystem::path& file) {
    return linkTarget(file);
}

void WindowsFileSystem::removeLeftovers(const std::filesystem::path& file) {
    const std::filesystem::path target = linkTarget(file);
    const std::wstring prefix = temporaryPrefix(target);
    std::error_code error;
    std::filesystem::directory_iterator entry(directoryOf(target), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (isTemporaryName(entry->path().filename().wstring(), prefix)) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

}  // namespace sormilot
