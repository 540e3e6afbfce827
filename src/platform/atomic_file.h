#pragma once

#include <filesystem>

namespace sormilot {

// Replaces a file as a whole. The new content goes into a temporary file next to the target,
// which commit() flushes to disk and renames over the target, so a crash, a kill or a full
// disk at any moment leaves either the whole old file or the whole new one.
class AtomicReplace {
  public:
    // Creates the empty temporary, named after the target and this process, with the
    // permissions of the existing target. Throws FileError(Io) when it cannot be created.
    explicit AtomicReplace(std::filesystem::path target);
    // Removes the temporary unless it was committed.
    ~AtomicReplace();
    AtomicReplace(const AtomicReplace&) = delete;
    AtomicReplace& operator=(const AtomicReplace&) = delete;

    // Where the caller writes the new content, closing it before commit().
    const std::filesystem::path& temporaryPath() const { return temporary_; }

    // Throws FileError(Io), leaving the target as it was.
    void commit();

  private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

// Removes the temporaries that killed replaces of `target` left behind. Call it only while no
// replace of the target can be running, for instance under a DirectoryLock of its directory.
void removeLeftoverTemporaries(const std::filesystem::path& target);

}  // namespace sormilot
