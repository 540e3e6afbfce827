#pragma once

#include "platform/directory_locks.h"

namespace sormilot {

// One named mutex per folder, named after the folder's final path, so that every spelling of
// the folder (case, links, drive letters) meets the same lock. It leaves no file in the
// player's folder, works where the folder is read-only, and passes on at once when its holder
// dies (an abandoned mutex is taken). Each lock must be let go on the thread that took it.
class WindowsDirectoryLocks final : public DirectoryLocks {
  public:
    std::unique_ptr<HeldLock> tryLock(const std::filesystem::path& directory) override;
    std::unique_ptr<LockWatch> watch(const std::filesystem::path& directory,
                                     const LockFreed& freed) override;
};

}  // namespace sormilot
