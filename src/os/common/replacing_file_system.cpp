#include "os/common/replacing_file_system.h"

#include <span>
#include <system_error>
#include <utility>

#include "os/common/temporary_names.h"

namespace sormilot {

namespace {

using Kind = SystemError::Kind;

// A killed process with the same id may have left temporaries; the next name is taken then.
constexpr int kNameAttempts = 1000;
constexpr std::size_t kCopyChunk_bytes = std::size_t{64} * 1024;

// Offers `take` the temporary names beside `place` in turn until it gets one that is free:
// nothing when it did (`name` holds it), else the failure that was not a taken name.
template <class Take>
Failure takeFreeName(const std::filesystem::path& place, unsigned long process,
                     std::filesystem::path& name, Take take) {
    Failure failure;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = temporaryName(place, process, attempt);
        failure = take(name);
        if (!failure || failure->kind != Kind::Exists) {
            break;
        }
    }
    return failure;
}

// What follows the new bytes: nothing in a new file; in the old one, its rest, to be cut off.
enum class Rest { None, Cut };

// Writes all of `bytes` into a file just opened and flushes it.
Failure writeWhole(WritableFile& file, std::string_view bytes, Rest rest) {
    Failure failure = file.write(bytes);
    if (!failure && rest == Rest::Cut) {
        failure = file.endAt(bytes.size());
    }
    if (!failure) {
        failure = file.flush();
    }
    return failure;
}

}  // namespace

// A new file beside `place`, named after it and this process, removed unless moved into place.
class ReplacingFileSystem::Temporary {
  public:
    Temporary(ReplacingFileSystem& files, const std::filesystem::path& place) : files_(files) {
        failure_ = takeFreeName(place, files.processId(), path_, [&](const auto& name) {
            Opened opened = files.createNew(name);
            file_ = std::move(opened.file);
            return file_ ? Failure() : Failure(std::move(opened.error));
        });
    }
    ~Temporary() {
        if (!failure_ && !kept_) {
            file_.reset();
            files_.remove(path_);
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool made() const { return !failure_; }
    const SystemError& error() const { return *failure_; }
    WritableFile& file() { return *file_; }

    // Closes it first: Windows moves no file that is open.
    Failure moveOver(const std::filesystem::path& target) {
        file_.reset();
        Failure failure = files_.moveOver(path_, target);
        kept_ = !failure;
        return failure;
    }

  private:
    ReplacingFileSystem& files_;
    std::filesystem::path path_;
    std::unique_ptr<WritableFile> file_;
    Failure failure_;
    bool kept_ = false;
};

void ReplacingFileSystem::replace(const std::filesystem::path& file, std::string_view bytes,
                                  const std::optional<std::filesystem::path>& backup) {
    const std::filesystem::path target = linkTarget(file);
    const Presence old = presenceOf(target);
    if (old == Presence::Other) {
        throwFileError("replace", nameOf(file), notRegular());
    }
    // A backup keeps old bytes; there are none without an old file.
    const std::optional<std::filesystem::path> kept =
        old == Presence::Regular ? backup : std::nullopt;
    Temporary temporary(*this, target);
    if (!temporary.made()) {
        if (temporary.error().kind != Kind::Refused) {
            throwFileError("create a file beside", nameOf(file), temporary.error());
        }
        rewriteInPlace(target, bytes, kept, old, file);
        return;
    }
    if (old == Presence::Regular) {
        temporary.file().takeModeOf(target);
    }
    if (const Failure failure = writeWhole(temporary.file(), bytes, Rest::None)) {
        throwFileError("write", nameOf(file), *failure);
    }
    if (kept) {
        keepBackup(target, *kept);
    }
    if (const Failure failure = temporary.moveOver(target)) {
        if (failure->kind != Kind::Refused) {
            throwFileError("replace", nameOf(file), *failure);
        }
        rewriteInPlace(target, bytes, kept, old, file);
        return;
    }
    // The move has happened; this only makes it survive a power cut sooner.
    flushDirectory(directoryOf(target));
}

std::filesystem::path ReplacingFileSystem::resolvedDirectory(const std::filesystem::path& file) {
    return directoryOf(linkTarget(file));
}

void ReplacingFileSystem::removeLeftovers(const std::filesystem::path& file) {
    const std::filesystem::path target = linkTarget(file);
    std::error_code error;
    std::filesystem::directory_iterator entry(directoryOf(target), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (isTemporaryOf(entry->path(), target)) {
            remove(entry->path());
        }
    }
}

// Rewrites the file itself, as a plain save would, for where no temporary can take its place.
void ReplacingFileSystem::rewriteInPlace(const std::filesystem::path& target,
                                         std::string_view bytes,
                                         const std::optional<std::filesystem::path>& backup,
                                         Presence old, const std::filesystem::path& file) {
    const Opened opened = openInPlace(target, old);
    if (!opened.file) {
        throwFileError("write", nameOf(file), opened.error);
    }
    // Always a copy: a second name would show the new bytes once the file is rewritten.
    if (backup) {
        copyFile(target, *backup);
    }
    if (const Failure failure = writeWhole(*opened.file, bytes, Rest::Cut)) {
        throwFileError("write", nameOf(file), *failure);
    }
}

// Keeps the old bytes of `target` at `backup`: at no cost as a second name of the old file, which
// the move that follows leaves holding them, else as a copy.
void ReplacingFileSystem::keepBackup(const std::filesystem::path& target,
                                     const std::filesystem::path& backup) {
    std::filesystem::path name;
    const Failure failure = takeFreeName(backup, processId(), name, [&](const auto& free_name) {
        return addName(target, free_name);
    });
    if (!failure) {
        if (!moveOver(name, backup)) {
            return;
        }
        remove(name);
    }
    copyFile(target, backup);
}

// Copies the bytes of `from` into a new file at `to`, put in place as one step.
void ReplacingFileSystem::copyFile(const std::filesystem::path& from,
                                   const std::filesystem::path& to) {
    const std::unique_ptr<ReadableFile> source = openForReading(from);
    Temporary copy(*this, to);
    if (!copy.made()) {
        throwFileError("create", nameOf(to), copy.error());
    }
    std::string chunk(kCopyChunk_bytes, '\0');
    const std::span<std::uint8_t> buffer(reinterpret_cast<std::uint8_t*>(chunk.data()),
                                         chunk.size());
    for (std::size_t count = 0; (count = source->read(buffer)) > 0;) {
        if (const Failure failure = copy.file().write(std::string_view(chunk.data(), count))) {
            throwFileError("write", nameOf(to), *failure);
        }
    }
    Failure failure = copy.file().flush();
    if (!failure) {
        failure = copy.moveOver(to);
    }
    if (failure) {
        throwFileError("write", nameOf(to), *failure);
    }
}

}  // namespace sormilot
