#pragma once

#include "os/common/replacing_file_system.h"

namespace sormilot {

// Files on Windows, by their wide-character names, so that any folder name works: the replace
// policy over handles and MoveFileExW with write-through. A file that another program holds
// open for a moment (a virus scanner, an indexer) is waited for; the backup is always a copy.
class WindowsFileSystem final : public ReplacingFileSystem {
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
