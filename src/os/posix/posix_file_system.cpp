#include "os/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "os/common/temporary_names.h"

namespace sormilot {

namespace {

using Kind = SystemError::Kind;

// More links than this in a row is a loop.
constexpr int kLinkLimit = 40;

SystemError posixError(int error) {
    Kind kind = Kind::Other;
    if (error == EACCES || error == EPERM || error == EROFS) {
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

  private:
    int fd_;
};

std::optional<struct stat> statOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info;
}

// Only a flush that the file system cannot do at all is no failure.
bool flushToDisk(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL;
}

// A sticky directory lets only the owner of a file, or of the directory, rename over it.
bool renameRefused(const std::filesystem::path& target) {
    const std::optional<struct stat> directory = statOf(directoryOf(target));
    const std::optional<struct stat> file = statOf(target);
    const uid_t self = ::geteuid();
    return directory && file && (directory->st_mode & S_ISVTX) != 0 && self != 0 &&
           file->st_uid != self && directory->st_uid != self;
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
    Failure flush() override { return unlessDone(flushToDisk(fd_.get())); }
    // The group where allowed (a group the user is not in is refused, and the user's own
    // stays), then the permissions. A cast to void does not quiet the warning that glibc's
    // checked build gives for a result left unread.
    void takeModeOf(const std::filesystem::path& model) override {
        const std::optional<struct stat> old = statOf(model);
        if (!old) {
            return;
        }
        [[maybe_unused]] const bool group_taken =
            ::fchown(fd_.get(), static_cast<uid_t>(-1), old->st_gid) == 0;
        (void)::fchmod(fd_.get(), old->st_mode & 07777);
    }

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
    PosixReadableFile(Descriptor fd, std::filesystem::path file)
        : fd_(std::move(fd)), file_(std::move(file)) {}

    std::size_t read(std::span<std::uint8_t> buffer) override {
        for (;;) {
            const ssize_t count = ::read(fd_.get(), buffer.data(), buffer.size());
            if (count >= 0) {
                return static_cast<std::size_t>(count);
            }
            if (errno != EINTR) {
                throwFileError("read", file_.string(), posixError(errno));
            }
        }
    }

  private:
    Descriptor fd_;
    std::filesystem::path file_;
};

}  // namespace

std::unique_ptr<ReadableFile> PosixFileSystem::openForReading(const std::filesystem::path& file) {
    // Looked at before opening: opening a FIFO or a device can block or act.
    const std::optional<struct stat> before = statOf(file);
    if (!before) {
        throwFileError("open", nameOf(file), posixError(errno == ENOTDIR ? ENOENT : errno));
    }
    if (!S_ISREG(before->st_mode)) {
        throwFileError("open", nameOf(file), notRegular());
    }
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        throwFileError("open", nameOf(file), posixError(errno));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throwFileError("open", nameOf(file), notRegular());
    }
    return std::make_unique<PosixReadableFile>(std::move(fd), file);
}

// The end of the chain of symbolic links, which may not exist.
std::filesystem::path PosixFileSystem::linkTarget(const std::filesystem::path& file) {
    std::filesystem::path path = file;
    for (int hop = 0; hop < kLinkLimit; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) {
            return path;
        }
        path = next.is_absolute() ? next : directoryOf(path) / next;
    }
    return path;
}

ReplacingFileSystem::Presence PosixFileSystem::presenceOf(const std::filesystem::path& path) {
    const std::optional<struct stat> info = statOf(path);
    if (!info) {
        return Presence::Missing;
    }
    return S_ISREG(info->st_mode) ? Presence::Regular : Presence::Other;
}

Opened PosixFileSystem::createNew(const std::filesystem::path& path) {
    return opened(
        Descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666)));
}

Opened PosixFileSystem::openInPlace(const std::filesystem::path& path, Presence presence) {
    const int create = presence == Presence::Missing ? O_CREAT : 0;
    Descriptor fd(
        ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | create, 0666));
    struct stat info {};
    if (fd.valid() && (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))) {
        return Opened{nullptr, notRegular()};
    }
    return opened(std::move(fd));
}

Failure PosixFileSystem::moveOver(const std::filesystem::path& from,
                                  const std::filesystem::path& to) {
    return unlessDone(::rename(from.c_str(), to.c_str()) == 0);
}

void PosixFileSystem::flushDirectory(const std::filesystem::path& directory) {
    const Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        (void)flushToDisk(fd.get());
    }
}

Failure PosixFileSystem::addName(const std::filesystem::path& existing,
                                 const std::filesystem::path& name) {
    if (renameRefused(existing)) {
        // The file will be rewritten in place, and a second name would show the new bytes.
        return posixError(EPERM);
    }
    return unlessDone(::link(existing.c_str(), name.c_str()) == 0);
}

void PosixFileSystem::remove(const std::filesystem::path& path) {
    ::unlink(path.c_str());
}

unsigned long PosixFileSystem::processId() {
    return static_cast<unsigned long>(::getpid());
}

std::string PosixFileSystem::nameOf(const std::filesystem::path& path) {
    return path.string();
}

}  // namespace sormilot
