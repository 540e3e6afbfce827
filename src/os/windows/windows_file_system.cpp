#include "os/windows/windows_file_system.h"

#include <windows.h>
// After windows.h, whose types they use.
#include <aclapi.h>
#include <ntsecapi.h>
#include <sddl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "os/common/released_lock.h"
#include "os/common/temporary_names.h"
#include "os/windows/wide_text.h"
#include "os/windows/windows_folder_watch.h"
#include "os/windows/windows_handle.h"

namespace sormilot {

namespace {

using Kind = SystemError::Kind;
using Presence = Folder::Presence;
namespace fs = std::filesystem;

// A virus scanner or an indexer holds a fresh file open for a moment; the save waits that out.
constexpr int kMoveAttempts = 10;
constexpr std::chrono::milliseconds kMoveRetry{50};
// Every other program may read, write, rename or remove a file while we hold it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// One call of ReadFile or WriteFile moves at most this much.
constexpr DWORD kChunk_bytes = 1 << 20;
// The byte that the lock covers lies past the end of any list: Windows makes a locked range
// unreadable through every other handle, the game's own included.
constexpr DWORD kLockByte = 0x7fffffff;
// A FILETIME counts tenths of microseconds.
constexpr std::uint64_t kFileTimeTicksPerSecond = 10'000'000;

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

FileIdentity identityOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) {
        return {};
    }
    return FileIdentity{
        true, information.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

// Opens what stands under the name itself, a link as a link, only to look at it.
WindowsHandle openToLookAt(const fs::path& path) {
    return WindowsHandle(
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// The owner and the access list of the file as text, or nothing where it cannot be read.
std::wstring accessOf(const fs::path& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    constexpr SECURITY_INFORMATION kParts = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, kParts, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
        return {};
    }
    LPWSTR text = nullptr;
    std::wstring access;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, kParts,
                                                             &text, nullptr)) {
        access = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return access;
}

class WindowsReadableFile final : public ReadableFile {
  public:
    WindowsReadableFile(WindowsHandle handle, std::string shown)
        : handle_(std::move(handle)), shown_(std::move(shown)) {}

    std::size_t read(std::span<std::uint8_t> buffer) override {
        DWORD count = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), kChunk_bytes));
        if (!ReadFile(handle_.get(), buffer.data(), wanted, &count, nullptr)) {
            throwFileError("read", shown_, lastError());
        }
        return count;
    }
    FileIdentity identity() const override { return identityOfHandle(handle_.get()); }

  private:
    WindowsHandle handle_;
    std::string shown_;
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
    // A longer end takes its clusters at once; where the disk has none the length goes back.
    Failure reserve(std::uint64_t size) override {
        LARGE_INTEGER old{};
        if (!GetFileSizeEx(handle_.get(), &old)) {
            return lastError();
        }
        if (size <= static_cast<std::uint64_t>(old.QuadPart)) {
            return std::nullopt;
        }
        Failure failure = endAt(size);
        if (failure) {
            (void)endAt(static_cast<std::uint64_t>(old.QuadPart));
        }
        LARGE_INTEGER start{};
        SetFilePointerEx(handle_.get(), start, nullptr, FILE_BEGIN);
        return failure;
    }
    Failure flush() override { return unlessDone(FlushFileBuffers(handle_.get())); }
    FileIdentity identity() override { return identityOfHandle(handle_.get()); }

  private:
    WindowsHandle handle_;
};

Opened opened(WindowsHandle handle) {
    if (!handle.valid()) {
        return Opened{nullptr, lastError()};
    }
    return Opened{std::make_unique<WindowsWritableFile>(std::move(handle)), {}};
}

class WindowsFolder final : public Folder {
  public:
    explicit WindowsFolder(fs::path directory) : directory_(std::move(directory)) {}

