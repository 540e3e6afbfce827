#include "os/common/replacing_file_system.h"

#include <span>
#include <utility>

#include "os/common/released_lock.h"
#include "os/common/temporary_names.h"
#include "text/text_file.h"

namespace sormilot {

namespace {

using Kind = SystemError::Kind;
using Presence = Folder::Presence;
using CreateLock = Folder::CreateLock;
namespace fs = std::filesystem;

// A killed process with the same id may have left temporaries; the next name is taken then.
constexpr int kNameAttempts = 1000;
constexpr std::size_t kCopyChunk_bytes = std::size_t{64} * 1024;
// A backup keeps what a load can read of the file. A huge file that another user planted in a
// shared folder must not become as large a copy on the player's disk, nor freeze the game.
constexpr std::size_t kBackupLimit_bytes = kTextFileByteLimit;
// "<name>.bak", then "<name>.bak.1" and on: a backup that holds other bytes is never written over.
constexpr int kBackupNames = 10;
// No save in progress, on this machine or another, has owned a temporary for this long.
constexpr std::chrono::minutes kLeftoverAge{10};

fs::path backupName(const fs::path& name, int number) {
    fs::path backup = name;
    backup += ".bak";
    if (number > 0) {
        backup += ".";
        backup += std::to_string(number);
    }
    return backup;
}

fs::path lockName(const fs::path& name) {
    fs::path lock = name;
    lock += ".lock";
    return lock;
}

// Offers `take` the temporary names beside `place` in turn until it gets one that is free:
// nothing when it did (`name` holds it), else the failure that was not a taken name.
template <class Take>
Failure takeFreeName(const fs::path& place, unsigned long process, fs::path& name, Take take) {
    Failure failure;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = temporaryName(place, process, attempt).filename();
        failure = take(name);
        if (!failure || failure->kind != Kind::Exists) {
            break;
        }
    }
    return failure;
}

// What follows the new bytes: nothing in a new file; in the old one, its rest, to be cut off.
enum class Rest { None, Cut };

// Writes all of `bytes` into a file just opened and flushes it. The old file is first made
// long enough, so that a full disk stops the rewrite before it has changed a byte.
Failure writeWhole(WritableFile& file, std::string_view bytes, Rest rest) {
    Failure failure;
    if (rest == Rest::Cut) {
        failure = file.reserve(bytes.size());
    }
    if (!failure) {
        failure = file.write(bytes);
    }
    if (!failure && rest == Rest::Cut) {
        failure = file.endAt(bytes.size());
    }
    if (!failure) {
        failure = file.flush();
    }
    return failure;
}

// The first `limit` bytes of the file, or all of it where it is shorter.
std::string firstBytes(ReadableFile& file, std::size_t limit) {
    std::string bytes(limit, '\0');
    std::size_t filled = 0;
    while (filled < limit) {
        const std::size_t count = file.read(
            std::span(reinterpret_cast<std::uint8_t*>(bytes.data()) + filled, limit - filled));
        if (count == 0) {
            break;
        }
        filled += count;
    }
    bytes.resize(filled);
    return bytes;
}

[[noreturn]] void throwChanged(const std::string& shown) {
    throw FileError(FileError::Reason::Changed,
                    shown + " was replaced by another program while it was being saved");
}

}  // namespace

