#include "os/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace sormilot {

namespace {

using Reason = FileError::Reason;

// More links than this in a row is a loop.
constexpr int kLinkLimit = 40;

[[noreturn]] void fail(const char* action, const std::filesystem::path& file, int error) {
    throw FileError(
        error == ENOENT ? Reason::NotFound : Reason::Io,
        std::string("cannot ") + action + " " + file.string() + ": " + std::strerror(error));
}

[[noreturn]] void notRegular(const std::filesystem::path& file) {
    throw FileError(Reason::NotRegular, file.string() + " is not a regular file");
}

std::filesystem::path directoryOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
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

// Where the bytes of `file` live: the end of its chain of symbolic links, which may not exist.
std::filesystem::path linkTarget(const std::filesystem::path& file) {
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

// Only a flush that the file system cannot do at all is no failure.
bool flushToDisk(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL;
}

void flushDirectory(const std::filesystem::path& directory) {
    const Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        (void)flushToDisk(fd.get());
    }
}

// Writes all of `bytes` from the start of the file; false with errno set when it cannot.
bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            errno = written == 0 ? ENOSPC : errno;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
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
                fail("read", file_, errno);
            }
        }
    }

  private:
    Descriptor fd_;
    std::filesystem::path file_;
};

// A new file beside `place`, named after it and this process, removed unless kept.
class Temporary {
  public:
    explicit Temporary(const std::filesystem::path& place) {
        const std::string prefix = temporaryPrefix(place) + std::to_string(::getpid()) + "-";
        // A killed process with the same pid may have left a temporary; take the next name.
        for (int attempt = 0; !fd_.valid() && attempt < 1000; ++attempt) {
            path_ = directoryOf(place) / (prefix + std::to_string(attempt));
            fd_ = Descriptor(
                ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
            if (!fd_.valid() && errno != EEXIST) {
                break;
            }
        }
        error_ = fd_.valid() ? 0 : errno;
    }
    ~Temporary() {
        if (fd_.valid() && !kept_) {
            ::unlink(path_.c_str());
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool made() const { return fd_.valid(); }
    int error() const { return error_; }
    int fd() const { return fd_.get(); }
    const std::filesystem::path& path() const { return path_; }

    // Takes the old file's group where allowed (a group the user is not in is refused, and the
    // user's own stays), then its permissions. A cast to void does not quiet the warning that
    // glibc's checked build gives for a result left unread.
    void takeModeOf(const struct stat& old) const {
        [[maybe_unused]] const bool group_taken =
            ::fchown(fd_.get(), static_cast<uid_t>(-1), old.st_gid) == 0;
        (void)::fchmod(fd_.get(), old.st_mode & 07777);
    }
    // Renames it over `target`; false with errno set when that is refused.
    bool renameOver(const std::filesystem::path& target) {
        kept_ = ::rename(path_.c_str(), target.c_str()) == 0;
        return kept_;
    }

  private:
    Descriptor fd_;
    std::filesystem::path path_;
    int error_ = 0;
    bool kept_ = false;
};

// Copies the bytes of `from` into a new file at `to`, replacing it as one step.
void copyFile(const std::filesystem::path& from, const std::filesystem::path& to,
              const std::filesystem::path& file) {
    const Descriptor source(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!source.valid()) {
        fail("read", file, errno);
    }
    Temporary copy(to);
    if (!copy.made()) {
        fail("create", to, copy.error());
    }
    char chunk[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t count = ::read(source.get(), chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            fail("read", file, errno);
        }
        if (count == 0) {
            break;
        }
        if (::pwrite(copy.fd(), chunk, static_cast<std::size_t>(count), offset) != count) {
            fail("write", to, errno);
        }
        offset += count;
    }
    if (!flushToDisk(copy.fd()) || !copy.renameOver(to)) {
        fail("write", to, errno);
    }
}

// A sticky directory lets only the owner of a file, or of the directory, rename over it.
bool renameRefused(const std::filesystem::path& target) {
    const std::optional<struct stat> directory = statOf(directoryOf(target));
    const std::optional<struct stat> file = statOf(target);
    const uid_t self = ::geteuid();
    return directory && file && (directory->st_mode & S_ISVTX) != 0 && self != 0 &&
           file->st_uid != self && directory->st_uid != self;
}

// Keeps the old bytes of `target` at `backup` at no cost: a second name for the same file,
// which the rename that follows leaves holding the old bytes. A copy where links are refused.
void linkBackup(const std::filesystem::path& target, const std::filesystem::path& backup,
                const std::filesystem::path& file) {
    if (renameRefused(target)) {
        // The file will be rewritten in place, and a second name would show the new bytes.
        copyFile(target, backup, file);
        return;
    }
    const std::string prefix = temporaryPrefix(backup) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path link = directoryOf(backup) / (prefix + std::to_string(attempt));
        if (::link(target.c_str(), link.c_str()) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            break;
        }
        if (::rename(link.c_str(), backup.c_str()) == 0) {
            return;
        }
        ::unlink(link.c_str());
        break;
    }
    copyFile(target, backup, file);
}

// Rewrites the file itself, as a plain save would, for where no temporary can take its place.
void replaceInPlace(const std::filesystem::path& target, std::string_view bytes,
                    const std::optional<std::filesystem::path>& backup, bool exists,
                    const std::filesystem::path& file) {
    const Descriptor fd(
        ::open(target.c_str(),
               O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (exists ? 0 : O_CREAT), 0666));
    if (!fd.valid()) {
        fail("write", file, errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        notRegular(file);
    }
    if (backup && exists) {
        copyFile(target, *backup, file);
    }
    if (!writeAll(fd.get(), bytes) ||
        ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0 || !flushToDisk(fd.get())) {
        fail("write", file, errno);
    }
}

bool isRefusal(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Names "<prefix><digits>-<digits>" and nothing else.
bool isTemporaryName(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return false;
    }
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && digits(name.substr(0, dash)) &&
           digits(name.substr(dash + 1));
}

}  // namespace

std::string temporaryPrefix(const std::filesystem::path& file) {
    return file.filename().string() + ".tmp-";
}

std::unique_ptr<ReadableFile> PosixFileSystem::openForReading(const std::filesystem::path& file) {
    // Looked at before opening: opening a FIFO or a device can block or act.
    const std::optional<struct stat> before = statOf(file);
    if (!before) {
        fail("open", file, errno == ENOTDIR ? ENOENT : errno);
    }
    if (!S_ISREG(before->st_mode)) {
        notRegular(file);
    }
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        fail("open", file, errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        notRegular(file);
    }
    return std::make_unique<PosixReadableFile>(std::move(fd), file);
}

void PosixFileSystem::replace(const std::filesystem::path& file, std::string_view bytes,
                              const std::optional<std::filesystem::path>& backup) {
    const std::filesystem::path target = linkTarget(file);
    const std::optional<struct stat> old = statOf(target);
    if (old && !S_ISREG(old->st_mode)) {
        notRegular(file);
    }
    Temporary temporary(target);
    if (!temporary.made()) {
        if (!isRefusal(temporary.error())) {
            fail("create a file beside", file, temporary.error());
        }
        replaceInPlace(target, bytes, backup, old.has_value(), file);
        return;
    }
    if (old) {
        temporary.takeModeOf(*old);
    }
    if (!writeAll(temporary.fd(), bytes) || !flushToDisk(temporary.fd())) {
        fail("write", file, errno);
    }
    if (backup && old) {
        linkBackup(target, *backup, file);
    }
    if (!temporary.renameOver(target)) {
        if (!isRefusal(errno)) {
            fail("replace", file, errno);
        }
        replaceInPlace(target, bytes, backup, old.has_value(), file);
        return;
    }
    // The rename has happened; flushing the directory only makes it survive a power cut sooner.
    flushDirectory(directoryOf(target));
}

std::filesystem::path PosixFileSystem::resolvedPath(const std::filesystem::path& file) {
    return linkTarget(file);
}

void PosixFileSystem::removeLeftovers(const std::filesystem::path& file) {
    const std::filesystem::path target = linkTarget(file);
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    std::filesystem::directory_iterator entry(directoryOf(target), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (isTemporaryName(entry->path().filename().string(), prefix)) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

}  // namespace sormilot
