#pragma once

#include "platform/directory_locks.h"

namespace sormilot {

// flock() on the directory itself: it leaves no file behind, works in a read-only directory,
// and the kernel frees it when its holder dies, even by SIGKILL. A child forked while it is
// held shares it.
class PosixDirectoryLocks final : public DirectoryLocks {
  public:
    std::unique_ptr<HeldLock> tryLock(const std::filesystem::path& directory) override;
    std::unique_ptr<LockWatch> watch(const std::filesystem::path& directory,
                                     const LockFreed& freed) override;
};

}  // namespace sormilot
