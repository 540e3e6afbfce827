#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "os/common/system_error.h"
#include "platform/file_system.h"

namespace sormilot {

// A file that a replace writes: a new temporary, or the file itself. Closed when destroyed.
class WritableFile {
  public:
    virtual ~WritableFile() = default;

    // Writes all of `bytes` after those written before, from the start of the file.
    virtual Failure write(std::string_view bytes) = 0;
    // Ends the file after its first `size` bytes.
    virtual Failure endAt(std::uint64_t size) = 0;
    // Puts what was written on the disk; a file system that cannot do that at all is no failure.
    virtual Failure flush() = 0;
    // Gives a new file the permissions (and the group where allowed) of `model`, the file it
    // will replace, where the system keeps them on the file rather than on its folder.
    virtual void takeModeOf(const std::filesystem::path& model) = 0;
};

// A file opened for a replace, or why it could not be.
struct Opened {
    std::unique_ptr<WritableFile> file;  // empty when it could not be opened
    SystemError error;
};

// The replace policy, written once over the few primitives that each system gives. A replace
// writes a temporary beside the file (beside a link's target, so the link stays), flushes it and
// moves it over the file, so that a crash, a kill or a full disk leaves the whole old file or the
// whole new one. Where no temporary can be made or the move is refused (a folder the player
// cannot write, another user's file in a sticky directory) but the file itself is writable, it
// is rewritten in place. A backup is a second name of the old file where the system gives one,
// else a copy put in place as one step.
class ReplacingFileSystem : public FileSystem {
  public:
    void replace(const std::filesystem::path& file, std::string_view bytes,
                 const std::optional<std::filesystem::path>& backup) final;
    std::filesystem::path resolvedDirectory(const std::filesystem::path& file) final;
    void removeLeftovers(const std::filesystem::path& file) final;

  protected:
    enum class Presence { Missing, Regular, Other };

    // Where the bytes of `file` live: the end of its chain of links, or `file` itself.
    virtual std::filesystem::path linkTarget(const std::filesystem::path& file) = 0;
    // What stands at `path`; Missing also where it cannot be looked at.
    virtual Presence presenceOf(const std::filesystem::path& path) = 0;
    // Creates a new file at `path` to write; Exists where the name is taken.
    virtual Opened createNew(const std::filesystem::path& path) = 0;
    // Opens the file at `path` itself to rewrite it, creating it where `presence` says it is
    // missing; NotRegular for anything but a file of the disk.
    virtual Opened openInPlace(const std::filesystem::path& path, Presence presence) = 0;
    // Moves the closed file `from` over `to` as one step.
    virtual Failure moveOver(const std::filesystem::path& from,
                             const std::filesystem::path& to) = 0;
    // Makes the moves into `directory` last through a power cut, where the system allows.
    virtual void flushDirectory(const std::filesystem::path& directory) = 0;
    // Gives `existing` the second name `name` where the move over `existing` that follows will
    // leave `name` on the old bytes: Exists where `name` is taken, any other failure where no
    // such name can be had.
    virtual Failure addName(const std::filesystem::path& existing,
                            const std::filesystem::path& name) = 0;
    // Removes the file at `path` where it can; what is left is swept later.
    virtual void remove(const std::filesystem::path& path) = 0;
    // The process's id, which keeps its temporaries apart from another's.
    virtual unsigned long processId() = 0;
    // `path` as a message shows it.
    virtual std::string nameOf(const std::filesystem::path& path) = 0;

  private:
    class Temporary;

    void rewriteInPlace(const std::filesystem::path& target, std::string_view bytes,
                        const std::optional<std::filesystem::path>& backup, Presence old,
                        const std::filesystem::path& file);
    void keepBackup(const std::filesystem::path& target, const std::filesystem::path& backup);
    void copyFile(const std::filesystem::path& from, const std::filesystem::path& to);
};

}  // namespace sormilot
