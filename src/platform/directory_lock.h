#pragma once

#include <filesystem>

namespace sormilot {

// An exclusive lock on a directory, held from construction to destruction; a second holder,
// in this process or another, waits until the first lets go. It is taken with flock() on the
// directory itself, so it leaves no file behind, works in a read-only directory, and is freed
// by the kernel when its holder dies, even by SIGKILL. A child forked while it is held shares it.
class DirectoryLock {
  public:
    // Throws FileError(Io) when the directory cannot be opened or locked.
    explicit DirectoryLock(const std::filesystem::path& directory);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

  private:
    int fd_ = -1;
    // Windows: the named mutex that stands for the directory.
    [[maybe_unused]] void* mutex_ = nullptr;
};

}  // namespace sormilot
