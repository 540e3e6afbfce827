#pragma once

#include "platform/file_system.h"

namespace sormilot {

// Files on a POSIX system. A replace writes a temporary beside the file (beside a symbolic
// link's target, so the link stays), flushes it and renames it over the file, so a crash, a
// kill or a full disk leaves the whole old file or the whole new one. Where no temporary can
// be made or the rename is refused (a directory the player cannot write, another user's file in
// a sticky directory) but the file itself is writable, it is rewritten in place.
class PosixFileSystem final : public FileSystem {
  public:
    std::unique_ptr<ReadableFile> openForReading(const std::filesystem::path& file) override;
    void replace(const std::filesystem::path& file, std::string_view bytes,
                 const std::optional<std::filesystem::path>& backup) override;
    std::filesystem::path resolvedPath(const std::filesystem::path& file) override;
    void removeLeftovers(const std::filesystem::path& file) override;
};

// The name the temporaries of `file` start with, followed by "<pid>-<n>".
std::string temporaryPrefix(const std::filesystem::path& file);

}  // namespace sormilot
