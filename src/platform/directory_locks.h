#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace sormilot {

// A lock that is held until this object is destroyed; the system frees it if the holder dies.
class HeldLock {
  public:
    virtual ~HeldLock() = default;
};

// Watches, on a thread of its own, for a lock that another holds to be let go, for as long as it
// lives; destroying it ends the watch, returning once the thread is gone.
class LockWatch {
  public:
    virtual ~LockWatch() = default;

    // True once the lock was seen free, or may be, so that a try now may take it. The watch
    // then ends.
    virtual bool freed() const = 0;

    // How long the caller may sleep on the watch before it tries again: as long as it likes
    // where the watch sees every let-go; a bound where it sees only signs of one, which may come
    // a moment early or not at all (a holder that dies). Such a watch sees nothing from before
    // it began, so the caller tries once more before it sleeps.
    virtual std::optional<std::chrono::milliseconds> recheckAfter() const { return std::nullopt; }
};

// What a watch calls, on its own thread, once the lock was seen free or could not be watched.
using LockFreed = std::function<void()>;

// One exclusive lock per directory, shared by every copy of the game on the machine.
class DirectoryLocks {
  public:
    virtual ~DirectoryLocks() = default;

    // Takes the lock without waiting: the held lock, or nullptr while someone else holds it.
    // Throws FileError(Io) when the directory cannot be locked at all.
    virtual std::unique_ptr<HeldLock> tryLock(const std::filesystem::path& directory) = 0;

    // Watches the lock that tryLock found held; nullptr where the system cannot watch it, and
    // the caller tries again after a rest.
    virtual std::unique_ptr<LockWatch> watch(const std::filesystem::path& /*directory*/,
                                             const LockFreed& /*freed*/) {
        return nullptr;
    }
};

}  // namespace sormilot
