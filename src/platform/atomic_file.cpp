#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/text_file.h"

namespace sormilot {

namespace {

std::string temporaryPrefix(const std::filesystem::path& target) {
    return target.filename().string() + ".tmp-";
}

std::filesystem::path directoryOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

[[noreturn]] void fail(const char* action, const std::filesystem::path& path) {
    const int error = errno;
    throw FileError(FileError::Reason::Io, std::string("cannot ") + action + " " + path.string() +
                                               ": " + std::strerror(error));
}

// Only a flush that the file system cannot do at all is no failure.
bool flushToDisk(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL;
}

}  // namespace

AtomicReplace::AtomicReplace(std::filesystem::path target) : target_(std::move(target)) {
    const std::string prefix = temporaryPrefix(target_) + std::to_string(::getpid()) + "-";
    // A temporary of a killed process with the same pid may still lie there; take the next name.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporary_ = directoryOf(target_) / (prefix + std::to_string(attempt));
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt >= 1000)) {
            fail("create", temporary_);
        }
    }
    struct stat old_file {};
    if (::stat(target_.c_str(), &old_file) == 0) {
        // Best effort: a file of another owner keeps our default permissions.
        (void)::fchmod(fd_, old_file.st_mode & 07777);
    }
}

AtomicReplace::~AtomicReplace() {
    ::close(fd_);
    if (!committed_) {
        ::unlink(temporary_.c_str());
    }
}

void AtomicReplace::commit() {
    if (!flushToDisk(fd_)) {
        fail("flush", temporary_);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail("replace", target_);
    }
    committed_ = true;
    // The rename has happened; flushing the directory only makes it survive a power cut sooner.
    const int directory_fd =
        ::open(directoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_fd >= 0) {
        (void)flushToDisk(directory_fd);
        ::close(directory_fd);
    }
}

void removeLeftoverTemporaries(const std::filesystem::path& target) {
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    std::filesystem::directory_iterator entry(directoryOf(target), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (entry->path().filename().string().starts_with(prefix)) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

}  // namespace sormilot
