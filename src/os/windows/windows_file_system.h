#pragma once

#include <string>

#include "platform/file_system.h"

namespace sormilot {

// Files on Windows, by their wide-character names, so that any folder name works. A replace
// writes a temporary beside the file (beside a link's target, so the link stays), flushes and
// closes it and moves it over the file with write-through, so a crash, a kill or a full disk
// leaves the whole old file or the whole new one. A file that another program holds open for a
// moment (a virus scanner, an indexer) is waited for; where no temporary can be made or the
// move is refused but the file itself is writable, it is rewritten in place.
class WindowsFileSystem final : public FileSystem {
  public:
    std::unique_ptr<ReadableFile> openForReading(const std::filesystem::path& file) override;
    void replace(const std::filesystem::path& file, std::string_view bytes,
                 const std::optional<std::filesystem::path>& backup) override;
    std::filesystem::path resolvedPath(const std::filesystem::path& file) override;
    void removeLeftovers(const std::filesystem::path& file) override;
};

// The name the temporaries of `file` start with, followed by "<process id>-<n>".
std::wstring temporaryPrefix(const std::filesystem::path& file);

}  // namespace sormilot
