#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // Takes the disk space for the file to hold `size` bytes before any is written, so that a
    // full disk stops a rewrite before it has touched a byte; where that fails the file keeps
    // its length.
    virtual Failure reserve(std::uint64_t size) = 0;
    // Puts what was written on the disk; a file system that cannot do that at all is no failure.
    virtual Failure flush() = 0;
    // The file that is open.
    virtual FileIdentity identity() = 0;
};

// A file opened to write, or why it could not be.
struct Opened {
    std::unique_ptr<WritableFile> file;  // empty when it could not be opened
    SystemError error;
};

// How an attempt at a lock ended.
struct LockTry {
    enum class Kind {
        Held,
        Busy,     // another holds it
        NoFile,   // there is no file to lock, and none could be made
        NoLocks,  // the file system gives no such lock
    };
    Kind kind = Kind::NoFile;
    std::unique_ptr<HeldLock> held;
    SystemError error;  // why, where it was not held
};

// A folder opened for the steps of one replace: each step names a file of it by its plain name,
// so that no step can be led elsewhere by a link or a folder swapped meanwhile. No step follows
// a link.
class Folder {
  public:
    enum class Presence { Missing, Regular, Other };
    enum class CreateLock { No, Yes };

    virtual ~Folder() = default;

    // What stands under `name`, a link being Other; Missing also where it cannot be looked at.
    virtual Presence presenceOf(const std::filesystem::path& name) = 0;
    // The file under `name`, or none.
    virtual FileIdentity identityOf(const std::filesystem::path& name) = 0;
    // Whether the file under `name` must stay where it is on the disk when it is rewritten: it
    // has more names than one, or permissions of its own (an ACL, extended attributes, an
    // owner) that a new file in its place would not get.
    virtual bool keepsItsPlace(const std::filesystem::path& name) = 0;
    // Whether moving the new file `temporary` over the file `name` leaves who may use it as it
    // was, where the system keeps that on the file (an owner and an ACL of its own) and a new
    // file does not take it over.
    virtual bool moveKeepsAccess(const std::filesystem::path& temporary,
                                 const std::filesystem::path& name) = 0;
    // Opens the regular file `name` to read, never blocking; FileError naming it `shown`.
    virtual std::unique_ptr<ReadableFile> openForReading(const std::filesystem::path& name,
                                                         const std::string& shown) = 0;
    // Creates a new file `name` to write, with the permissions (and the group where allowed) of
    // the file `model` where one is given; Exists where the name is taken.
    virtual Opened createNew(const std::filesystem::path& name,
                             const std::optional<std::filesystem::path>& model) = 0;
    // Opens the file `name` itself to rewrite it, creating it only where `presence` says it is
    // missing and the name is still free; NotRegular for anything but a file of the disk.
    virtual Opened openInPlace(const std::filesystem::path& name, Presence presence) = 0;
    // Moves the closed file `from` over `to` as one step.
    virtual Failure moveOver(const std::filesystem::path& from,
                             const std::filesystem::path& to) = 0;
    // Makes the moves in the folder last through a power cut, where the system allows.
    virtual void flush() = 0;
    // Removes the file `name` where it can; what is left is swept later.
    virtual void remove(const std::filesystem::path& name) = 0;
    // The names the folder holds; none where it cannot be listed.
    virtual std::vector<std::filesystem::path> names() = 0;
    // How long ago the file `name` was last written.
    virtual std::chrono::seconds ageOf(const std::filesystem::path& name) = 0;
    // Takes, without waiting, the lock of the file `name` that file servers keep; with
    // CreateLock::Yes it is a lock file, made where missing and removed when let go. The lock
    // is held only while `name` is still the file that was locked.
    virtual LockTry tryLock(const std::filesystem::path& name, CreateLock create) = 0;
    // Watches the locks of those of the files `names` that are there, one after the other, as
    // tryLock takes them; nullptr where the system cannot.
    virtual std::unique_ptr<LockWatch> watchLocks(
        const std::vector<std::filesystem::path>& /*names*/, const LockFreed& /*freed*/) {
        return nullptr;
    }
};

// Where the bytes of a file live: its folder, opened, and its name there.
struct Resolved {
    std::unique_ptr<Folder> folder;
    std::filesystem::path name;  // a plain name in the folder
    std::filesystem::path path;  // the folder's path and the name, as the links spell them
};

// The replace policy, written once over the few primitives that each system gives. A replace
// writes a temporary beside the file (beside a link's target, so the link stays), flushes it and
// moves it over the file, so that a crash, a kill or a full disk leaves the whole old file or the
// whole new one. Where no temporary can be made or the move is refused (a folder the player
// cannot write, another user's file in a sticky directory, a mount point), or where the file
// must keep its place (more names than one, an ACL or an owner that a move would lose), it is
// rewritten in place, once the disk has room for it. A backup is a copy of the old bytes, bounded
// in size, made under a free backup name. The lock that file servers see is taken on the file
// itself and on a lock file beside it, so that it holds across a move, across hard links, and in a
// folder where no lock file can be made.
class ReplacingFileSystem : public FileSystem {
  public:
    std::unique_ptr<ReadableFile> openForReading(const std::filesystem::path& file) final;
    std::filesystem::path resolvedDirectory(const std::filesystem::path& file) final;
    std::unique_ptr<HeldLock> tryLockFile(const std::filesystem::path& file) final;
    std::unique_ptr<LockWatch> watchLockFile(const std::filesystem::path& file,
                                             const LockFreed& freed) final;
    void removeLeftovers(const std::filesystem::path& file, Sweep sweep) final;

  protected:
    // Opens the folder of `file` and follows the links that may be followed to where its bytes
    // live. Throws FileError for a link that is not followed and for a link to nothing, which a
    // save must not create.
    virtual Resolved resolve(const std::filesystem::path& file) = 0;
    // Whether the file itself is locked also where a move will replace it: false where the
    // system refuses to move a file over one that is open.
    virtual bool locksAFileThatMoves() = 0;
    // The process's id, which keeps its temporaries apart from another's.
    virtual unsigned long processId() = 0;
    // `path` as a message shows it.
    virtual std::string nameOf(const std::filesystem::path& path) = 0;

  private:
    class Temporary;
    class Replacement;

    std::optional<std::filesystem::path> replaceFile(const std::filesystem::path& file,
                                                     std::string_view bytes,
                                                     const std::optional<FileIdentity>& expected,
                                                     Backup backup) final;
};

}  // namespace sormilot
