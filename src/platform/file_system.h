#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/directory_locks.h"
#include "text/file_error.h"
#include "text/readable_file.h"

namespace sormilot {

// Whether a replace keeps the old bytes first.
enum class Backup { None, Keep };

// Which temporaries a sweep removes: all of them, or only those so old that no save in
// progress anywhere can own them.
enum class Sweep { All, OnlyOld };

// The files the game keeps: read whole and replaced whole, never written piece by piece. A
// symbolic link is followed only where another user cannot have planted it: it belongs to the
// player or to root, and lies in a folder that only its owner may change, or the player's own.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Opens a regular file without ever blocking. Throws FileError(NotFound) when nothing is
    // there, FileError(NotRegular) for anything but a regular file, FileError(Io) otherwise
    // (a link that is not followed among them).
    virtual std::unique_ptr<ReadableFile> openForReading(const std::filesystem::path& file) = 0;

    // Makes `file` hold exactly `bytes`, as one step where the system allows it, keeping the
    // old file's permissions (and group where allowed) and a link's target. With `expected`,
    // only while the file under the name is still that one (the one read, or none): else
    // FileError(Changed), and nothing is written. With Backup::Keep, the old bytes (the first
    // of them, where the file is huge) are kept first beside the real file, under the first of
    // its backup names that is free or already holds them; returns that name. Throws FileError
    // naming `file`, the file left as it was.
    std::optional<std::filesystem::path> replace(
        const std::filesystem::path& file, std::string_view bytes,
        const std::optional<FileIdentity>& expected = std::nullopt, Backup backup = Backup::None) {
        return replaceFile(file, bytes, expected, backup);
    }

    // The folder where the bytes of `file` live: that of the end of its chain of symbolic
    // links, or that of `file` itself.
    virtual std::filesystem::path resolvedDirectory(const std::filesystem::path& file) = 0;

    // Takes without waiting the lock of `file` that every copy sees, on this machine or another
    // that shares the file (a lock the file server keeps): the held lock, or nullptr while
    // another holds it. It outlasts a replace by a move. Throws FileError when no such lock can
    // be had here.
    virtual std::unique_ptr<HeldLock> tryLockFile(const std::filesystem::path& file) = 0;

    // Watches the locks that tryLockFile found held; nullptr where the system cannot watch
    // them, and the caller tries again after a rest.
    virtual std::unique_ptr<LockWatch> watchLockFile(const std::filesystem::path& /*file*/,
                                                     const LockFreed& /*freed*/) {
        return nullptr;
    }

    // Removes the temporaries that killed replaces of `file` left, and the lock files moved
    // aside that killed holders left: every one while the caller holds the lock of
    // tryLockFile, else only old ones.
    virtual void removeLeftovers(const std::filesystem::path& file, Sweep sweep) = 0;

  private:
    virtual std::optional<std::filesystem::path> replaceFile(
        const std::filesystem::path& file, std::string_view bytes,
        const std::optional<FileIdentity>& expected, Backup backup) = 0;
};

}  // namespace sormilot