    Presence presenceOf(const fs::path& name) override {
        const DWORD attributes = GetFileAttributesW(pathOf(name).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return Presence::Missing;
        }
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Presence::Other : Presence::Regular;
    }
    FileIdentity identityOf(const fs::path& name) override {
        const WindowsHandle handle = openToLookAt(pathOf(name));
        return handle.valid() ? identityOfHandle(handle.get()) : FileIdentity{};
    }
    bool keepsItsPlace(const fs::path& name) override {
        const WindowsHandle handle = openToLookAt(pathOf(name));
        BY_HANDLE_FILE_INFORMATION information{};
        return handle.valid() && GetFileInformationByHandle(handle.get(), &information) &&
               information.nNumberOfLinks > 1;
    }
    // A new file gets its owner (the user) and its ACL (the folder's) where it is made.
    bool moveKeepsAccess(const fs::path& temporary, const fs::path& name) override {
        const std::wstring old = accessOf(pathOf(name));
        return old.empty() || old == accessOf(pathOf(temporary));
    }
    std::unique_ptr<ReadableFile> openForReading(const fs::path& name,
                                                 const std::string& shown) override {
        const fs::path path = pathOf(name);
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            throwFileError("open", shown, lastError());
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            throwFileError("open", shown, notRegular());
        }
        WindowsHandle handle(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!handle.valid()) {
            throwFileError("open", shown, lastError());
        }
        if (!isDiskFile(handle.get())) {
            throwFileError("open", shown, notRegular());
        }
        return std::make_unique<WindowsReadableFile>(std::move(handle), shown);
    }
    Opened createNew(const fs::path& name, const std::optional<fs::path>& /*model*/) override {
        return opened(
            WindowsHandle(CreateFileW(pathOf(name).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
    }
    // Shared for writing too: the game's own lock may hold the file open.
    Opened openInPlace(const fs::path& name, Presence presence) override {
        const DWORD disposition = presence == Presence::Missing ? CREATE_NEW : OPEN_EXISTING;
        WindowsHandle handle(CreateFileW(pathOf(name).c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (handle.valid() && !isDiskFile(handle.get())) {
            return Opened{nullptr, notRegular()};
        }
        return opened(std::move(handle));
    }
    Failure moveOver(const fs::path& from, const fs::path& to) override {
        for (int attempt = 1;; ++attempt) {
            if (MoveFileExW(pathOf(from).c_str(), pathOf(to).c_str(),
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
    void flush() override {}
    void remove(const fs::path& name) override { DeleteFileW(pathOf(name).c_str()); }
    std::vector<fs::path> names() override {
        std::vector<fs::path> names;
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileExW(pathOf(L"*").c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
        if (search == INVALID_HANDLE_VALUE) {
            return names;
        }
        do {
            const std::wstring_view name = found.cFileName;
            if (name != L"." && name != L"..") {
                names.emplace_back(name);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }
    std::chrono::seconds ageOf(const fs::path& name) override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        if (!GetFileAttributesExW(pathOf(name).c_str(), GetFileExInfoStandard, &data)) {
            return std::chrono::seconds(0);
        }
        const auto ticks = [](const FILETIME& time) {
            return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        };
        const std::uint64_t written = ticks(data.ftLastWriteTime);
        const std::uint64_t current = ticks(now);
        return std::chrono::seconds(
            current > written ? (current - written) / kFileTimeTicksPerSecond : 0);
    }
    LockTry tryLock(const fs::path& name, CreateLock create) override;
    // The holder moves its lock file aside as it lets go: a change in the folder.
    std::unique_ptr<LockWatch> watchLocks(const std::vector<fs::path>& /*names*/,
                                          const LockFreed& freed) override {
        return WindowsFolderWatch::start(directory_, freed);
    }

  private:
    fs::path pathOf(const fs::path& name) const { return directory_ / name; }

    fs::path directory_;
};

WindowsHandle openToLock(const fs::path& path, Folder::CreateLock create) {
    const bool lock_file = create == Folder::CreateLock::Yes;
    return WindowsHandle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                     lock_file ? OPEN_ALWAYS : OPEN_EXISTING,
                                     lock_file ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL,
                                     nullptr));
}

// Whether the name is free. A file on its way out, deleted while others have it open, refuses
// even a look at its attributes, but still holds its name.
bool nothingNamed(const fs::path& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A name for a lock file moved aside that no other copy takes, on this PC or another: process
// ids are only unique on one PC, and another PC's copy with the same id may still have its own
// moved-aside lock file open there.
fs::path freeAsideName(const fs::path& path) {
    std::uint64_t chance = 0;
    if (!RtlGenRandom(&chance, sizeof chance)) {
        LARGE_INTEGER counter{};
        QueryPerformanceCounter(&counter);
        chance = static_cast<std::uint64_t>(counter.QuadPart);
    }
    return asideName(path, GetCurrentProcessId(), chance);
}

// A deleted file keeps its name until its last handle closes, and the lock goes with the
// holder's handle: a copy on another PC could lock the old file under that name in between and
// pass the check of its identity, while a third copy makes a new lock file. Moved out of the
// name's way first, while still held, it leaves the name to the next lock file at once. Where it
// cannot be moved it stays: a lock file left behind costs nothing, one deleted under its name
// lets two copies save at once.
void removeHeldLockFile(const fs::path& path) {
    const fs::path aside = freeAsideName(path);
    if (MoveFileExW(path.c_str(), aside.c_str(), 0)) {
        DeleteFileW(aside.c_str());
    }
}

LockTry WindowsFolder::tryLock(const fs::path& name, CreateLock create) {
    const bool lock_file = create == CreateLock::Yes;
    const fs::path path = pathOf(name);
    WindowsHandle handle = openToLock(path, create);
    DWORD error = handle.valid() ? ERROR_SUCCESS : GetLastError();
    // A lock file that its holder has removed lingers while others have it open, and refuses
    // both the open and a look at it: another's lock, not a refusal. Gone between the open and
    // the look, it can be made anew; a folder that takes no new file refuses again.
    if (lock_file && error == ERROR_ACCESS_DENIED) {
        if (!nothingNamed(path)) {
            return LockTry{LockTry::Kind::Busy, nullptr, {}};
        }
        handle = openToLock(path, create);
        error = handle.valid() ? ERROR_SUCCESS : GetLastError();
    }
    if (!handle.valid()) {
        if (error == ERROR_SHARING_VIOLATION) {
            return LockTry{LockTry::Kind::Busy, nullptr, {}};
        }
        return LockTry{LockTry::Kind::NoFile, nullptr, windowsError(error)};
    }
    if (!isDiskFile(handle.get())) {
        return LockTry{LockTry::Kind::NoFile, nullptr, notRegular()};
    }
    OVERLAPPED range{};
    range.Offset = kLockByte;
    if (!LockFileEx(handle.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &range)) {
        const DWORD error = GetLastError();
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
            return LockTry{LockTry::Kind::Busy, nullptr, {}};
        }
        return LockTry{LockTry::Kind::NoLocks, nullptr, windowsError(error)};
    }
    // Replaced or removed since it was opened: the next try locks what is there then. A file
    // that cannot tell what it is may be one deleted under its name, whose lock keeps out
    // nobody; two such unknowns must not pass for one file.
    const FileIdentity locked = identityOfHandle(handle.get());
    if (!locked.present || identityOf(name) != locked) {
        return LockTry{LockTry::Kind::Busy, nullptr, {}};
    }
    // Closing the handle lets the lock go, as the system does when the holder dies. A lock
    // file is removed while still held, so that a copy that waited on it finds it gone.
    if (!lock_file) {
        return LockTry{LockTry::Kind::Held, heldUntilDestroyed([held = std::move(handle)] {}), {}};
    }
    return LockTry{LockTry::Kind::Held,
                   heldUntilDestroyed([held = std::move(handle), path, locked] {
                       const WindowsHandle now = openToLookAt(path);
                       if (now.valid() && identityOfHandle(now.get()) == locked) {
                           removeHeldLockFile(path);
                       }
                   }),
                   {}};
}

}  // namespace

// The end of the chain of links, or the file itself where it is none or a link to nothing: a
// move then replaces such a link rather than write through it.
Resolved WindowsFileSystem::resolve(const fs::path& file) {
    fs::path path = file;
    const DWORD attributes = GetFileAttributesW(file.c_str());
    const bool link =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const WindowsHandle handle(link
                                   ? CreateFileW(file.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr)
                                   : INVALID_HANDLE_VALUE);
    if (handle.valid()) {
        const std::wstring resolved = resolvedPathOf(handle);
        if (!resolved.empty()) {
            path = resolved;
        }
    }
    return Resolved{std::make_unique<WindowsFolder>(path.parent_path()), path.filename(), path};
}

// Windows moves no file over one that another handle holds open.
bool WindowsFileSystem::locksAFileThatMoves() {
    return false;
}

unsigned long WindowsFileSystem::processId() {
    return GetCurrentProcessId();
}

std::string WindowsFileSystem::nameOf(const fs::path& path) {
    return utf8Text(path.wstring());
}

}  // namespace sormilot
