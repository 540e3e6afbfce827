/*
 * Opens the directory, then blocks in flock() until the lock is granted; the descriptor carries
 * the lock until destruction.
 */
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/text_file.h"

namespace sormilot {

DirectoryLock::DirectoryLock(const std::filesystem::path& directory) {
    fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        throw FileError(FileError::Reason::Io,
                        "cannot open " + directory.string() + ": " + std::strerror(errno));
    }
    int result = 0;
    // A signal handler can interrupt the wait, which is then started again.
    do {
        result = ::flock(fd_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first because close() may change errno. The destructor does not run after a
        // throwing constructor, so the descriptor is closed here.
        const int error = errno;
        ::close(fd_);
        throw FileError(FileError::Reason::Io,
                        "cannot lock " + directory.string() + ": " + std::strerror(error));
    }
}

DirectoryLock::~DirectoryLock() {
    // Closing the only descriptor of the open directory releases the lock.
    ::close(fd_);
}

}  // namespace sormilot
