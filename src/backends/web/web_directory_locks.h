#pragma once

#include <filesystem>
#include <memory>

#include "platform/directory_locks.h"

namespace sormilot {

// The lock of a directory across every page of the site: a Web Lock, since emscripten's
// flock() only pretends. Taking it also reads the directory again from IndexedDB, as each
// page holds its own copy of it in memory and another page may have saved since.
class WebDirectoryLocks final : public DirectoryLocks {
  public:
    std::unique_ptr<HeldLock> tryLock(const std::filesystem::path& directory) override;
    // Sleeps in the browser's queue for the lock, where it has Web Locks.
    std::unique_ptr<LockWatch> watch(const std::filesystem::path& directory,
                                     const LockFreed& freed) override;
};

}  // namespace sormilot