// A new file in the folder, named after `place` and this process, removed unless moved into
// place.
class ReplacingFileSystem::Temporary {
  public:
    Temporary(Folder& folder, const fs::path& place, unsigned long process,
              const std::optional<fs::path>& model)
        : folder_(folder) {
        failure_ = takeFreeName(place, process, name_, [&](const fs::path& name) {
            Opened opened = folder.createNew(name, model);
            file_ = std::move(opened.file);
            return file_ ? Failure() : Failure(std::move(opened.error));
        });
    }
    ~Temporary() {
        if (!failure_ && !kept_) {
            file_.reset();
            folder_.remove(name_);
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool made() const { return !failure_; }
    const SystemError& error() const { return *failure_; }
    const fs::path& name() const { return name_; }
    WritableFile& file() { return *file_; }

    // Closes it first: Windows moves no file that is open.
    Failure moveOver(const fs::path& target) {
        file_.reset();
        Failure failure = folder_.moveOver(name_, target);
        kept_ = !failure;
        return failure;
    }

  private:
    Folder& folder_;
    fs::path name_;
    std::unique_ptr<WritableFile> file_;
    Failure failure_;
    bool kept_ = false;
};

// One replace of a file whose folder is open.
class ReplacingFileSystem::Replacement {
  public:
    Replacement(ReplacingFileSystem& files, const Resolved& place, std::string shown,
                std::string_view bytes, const std::optional<FileIdentity>& expected)
        : files_(files),
          folder_(*place.folder),
          name_(place.name),
          path_(place.path),
          shown_(std::move(shown)),
          bytes_(bytes),
          expected_(expected) {}

    std::optional<fs::path> run(Backup backup) {
        old_ = folder_.presenceOf(name_);
        if (old_ == Presence::Other) {
            throwFileError("replace", shown_, notRegular());
        }
        expectUnchanged();
        // A backup keeps old bytes; there are none without an old file.
        keep_ = backup == Backup::Keep && old_ == Presence::Regular;
        if (old_ == Presence::Regular && folder_.keepsItsPlace(name_)) {
            return rewriteInPlace();
        }
        Temporary temporary(folder_, name_, files_.processId(),
                            old_ == Presence::Regular ? std::optional(name_) : std::nullopt);
        if (!temporary.made()) {
            if (temporary.error().kind != Kind::Refused) {
                throwFileError("create a file beside", shown_, temporary.error());
            }
            return rewriteInPlace();
        }
        if (const Failure failure = writeWhole(temporary.file(), bytes_, Rest::None)) {
            throwFileError("write", shown_, *failure);
        }
        if (old_ == Presence::Regular && !folder_.moveKeepsAccess(temporary.name(), name_)) {
            return rewriteInPlace();
        }
        if (keep_) {
            keepBackup();
        }
        // Right before the move, which would put the list over whatever now has its name.
        expectUnchanged();
        if (const Failure failure = temporary.moveOver(name_)) {
            if (failure->kind != Kind::Refused) {
                throwFileError("replace", shown_, *failure);
            }
            return rewriteInPlace();
        }
        // The move has happened; this only makes it survive a power cut sooner.
        folder_.flush();
        return backupPath();
    }

  private:
    void expectUnchanged() {
        if (expected_ && folder_.identityOf(name_) != *expected_) {
            throwChanged(shown_);
        }
    }

    // Rewrites the file itself, as a plain save would, for where no temporary can take its
    // place; the file open is checked to be the one that was read.
    std::optional<fs::path> rewriteInPlace() {
        const Opened opened = folder_.openInPlace(name_, old_);
        if (!opened.file) {
            throwFileError("write", shown_, opened.error);
        }
        if (expected_ && old_ == Presence::Regular && opened.file->identity() != *expected_) {
            throwChanged(shown_);
        }
        if (keep_ && !backup_) {
            keepBackup();
        }
        if (const Failure failure = writeWhole(*opened.file, bytes_, Rest::Cut)) {
            throwFileError("write", shown_, *failure);
        }
        return backupPath();
    }

    // Copies the old bytes under the first backup name that is free or already holds them.
    void keepBackup() {
        for (int number = 0; number < kBackupNames; ++number) {
            const fs::path candidate = backupName(name_, number);
            const Presence presence = folder_.presenceOf(candidate);
            if (presence == Presence::Missing) {
                copyInto(candidate);
                backup_ = candidate;
                return;
            }
            // A second name of the file itself is no backup: a rewrite in place changes it.
            if (presence == Presence::Regular &&
                folder_.identityOf(candidate) != folder_.identityOf(name_) &&
                holdsTheOldBytes(candidate)) {
                backup_ = candidate;
                return;
            }
        }
        throw FileError(FileError::Reason::Io,
                        "cannot keep the old bytes of " + shown_ + ": every backup name up to " +
                            files_.nameOf(besideList(backupName(name_, kBackupNames - 1))) +
                            " holds other bytes");
    }

    bool holdsTheOldBytes(const fs::path& backup) {
        try {
            const auto old = folder_.openForReading(name_, shown_);
            const auto kept = folder_.openForReading(backup, shown_);
            return firstBytes(*old, kBackupLimit_bytes) == firstBytes(*kept, kBackupLimit_bytes);
        } catch (const FileError&) {
            return false;
        }
    }

    // Copies the first bytes of the file into a new file `backup` with its permissions, put in
    // place as one step.
    void copyInto(const fs::path& backup) {
        const std::string shown = files_.nameOf(besideList(backup));
        const std::unique_ptr<ReadableFile> source = folder_.openForReading(name_, shown_);
        Temporary copy(folder_, name_, files_.processId(), name_);
        if (!copy.made()) {
            throwFileError("create", shown, copy.error());
        }
        std::string chunk(kCopyChunk_bytes, '\0');
        const std::span<std::uint8_t> buffer(reinterpret_cast<std::uint8_t*>(chunk.data()),
                                             chunk.size());
        std::size_t copied = 0;
        for (std::size_t count = 0;
             copied < kBackupLimit_bytes && (count = source->read(buffer.first(std::min(
                                                 buffer.size(), kBackupLimit_bytes - copied)))) > 0;
             copied += count) {
            if (const Failure failure = copy.file().write(std::string_view(chunk.data(), count))) {
                throwFileError("write", shown, *failure);
            }
        }
        Failure failure = copy.file().flush();
        if (!failure) {
            failure = copy.moveOver(backup);
        }
        if (failure) {
            throwFileError("write", shown, *failure);
        }
    }

    fs::path besideList(const fs::path& name) const {
        return fs::path(path_).replace_filename(name);
    }

    std::optional<fs::path> backupPath() const {
        return backup_ ? std::optional(besideList(*backup_)) : std::nullopt;
    }

    ReplacingFileSystem& files_;
    Folder& folder_;
    fs::path name_;
    fs::path path_;
    std::string shown_;
    std::string_view bytes_;
    std::optional<FileIdentity> expected_;
    Presence old_ = Presence::Missing;
    bool keep_ = false;
    std::optional<fs::path> backup_;
};

std::unique_ptr<ReadableFile> ReplacingFileSystem::openForReading(const fs::path& file) {
    const Resolved place = resolve(file);
    return place.folder->openForReading(place.name, nameOf(file));
}

std::optional<fs::path> ReplacingFileSystem::replaceFile(
    const fs::path& file, std::string_view bytes, const std::optional<FileIdentity>& expected,
    Backup backup) {
    const Resolved place = resolve(file);
    return Replacement(*this, place, nameOf(file), bytes, expected).run(backup);
}

fs::path ReplacingFileSystem::resolvedDirectory(const fs::path& file) {
    try {
        return directoryOf(resolve(file).path);
    } catch (const FileError&) {
        return directoryOf(file);
    }
}

// The file itself where it is there (where a move will not replace it, on a system that moves
// no open file), and a lock file beside it: every copy that can write the one or the other
// meets the others, through a hard link, across a move, and where the folder takes no new file.
std::unique_ptr<HeldLock> ReplacingFileSystem::tryLockFile(const fs::path& file) {
    const Resolved place = resolve(file);
    Folder& folder = *place.folder;
    const bool present = folder.presenceOf(place.name) == Presence::Regular;
    std::vector<std::unique_ptr<HeldLock>> held;
    std::optional<SystemError> why;
    const auto attempt = [&](const fs::path& name, CreateLock create) {
        LockTry lock = folder.tryLock(name, create);
        if (lock.kind == LockTry::Kind::Held) {
            held.push_back(std::move(lock.held));
        } else if (lock.kind != LockTry::Kind::Busy && !why) {
            why = lock.error;
        }
        return lock.kind;
    };
    bool file_tried = false;
    if (present && (locksAFileThatMoves() || folder.keepsItsPlace(place.name))) {
        file_tried = true;
        const LockTry::Kind kind = attempt(place.name, CreateLock::No);
        if (kind == LockTry::Kind::Busy) {
            return nullptr;
        }
        // The same file system would refuse a lock file too, and leave it behind.
        if (kind == LockTry::Kind::NoLocks) {
            throwFileError("lock", nameOf(file), *why);
        }
    }
    if (attempt(lockName(place.name), CreateLock::Yes) == LockTry::Kind::Busy) {
        return nullptr;
    }
    // A folder that takes no lock file takes no temporary either: the file stays in place.
    if (held.empty() && present && !file_tried &&
        attempt(place.name, CreateLock::No) == LockTry::Kind::Busy) {
        return nullptr;
    }
    if (held.empty()) {
        throwFileError("lock", nameOf(file), why.value_or(SystemError{}));
    }
    return heldUntilDestroyed([locks = std::move(held)]() mutable {
        while (!locks.empty()) {
            locks.pop_back();
        }
    });
}

// The list, then the lock file: the order tryLockFile takes them in.
std::unique_ptr<LockWatch> ReplacingFileSystem::watchLockFile(const fs::path& file,
                                                              const LockFreed& freed) {
    const Resolved place = resolve(file);
    return place.folder->watchLocks({place.name, lockName(place.name)}, freed);
}

void ReplacingFileSystem::removeLeftovers(const fs::path& file, Sweep sweep) {
    Resolved place;
    try {
        place = resolve(file);
    } catch (const FileError&) {
        return;
    }
    // Older versions named the temporaries of a backup after it.
    const fs::path backup = backupName(place.name, 0);
    for (const fs::path& name : place.folder->names()) {
        if ((isTemporaryOf(name, place.name) || isTemporaryOf(name, backup) ||
             isAsideOf(name, lockName(place.name))) &&
            (sweep == Sweep::All || place.folder->ageOf(name) >= kLeftoverAge)) {
            place.folder->remove(name);
        }
    }
}

}  // namespace sormilot
