#include "os/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "os/common/released_lock.h"
#include "os/common/temporary_names.h"
#include "os/posix/posix_lock_watch.h"

namespace sormilot {

namespace {

using Kind = SystemError::Kind;
using Presence = Folder::Presence;
namespace fs = std::filesystem;

// More links than this in a row is a loop.
constexpr int kLinkLimit = 40;
constexpr std::size_t kLinkTargetLimit = 4096;
// Linux opens a folder that may be searched but not listed (mode 0711) only to find names in it.
#ifdef __linux__
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

SystemError posixError(int error) {
    Kind kind = Kind::Other;
    // A mount point (EBUSY) cannot be moved over, but its file can be rewritten.
    if (error == EACCES || error == EPERM || error == EROFS || error == EBUSY) {
        kind = Kind::Refused;
    } else if (error == ENOENT) {
        kind = Kind::Missing;
    } else if (error == EEXIST) {
        kind = Kind::Exists;
    }
    return SystemError{kind, std::strerror(error)};
}

// Nothing where the call was `done`, else the error it left.
Failure unlessDone(bool done) {
    return done ? Failure() : posixError(errno);
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Hands the descriptor over to whatever closes it next.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

FileIdentity identityFrom(const struct stat& info) {
    return FileIdentity{true, static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<struct stat> statAt(int directory, const fs::path& name) {
    struct stat info {};
    if (::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return info;
}

FileIdentity identityAt(int directory, const fs::path& name) {
    const std::optional<struct stat> info = statAt(directory, name);
    return info ? identityFrom(*info) : FileIdentity{};
}

FileIdentity identityOfOpen(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? identityFrom(info) : FileIdentity{};
}

// Only a flush that the file system cannot do at all is no failure.
bool flushToDisk(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL;
}

// The group where allowed (a group the user is not in is refused, and the user's own stays),
// then the permissions. A cast to void does not quiet the warning that glibc's checked build
// gives for a result left unread.
void giveModeOf(int fd, const struct stat& model) {
    [[maybe_unused]] const bool group_taken =
        ::fchown(fd, static_cast<uid_t>(-1), model.st_gid) == 0;
    (void)::fchmod(fd, model.st_mode & 07777);
}

class PosixWritableFile final : public WritableFile {
  public:
    explicit PosixWritableFile(Descriptor fd) : fd_(std::move(fd)) {}

    Failure write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_.get(), bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return posixError(written == 0 ? ENOSPC : errno);
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return std::nullopt;
    }
    Failure endAt(std::uint64_t size) override {
        return unlessDone(::ftruncate(fd_.get(), static_cast<off_t>(size)) == 0);
    }
    // A file system that cannot reserve at all (no fallocate, outside glibc, which writes the
    // blocks instead) is written as before.
    Failure reserve(std::uint64_t size) override {
        struct stat info {};
        if (::fstat(fd_.get(), &info) != 0) {
            return posixError(errno);
        }
        if (size <= static_cast<std::uint64_t>(info.st_size)) {
            return std::nullopt;
        }
        const int error = ::posix_fallocate(fd_.get(), 0, static_cast<off_t>(size));
        if (error == 0 || error == EOPNOTSUPP || error == ENOSYS) {
            return std::nullopt;
        }
        // What was taken before the disk was full goes again, and the length with it.
        [[maybe_unused]] const bool cut_back = ::ftruncate(fd_.get(), info.st_size) == 0;
        return posixError(error);
    }
    Failure flush() override { return unlessDone(flushToDisk(fd_.get())); }
    FileIdentity identity() override { return identityOfOpen(fd_.get()); }

  private:
    Descriptor fd_;
};

Opened opened(Descriptor fd) {
    if (!fd.valid()) {
        return Opened{nullptr, posixError(errno)};
    }
    return Opened{std::make_unique<PosixWritableFile>(std::move(fd)), {}};
}

class PosixReadableFile final : public ReadableFile {
  public:
    PosixReadableFile(Descriptor fd, std::string shown, FileIdentity identity)
        : fd_(std::move(fd)), shown_(std::move(shown)), identity_(identity) {}

    std::size_t read(std::span<std::uint8_t> buffer) override {
        for (;;) {
            const ssize_t count = ::read(fd_.get(), buffer.data(), buffer.size());
            if (count >= 0) {
                return static_cast<std::size_t>(count);
            }
            if (errno != EINTR) {
                throwFileError("read", shown_, posixError(errno));
            }
        }
    }
    FileIdentity identity() const override { return identity_; }

  private:
    Descriptor fd_;
    std::string shown_;
    FileIdentity identity_;
};

// Whether the file has an ACL or extended attributes of its own. Security labels are left out:
// the system gives every new file its own.
bool hasOwnAttributes([[maybe_unused]] int directory, [[maybe_unused]] const fs::path& name) {
#ifdef __linux__
    const Descriptor fd(::openat(directory, name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        return false;
    }
    const ssize_t size = ::flistxattr(fd.get(), nullptr, 0);
    if (size <= 0) {
        return false;
    }
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t filled = ::flistxattr(fd.get(), names.data(), names.size());
    names.resize(filled > 0 ? static_cast<std::size_t>(filled) : 0);
    for (std::size_t start = 0; start < names.size();) {
        const std::string_view attribute(names.c_str() + start);
        if (!attribute.starts_with("security.")) {
            return true;
        }
        start += attribute.size() + 1;
    }
#endif
    return false;
}

// A lock held through the descriptor `fd`; a lock file is removed while still held, so that a
// copy that waited on it finds it gone and locks the next one.
std::unique_ptr<HeldLock> heldLock(Descriptor fd, int directory, const fs::path& name,
                                   Folder::CreateLock create) {
    if (create == Folder::CreateLock::No) {
        return heldUntilDestroyed([held = std::move(fd)] {});
    }
    return heldUntilDestroyed([held = std::move(fd), folder = Descriptor(::dup(directory)), name] {
        if (folder.valid() && identityAt(folder.get(), name) == identityOfOpen(held.get())) {
            ::unlinkat(folder.get(), name.c_str(), 0);
        }
    });
}

class PosixFolder final : public Folder {
  public:
    explicit PosixFolder(Descriptor directory) : dir_(std::move(directory)) {}

    Presence presenceOf(const fs::path& name) override {
        const std::optional<struct stat> info = statAt(dir_.get(), name);
        if (!info) {
            return Presence::Missing;
        }
        return S_ISREG(info->st_mode) ? Presence::Regular : Presence::Other;
    }
    FileIdentity identityOf(const fs::path& name) override { return identityAt(dir_.get(), name); }
    bool keepsItsPlace(const fs::path& name) override {
        const std::optional<struct stat> info = statAt(dir_.get(), name);
        return info && S_ISREG(info->st_mode) &&
               (info->st_nlink > 1 || hasOwnAttributes(dir_.get(), name));
    }
    // A new file takes the old one's permissions and group where it is made.
    bool moveKeepsAccess(const fs::path& /*temporary*/, const fs::path& /*name*/) override {
        return true;
    }
    std::unique_ptr<ReadableFile> openForReading(const fs::path& name,
                                                 const std::string& shown) override {
        // Looked at before opening: opening a FIFO or a device can block or act.
        const std::optional<struct stat> before = statAt(dir_.get(), name);
        if (!before) {
            throwFileError("open", shown, posixError(errno == ENOTDIR ? ENOENT : errno));
        }
        if (!S_ISREG(before->st_mode)) {
            throwFileError("open", shown, notRegular());
        }
        Descriptor fd(::openat(dir_.get(), name.c_str(),
                               O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
        if (!fd.valid()) {
            throwFileError("open", shown, posixError(errno));
        }
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            throwFileError("open", shown, notRegular());
        }
        return std::make_unique<PosixReadableFile>(std::move(fd), shown, identityFrom(info));
    }
    Opened createNew(const fs::path& name, const std::optional<fs::path>& model) override {
        Descriptor fd(::openat(dir_.get(), name.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                               0666));
        const std::optional<struct stat> old = model ? statAt(dir_.get(), *model) : std::nullopt;
        if (fd.valid() && old) {
            giveModeOf(fd.get(), *old);
        }
        return opened(std::move(fd));
    }
    Opened openInPlace(const fs::path& name, Presence presence) override {
        const int create = presence == Presence::Missing ? O_CREAT | O_EXCL : 0;
        Descriptor fd(::openat(dir_.get(), name.c_str(),
                               O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | create,
                               0666));
        struct stat info {};
        if (fd.valid() && (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))) {
            return Opened{nullptr, notRegular()};
        }
        return opened(std::move(fd));
    }
    Failure moveOver(const fs::path& from, const fs::path& to) override {
        return unlessDone(::renameat(dir_.get(), from.c_str(), dir_.get(), to.c_str()) == 0);
    }
    void flush() override {
        const Descriptor fd = listable();
        if (fd.valid()) {
            (void)flushToDisk(fd.get());
        }
    }
    void remove(const fs::path& name) override { ::unlinkat(dir_.get(), name.c_str(), 0); }
    std::vector<fs::path> names() override {
        std::vector<fs::path> names;
        Descriptor fd = listable();
        DIR* const listing = fd.valid() ? ::fdopendir(fd.get()) : nullptr;
        if (listing == nullptr) {
            return names;
        }
        (void)fd.release();
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names.emplace_back(name);
            }
        }
        ::closedir(listing);
        return names;
    }
    std::chrono::seconds ageOf(const fs::path& name) override {
        const std::optional<struct stat> info = statAt(dir_.get(), name);
        const std::time_t now = std::time(nullptr);
        return std::chrono::seconds(info && now > info->st_mtime ? now - info->st_mtime : 0);
    }
    LockTry tryLock(const fs::path& name, CreateLock create) override;
    std::unique_ptr<LockWatch> watchLocks(const std::vector<fs::path>& names,
                                          const LockFreed& freed) override;

  private:
    // The folder opened to be read, which a search-only folder refuses.
    Descriptor listable() const {
        return Descriptor(::openat(dir_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    // Whoever may add files to the folder may also lock a lock file there.
    mode_t lockFileMode() const {
        struct stat info {};
        return ::fstat(dir_.get(), &info) == 0 ? (0644 | (info.st_mode & 0022)) : 0644;
    }

    Descriptor dir_;
};

LockTry PosixFolder::tryLock(const fs::path& name, CreateLock create) {
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    Descriptor fd(::openat(dir_.get(), name.c_str(), kFlags));
    bool made = false;
    if (!fd.valid() && errno == ENOENT && create == CreateLock::Yes) {
        fd = Descriptor(::openat(dir_.get(), name.c_str(), kFlags | O_CREAT | O_EXCL, 0600));
        made = fd.valid();
        if (made) {
            (void)::fchmod(fd.get(), lockFileMode());
        } else if (errno == EEXIST) {
            // Another copy made it first and may hold it: the next try opens it.
            return LockTry{LockTry::Kind::Busy, nullptr, {}};
        }
    }
    if (!fd.valid()) {
        return LockTry{LockTry::Kind::NoFile, nullptr, posixError(errno)};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return LockTry{LockTry::Kind::NoFile, nullptr, notRegular()};
    }
#ifdef F_OFD_SETLK
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = kRecordLockByte;
    range.l_len = 1;
    if (::fcntl(fd.get(), F_OFD_SETLK, &range) != 0) {
        const int error = errno;
        if (error == EAGAIN || error == EACCES) {
            return LockTry{LockTry::Kind::Busy, nullptr, {}};
        }
        // Nobody can hold what cannot be locked: the file just made goes again.
        if (made) {
            ::unlinkat(dir_.get(), name.c_str(), 0);
        }
        return LockTry{LockTry::Kind::NoLocks, nullptr, posixError(error)};
    }
#else
    return LockTry{LockTry::Kind::NoLocks, nullptr, posixError(ENOSYS)};
#endif
    // Replaced or removed since it was opened: the next try locks what is there then.
    if (identityAt(dir_.get(), name) != identityFrom(info)) {
        return LockTry{LockTry::Kind::Busy, nullptr, {}};
    }
    return LockTry{LockTry::Kind::Held, heldLock(std::move(fd), dir_.get(), name, create), {}};
}

std::unique_ptr<LockWatch> PosixFolder::watchLocks(const std::vector<fs::path>& names,
                                                   const LockFreed& freed) {
#ifdef F_OFD_SETLKW
    // Opened here, so that the watch's thread only waits.
    std::vector<int> descriptors;
    for (const fs::path& name : names) {
        Descriptor fd(::openat(dir_.get(), name.c_str(),
                               O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat info {};
        if (fd.valid() && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode)) {
            descriptors.push_back(fd.release());
        }
    }
    return PosixLockWatch::start(PosixLockWatch::Kind::Record, std::move(descriptors), freed);
#else
    (void)names;
    (void)freed;
    return nullptr;
#endif
}

Descriptor openFolder(int at, const fs::path& folder, const fs::path& file) {
    Descriptor fd(::openat(at, folder.empty() ? "." : folder.c_str(), kFolderFlags));
    if (!fd.valid()) {
        throwFileError("open the folder of", file.string(),
                       posixError(errno == ENOTDIR ? ENOENT : errno));
    }
    return fd;
}

// A link is followed only where no other user can have planted or swapped it: it belongs to
// the player or to root, and lies in a folder that no one else may change, or the player's own.
const char* whyNotFollowed(const struct stat& link, int directory) {
    const uid_t self = ::geteuid();
    if (link.st_uid != self && link.st_uid != 0) {
        return "it belongs to another user";
    }
    struct stat folder {};
    if (::fstat(directory, &folder) != 0) {
        return std::strerror(errno);
    }
    const bool shared = (folder.st_mode & (S_ISVTX | S_IWGRP | S_IWOTH)) != 0;
    if (shared && folder.st_uid != self) {
        return "other users may change the links in its folder";
    }
    return nullptr;
}

struct Link {
    struct stat info {};
    fs::path target;
};

// The link's owner and target, read from one and the same link: on Linux through a descriptor
// of the link itself, elsewhere by looking again that it is still the one.
std::optional<Link> readLink(int directory, const fs::path& name) {
    Link link;
    std::string target(kLinkTargetLimit, '\0');
#ifdef __linux__
    const Descriptor fd(::openat(directory, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid() || ::fstat(fd.get(), &link.info) != 0) {
        return std::nullopt;
    }
    const ssize_t length = ::readlinkat(fd.get(), "", target.data(), target.size());
#else
    const std::optional<struct stat> before = statAt(directory, name);
    const ssize_t length = ::readlinkat(directory, name.c_str(), target.data(), target.size());
    const std::optional<struct stat> after = statAt(directory, name);
    if (!before || !after || before->st_ino != after->st_ino) {
        return std::nullopt;
    }
    link.info = *after;
#endif
    if (!S_ISLNK(link.info.st_mode) || length <= 0 ||
        static_cast<std::size_t>(length) >= target.size()) {
        return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(length));
    link.target = target;
    return link;
}

[[noreturn]] void notFollowed(const fs::path& shown, const char* why) {
    throw FileError(FileError::Reason::Io, "cannot follow the link " + shown.string() + ": " + why);
}

}  // namespace

Resolved PosixFileSystem::resolve(const fs::path& file) {
    fs::path shown = file;
    Descriptor folder = openFolder(AT_FDCWD, file.parent_path(), file);
    fs::path name = file.filename();
    for (int hop = 0; hop < kLinkLimit; ++hop) {
        const std::optional<struct stat> info = statAt(folder.get(), name);
        if (!info && hop > 0 && (errno == ENOENT || errno == ENOTDIR)) {
            // A save would create the file where the link's maker chose.
            throw FileError(FileError::Reason::NotFound,
                            "cannot follow the link to " + shown.string() + ": nothing is there");
        }
        if (!info || !S_ISLNK(info->st_mode)) {
            return Resolved{std::make_unique<PosixFolder>(std::move(folder)), name, shown};
        }
        const std::optional<Link> link = readLink(folder.get(), name);
        if (!link) {
            notFollowed(shown, "it changed while it was read");
        }
        if (const char* why = whyNotFollowed(link->info, folder.get())) {
            notFollowed(shown, why);
        }
        shown = link->target.is_absolute() ? link->target : directoryOf(shown) / link->target;
        const fs::path parent = link->target.parent_path();
        if (link->target.is_absolute()) {
            folder = openFolder(AT_FDCWD, parent, file);
        } else if (!parent.empty()) {
            folder = openFolder(folder.get(), parent, file);
        }
        // A link to a folder ends in one: nothing to write a list into.
        name = link->target.filename().empty() ? fs::path(".") : link->target.filename();
    }
    notFollowed(shown, std::strerror(ELOOP));
}

bool PosixFileSystem::locksAFileThatMoves() {
    return true;
}

unsigned long PosixFileSystem::processId() {
    return static_cast<unsigned long>(::getpid());
}

std::string PosixFileSystem::nameOf(const fs::path& path) {
    return path.string();
}

}  // namespace sormilot
