/*
 * Locks a directory through a descriptor opened for that one try, and watches it through another.
 * A try ends in one of three ways: a held lock that owns the descriptor, null where someone else
 * has the lock, or a FileError. The descriptor is closed here on the last two.
 */
#include "os/posix/posix_directory_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os/common/released_lock.h"
#include "os/common/system_error.h"
#include "os/posix/posix_lock_watch.h"

namespace sormilot {

namespace {

// The kind is Other whatever the error, so a missing directory is thrown as Io too.
[[noreturn]] void fail(const char* action, const std::filesystem::path& directory, int error) {
    throwFileError(action, directory.string(),
                   SystemError{SystemError::Kind::Other, std::strerror(error)});
}

}  // namespace

std::unique_ptr<HeldLock> PosixDirectoryLocks::tryLock(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail("open", directory, errno);
    }
    int result = 0;
    do {
        // LOCK_NB makes a taken lock fail with EWOULDBLOCK instead of waiting; only a signal leads
        // to another round.
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        // Closing the only descriptor of the open directory releases the lock.
        return heldUntilDestroyed([fd] { ::close(fd); });
    }
    // Kept first, since close() may change errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
        return nullptr;
    }
    fail("lock", directory, error);
}

std::unique_ptr<LockWatch> PosixDirectoryLocks::watch(const std::filesystem::path& directory,
                                                      const LockFreed& freed) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // What cannot be opened the next try reports.
    std::vector<int> descriptors;
    if (fd >= 0) {
        descriptors.push_back(fd);
    }
    return PosixLockWatch::start(PosixLockWatch::Kind::Folder, std::move(descriptors), freed);
}

}  // namespace sormilot
