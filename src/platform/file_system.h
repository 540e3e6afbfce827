#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "text/file_error.h"
#include "text/readable_file.h"

namespace sormilot {

// The files the game keeps: read whole and replaced whole, never written piece by piece.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Opens a regular file without ever blocking. Throws FileError(NotFound) when nothing is
    // there, FileError(NotRegular) for anything but a regular file, FileError(Io) otherwise.
    virtual std::unique_ptr<ReadableFile> openForReading(const std::filesystem::path& file) = 0;

    // Makes `file` hold exactly `bytes`, as one step where the system allows it, keeping the
    // old file's permissions (and group where allowed) and a link's target. With `backup`, the
    // old bytes are kept there first. Throws FileError naming `file`, the file left as it was.
    virtual void replace(const std::filesystem::path& file, std::string_view bytes,
                         const std::optional<std::filesystem::path>& backup) = 0;

    // The folder where the bytes of `file` live: that of the end of its chain of symbolic
    // links, or that of `file` itself.
    virtual std::filesystem::path resolvedDirectory(const std::filesystem::path& file) = 0;

    // Removes the temporaries that killed replaces of `file` left; call it only while no
    // replace of `file` can be running.
    virtual void removeLeftovers(const std::filesystem::path& file) = 0;
};

}  // namespace sormilot
