#pragma once

#include "os/common/replacing_file_system.h"

namespace sormilot {

// Files on a POSIX system, by descriptors: the replace policy over openat(), renameat() and
// fsync(), each step relative to the folder's descriptor. A temporary takes the old file's
// permissions and group; a move flushes its folder. The lock is an open file description's
// record lock (fcntl), which NFS and SMB clients pass to the server.
class PosixFileSystem final : public ReplacingFileSystem {
  private:
    Resolved resolve(const std::filesystem::path& file) override;
    bool locksAFileThatMoves() override;
    unsigned long processId() override;
    std::string nameOf(const std::filesystem::path& path) override;
};

}  // namespace sormilot
