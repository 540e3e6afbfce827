#pragma once

#include "os/common/replacing_file_system.h"

namespace sormilot {

// Files on Windows, by their wide-character names, so that any folder name works: the replace
// policy over handles and MoveFileExW with write-through. A file that another program holds
// open for a moment (a virus scanner, an indexer) is waited for. A list whose owner or ACL a
// new file would not get is rewritten in place. The lock is LockFileEx, which SMB servers keep,
// on a lock file beside the list.
class WindowsFileSystem final : public ReplacingFileSystem {
  private:
    Resolved resolve(const std::filesystem::path& file) override;
    bool locksAFileThatMoves() override;
    unsigned long processId() override;
    std::string nameOf(const std::filesystem::path& path) override;
};

}  // namespace sormilot
