#pragma once

#include "os/common/replacing_file_system.h"

namespace sormilot {

// Files on a POSIX system, by descriptors: the replace policy over open(), rename(), link() and
// fsync(). A temporary takes the old file's permissions and group; a move flushes its folder.
class PosixFileSystem final : public ReplacingFileSystem {
  public:
    std::unique_ptr<ReadableFile> openForReading(const std::filesystem::path& file) override;

  private:
    std::filesystem::path linkTarget(const std::filesystem::path& file) override;
    Presence presenceOf(const std::filesystem::path& path) override;
    Opened createNew(const std::filesystem::path& path) override;
    Opened openInPlace(const std::filesystem::path& path, Presence presence) override;
    Failure moveOver(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void flushDirectory(const std::filesystem::path& directory) override;
    Failure addName(const std::filesystem::path& existing,
                    const std::filesystem::path& name) override;
    void remove(const std::filesystem::path& path) override;
    unsigned long processId() override;
    std::string nameOf(const std::filesystem::path& path) override;
};

}  // namespace sormilot
