#pragma once

#include <filesystem>
#include <memory>

namespace sormilot {

// A lock that is held until this object is destroyed; the system frees it if the holder dies.
class HeldLock {
  public:
    virtual ~HeldLock() = default;
};

// One exclusive lock per directory, shared by every copy of the game on the machine.
class DirectoryLocks {
  public:
    virtual ~DirectoryLocks() = default;

    // Takes the lock without waiting: the held lock, or nullptr while someone else holds it.
    // Throws FileError(Io) when the directory cannot be locked at all.
    virtual std::unique_ptr<HeldLock> tryLock(const std::filesystem::path& directory) = 0;
};

}  // namespace sormilot
