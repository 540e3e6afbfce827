// The replace policy's choices where a system refuses one step, on a file system in memory:
// what the list and its backups hold after, that no temporary stays, which locks it takes and
// which leftovers it sweeps.

#include "os/common/replacing_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "os/common/released_lock.h"

namespace sormilot {
namespace {

using Kind = SystemError::Kind;
using Presence = Folder::Presence;
namespace fs = std::filesystem;

// The folder part is split off in MemoryFileSystem::resolve(), so the files on the disk below are
// keyed by the bare name "sormilot.top".
const fs::path kList = fs::path("d") / "sormilot.top";

// The one step that the system refuses, and how.
enum class Step { None, CreateBesideList, MoveOverList, MoveOverBackup, Reserve };
// The kind decides what the policy does next. When a step on the list is Refused, it falls back to
// rewriting the list where it is; with Other it gives up and throws.
struct Fault {
    Step step = Step::None;
    Kind kind = Kind::Other;
};

using Files = std::map<std::string, std::string>;

// Writes over a file's bytes from its start; two names that share the bytes are hard links.
class MemoryWritableFile final : public WritableFile {
  public:
    // The bytes are shared with the disk's map, so what is written shows there at once. The given
    // failure is what reserve() will answer, and an empty one lets it succeed.
    MemoryWritableFile(std::shared_ptr<std::string> bytes, Failure reserve_failure)
        : bytes_(std::move(bytes)), reserve_failure_(std::move(reserve_failure)) {}

    Failure write(std::string_view bytes) override {
        // Overwrites what is there and grows the string past its end. Older bytes further on
        // remain until endAt() cuts them off: "new" over "old and longer" reads "new and longer"
        // until the size is set to 3.
        bytes_->replace(written_, bytes.size(), bytes);
        written_ += bytes.size();
        return std::nullopt;
    }
    Failure endAt(std::uint64_t size) override {
        bytes_->resize(size);
        return std::nullopt;
    }
    Failure reserve(std::uint64_t /*size*/) override { return reserve_failure_; }
    Failure flush() override { return std::nullopt; }
    FileIdentity identity() override {
        // The address of the shared bytes serves as the file's identity. A rewrite in place keeps
        // it, while another file put under the same name has a different one.
        return {true, 1, reinterpret_cast<std::uintptr_t>(bytes_.get())};
    }

  private:
    std::shared_ptr<std::string> bytes_;
    Failure reserve_failure_;
    std::size_t written_ = 0;
};

class MemoryReadableFile final : public ReadableFile {
  public:
    // Shares ownership of the bytes, so an open file can still be read after its name has been
    // removed or moved over, as on a system that allows this.
    explicit MemoryReadableFile(std::shared_ptr<std::string> bytes) : bytes_(std::move(bytes)) {}

    std::size_t read(std::span<std::uint8_t> buffer) override {
        // At the end of the bytes the count becomes 0, which tells the reader that there is no
        // more.
        const std::size_t count = std::min(buffer.size(), bytes_->size() - read_);
        std::copy_n(bytes_->begin() + static_cast<std::ptrdiff_t>(read_), count, buffer.begin());
        read_ += count;
        return count;
    }
    FileIdentity identity() const override {
        return {true, 1, reinterpret_cast<std::uintptr_t>(bytes_.get())};
    }

  private:
    std::shared_ptr<std::string> bytes_;
    std::size_t read_ = 0;
};

// The folder "d" in memory, whose files outlive each replace's view of it.
struct MemoryDisk {
    std::map<fs::path, std::shared_ptr<std::string>> files;
    // Names without an entry here count as just made, with an age of 0 seconds.
    std::map<fs::path, std::chrono::seconds> ages;
    Fault fault;
    // This flag and the next are two separate reasons why the list must be rewritten where it is
    // instead of being replaced by a move.
    bool list_keeps_its_place = false;
    bool moves_lose_access = false;
    // Kept on the disk and not in the folder, because each resolve() makes a new folder and the
    // count must go on across them.
    int temporaries_made = 0;
    // How each lock attempt ends, by name; Held where none is given.
    std::map<fs::path, LockTry::Kind> locks;
    std::vector<std::string> locked;  // the names locked, and "-name" as each is let go

    SystemError refusal() const { return SystemError{fault.kind, "refused by the test"}; }
};

// A view of the disk that holds just a reference to it, so the disk must outlive every folder made
// on it. Steps succeed unless the disk's fault, flags or lock outcomes say otherwise.
class MemoryFolder final : public Folder {
  public:
    explicit MemoryFolder(MemoryDisk& disk) : disk_(disk) {}

    Presence presenceOf(const fs::path& name) override {
        return disk_.files.contains(name) ? Presence::Regular : Presence::Missing;
    }
    FileIdentity identityOf(const fs::path& name) override {
        const auto file = disk_.files.find(name);
        // A name that is not there gets a default FileIdentity, which differs from that of any
        // file on this disk.
        return file == disk_.files.end()
                   ? FileIdentity{}
                   : FileIdentity{true, 1, reinterpret_cast<std::uintptr_t>(file->second.get())};
    }
    bool keepsItsPlace(const fs::path& name) override {
        return name == kList.filename() && disk_.list_keeps_its_place;
    }
    bool moveKeepsAccess(const fs::path& /*temporary*/, const fs::path& /*name*/) override {
        return !disk_.moves_lose_access;
    }
    std::unique_ptr<ReadableFile> openForReading(const fs::path& name,
                                                 const std::string& /*shown*/) override {
        return std::make_unique<MemoryReadableFile>(disk_.files.at(name));
    }
    Opened createNew(const fs::path& name, const std::optional<fs::path>& /*model*/) override {
        // A taken name is turned down before the count goes up, so a failed try does not use up
        // the first temporary's place.
        if (disk_.files.contains(name)) {
            return Opened{nullptr, SystemError{Kind::Exists, "taken"}};
        }
        // The first temporary is the list's; the next, a backup's.
        if (++disk_.temporaries_made == 1 && disk_.fault.step == Step::CreateBesideList) {
            return Opened{nullptr, disk_.refusal()};
        }
        return openInPlace(name, Presence::Missing);
    }
    Opened openInPlace(const fs::path& name, Presence presence) override {
        // A missing name gets a new, empty string and so a new identity. An existing one is opened
        // on the bytes it has, and its identity stays.
        if (presence == Presence::Missing) {
            disk_.files[name] = std::make_shared<std::string>();
        }
        return Opened{std::make_unique<MemoryWritableFile>(
                          disk_.files.at(name),
                          disk_.fault.step == Step::Reserve ? Failure(disk_.refusal()) : Failure()),
                      {}};
    }
    Failure moveOver(const fs::path& from, const fs::path& to) override {
        // The same call puts both the list and its backups in place, so the target's name tells
        // which of the two faults applies.
        const bool onto_list = to == kList.filename();
        if (disk_.fault.step == (onto_list ? Step::MoveOverList : Step::MoveOverBackup)) {
            return disk_.refusal();
        }
        // The target takes over the temporary's bytes object, and its identity with it. The bytes
        // the target had before are dropped, not changed.
        disk_.files[to] = disk_.files.at(from);
        disk_.files.erase(from);
        return std::nullopt;
    }
    void flush() override {}
    void remove(const fs::path& name) override { disk_.files.erase(name); }
    std::vector<fs::path> names() override {
        std::vector<fs::path> names;
        for (const auto& [name, bytes] : disk_.files) {
            names.push_back(name);
        }
        return names;
    }
    std::chrono::seconds ageOf(const fs::path& name) override {
        return disk_.ages.contains(name) ? disk_.ages.at(name) : std::chrono::seconds(0);
    }
    LockTry tryLock(const fs::path& name, CreateLock /*create*/) override {
        // Attempts that do not end in Held return before anything is recorded, so the record lists
        // just the locks that were really taken.
        const LockTry::Kind kind =
            disk_.locks.contains(name) ? disk_.locks.at(name) : LockTry::Kind::Held;
        if (kind != LockTry::Kind::Held) {
            return LockTry{kind, nullptr, SystemError{Kind::Other, "no lock"}};
        }
        disk_.locked.push_back(name.string());
        // The release refers to the disk itself and copies the name, because the lock may be let
        // go after this folder is gone.
        return LockTry{kind,
                       heldUntilDestroyed(
                           [&disk = disk_, name] { disk.locked.push_back("-" + name.string()); }),
                       {}};
    }

  private:
    MemoryDisk& disk_;
};

// The replace policy under test, with its questions to the system answered from memory. A new
// MemoryFolder is made for each path resolved, and what must last between calls is kept on the
// disk.
class MemoryFileSystem final : public ReplacingFileSystem {
  public:
    explicit MemoryFileSystem(MemoryDisk& disk, bool moves_open_files = true)
        : disk_(disk), moves_open_files_(moves_open_files) {}

  private:
    Resolved resolve(const fs::path& file) override {
        return Resolved{std::make_unique<MemoryFolder>(disk_), file.filename(), file};
    }
    // Tells whether an open file can be moved over on this system, which decides in what order the
    // list and its lock file are tried.
    bool locksAFileThatMoves() override { return moves_open_files_; }
    unsigned long processId() override { return 7; }
    std::string nameOf(const fs::path& path) override { return path.string(); }

    MemoryDisk& disk_;
    bool moves_open_files_;
};

// Copies the bytes out, so that two states are compared by content. The disk's own map holds
// pointers, and comparing those would compare addresses.
Files filesOn(const MemoryDisk& disk) {
    Files files;
    for (const auto& [name, bytes] : disk.files) {
        files[name.string()] = *bytes;
    }
    return files;
}

// Why the list must stay where it is on the disk, if it must.
enum class Place { Free, Kept, KeptForItsAccess };

// One row of the table: the step refused, the files before and after, and the error expected. With
// no reason in thrown, replace() must return normally.
struct PolicyCase {
    const char* name;
    Fault fault;
    Files before;  // beside the list, which holds "old and longer"
    Files after;   // every file after, the list among them
    std::optional<FileError::Reason> thrown;
    Place place = Place::Free;
};

void PrintTo(const PolicyCase& row, std::ostream* out) {
    *out << row.name;
}

class ReplacePolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(ReplacePolicy, KeepsTheOldBytesUnderAFreeBackupNameAndLeavesNoTemporary) {
    const PolicyCase& row = GetParam();
    MemoryDisk disk;
    disk.fault = row.fault;
    disk.list_keeps_its_place = row.place == Place::Kept;
    // The other reason to rewrite in place: a move would succeed but leave the list with different
    // access.
    disk.moves_lose_access = row.place == Place::KeptForItsAccess;
    disk.files["sormilot.top"] = std::make_shared<std::string>("old and longer");
    for (const auto& [name, bytes] : row.before) {
        disk.files[name] = std::make_shared<std::string>(bytes);
    }
    // Remembers the list's bytes object, not its content, so that a rewrite in place can be told
    // from a move afterwards.
    const std::string* const list_before = disk.files["sormilot.top"].get();
    MemoryFileSystem files(disk);
    std::optional<FileError::Reason> thrown;
    try {
        // No identity is given, so the check for another file in the list's place, tested further
        // down, is left out of these cases.
        files.replace(kList, "new", std::nullopt, Backup::Keep);
    } catch (const FileError& error) {
        thrown = error.reason();
    }
    EXPECT_EQ(thrown, row.thrown);
    // The whole map is compared, so a temporary left behind fails here as an extra name.
    EXPECT_EQ(filesOn(disk), row.after);
    if (row.place != Place::Free) {
        // The content alone would look the same after a move, but a move would have put the
        // temporary's bytes object under the list's name.
        EXPECT_EQ(disk.files["sormilot.top"].get(), list_before);
    }
}

const Files kOlderBackup = {{"sormilot.top.bak", "older"}};

// Takes all ten backup names, ".bak" and ".bak.1" to ".bak.9". Their bytes differ from the list's,
// so none of them can serve as its backup.
Files allBackupsTaken() {
    Files files = {{"sormilot.top.bak", "older 0"}};
    for (int number = 1; number < 10; ++number) {
        files["sormilot.top.bak." + std::to_string(number)] = "older " + std::to_string(number);
    }
    return files;
}

// Joins two sets of files. insert() keeps the entry already there when a name is in both, so the
// first argument wins.
Files with(Files files, const Files& more) {
    files.insert(more.begin(), more.end());
    return files;
}

// The rows show the order of the steps. A temporary for the list comes first: when it fails with
// Other, no new backup appears. The backup follows, and the list changes last: a failed move
// leaves the old list with a finished backup beside it, and a failed backup leaves the list alone.
// kOlderBackup has to be defined above this table, since objects in a file are initialised from
// top to bottom.
const PolicyCase kPolicyCases[] = {
    {"EveryStepAllowed",
     {},
     {},
     {{"sormilot.top", "new"}, {"sormilot.top.bak", "old and longer"}},
     std::nullopt},
    {"ABackupOfOtherBytesIsNeverWrittenOver",
     {},
     kOlderBackup,
     {{"sormilot.top", "new"},
      {"sormilot.top.bak", "older"},
      {"sormilot.top.bak.1", "old and longer"}},
     std::nullopt},
    {"ABackupOfTheSameBytesServesAgain",
     {},
     {{"sormilot.top.bak", "old and longer"}},
     {{"sormilot.top", "new"}, {"sormilot.top.bak", "old and longer"}},
     std::nullopt},
    {"EveryBackupNameTakenLeavesTheListAlone",
     {},
     allBackupsTaken(),
     with(allBackupsTaken(), {{"sormilot.top", "old and longer"}}),
     FileError::Reason::Io},
    {"NoTemporaryBesideTheList",
     {Step::CreateBesideList, Kind::Refused},
     kOlderBackup,
     {{"sormilot.top", "new"},
      {"sormilot.top.bak", "older"},
      {"sormilot.top.bak.1", "old and longer"}},
     std::nullopt},
    {"NoTemporaryForAnotherReason",
     {Step::CreateBesideList, Kind::Other},
     kOlderBackup,
     {{"sormilot.top", "old and longer"}, {"sormilot.top.bak", "older"}},
     FileError::Reason::Io},
    {"MoveRefused",
     {Step::MoveOverList, Kind::Refused},
     {},
     {{"sormilot.top", "new"}, {"sormilot.top.bak", "old and longer"}},
     std::nullopt},
    {"MoveFailsForAnotherReason",
     {Step::MoveOverList, Kind::Other},
     {},
     {{"sormilot.top", "old and longer"}, {"sormilot.top.bak", "old and longer"}},
     FileError::Reason::Io},
    {"BackupCannotBePutInPlace",
     {Step::MoveOverBackup, Kind::Other},
     {},
     {{"sormilot.top", "old and longer"}},
     FileError::Reason::Io},
    {"AFileThatKeepsItsPlaceIsRewrittenThere",
     {},
     {},
     {{"sormilot.top", "new"}, {"sormilot.top.bak", "old and longer"}},
     std::nullopt,
     Place::Kept},
    {"AFileThatAMoveWouldGiveOtherAccessIsRewrittenThere",
     {},
     {},
     {{"sormilot.top", "new"}, {"sormilot.top.bak", "old and longer"}},
     std::nullopt,
     Place::KeptForItsAccess},
    {"NoRoomForTheRewriteLeavesTheFileAlone",
     {Step::Reserve, Kind::Other},
     {},
     {{"sormilot.top", "old and longer"}, {"sormilot.top.bak", "old and longer"}},
     FileError::Reason::Io,
     Place::Kept},
};

// The name becomes part of the test's name, so it must be unique in the table and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Refusals, ReplacePolicy, ::testing::ValuesIn(kPolicyCases),
                         [](const ::testing::TestParamInfo<PolicyCase>& info) {
                             return info.param.name;
                         });

TEST(ReplacePolicy, AnotherFileInTheListsPlaceIsNotWrittenOver) {
    // Both ways of replacing need the check, since a rewrite in place and a move could each
    // destroy the other file's bytes.
    for (const bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "in place" : "by a move");
        MemoryDisk disk;
        disk.list_keeps_its_place = in_place;
        disk.files["sormilot.top"] = std::make_shared<std::string>("read");
        MemoryFileSystem files(disk);
        // The identity is taken from the open file, so it belongs to the bytes that were read and
        // not to whatever has the name later.
        const FileIdentity read = files.openForReading(kList)->identity();
        // Kept alive, so that the new file cannot take its address, which stands for its inode.
        const std::shared_ptr<std::string> first = disk.files["sormilot.top"];
        disk.files["sormilot.top"] = std::make_shared<std::string>("put there since");
        try {
            files.replace(kList, "new", read);
            // Reached only if replace() did not throw, which would mean that the other file had
            // been overwritten.
            ADD_FAILURE() << "replaced";
        } catch (const FileError& error) {
            EXPECT_EQ(error.reason(), FileError::Reason::Changed);
        }
        EXPECT_EQ(filesOn(disk), (Files{{"sormilot.top", "put there since"}}));
        // The same call succeeds with the identity of the file that is there now, so it was the
        // identity that stopped the first try. No backup was asked for, and the map below shows
        // that none was made.
        EXPECT_NO_THROW(files.replace(kList, "new", files.openForReading(kList)->identity()));
        EXPECT_EQ(filesOn(disk), (Files{{"sormilot.top", "new"}}));
    }
}

// One row of lock outcomes. Names left out of outcomes are locked without trouble. A lock that is
// busy gives held = false with no exception, while thrown means that locking could not work at
// all.
struct LockCase {
    const char* name;
    bool moves_open_files;
    std::map<fs::path, LockTry::Kind> outcomes;
    std::vector<std::string> locked;  // the names locked, and "-name" as each is let go
    bool held;
    bool thrown;
};

void PrintTo(const LockCase& row, std::ostream* out) {
    *out << row.name;
}

class LockPolicy : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockPolicy, LocksTheFileAndALockFileBesideIt) {
    const LockCase& row = GetParam();
    MemoryDisk disk;
    disk.files["sormilot.top"] = std::make_shared<std::string>("list");
    disk.locks = row.outcomes;
    MemoryFileSystem files(disk, row.moves_open_files);
    bool thrown = false;
    try {
        // The lock is let go at the end of this block, before the record is compared, so the
        // record holds the releases as well.
        const std::unique_ptr<HeldLock> held = files.tryLockFile(kList);
        EXPECT_EQ(held != nullptr, row.held);
    } catch (const FileError&) {
        thrown = true;
    }
    EXPECT_EQ(thrown, row.thrown);
    // The order counts: the lock file must be let go before the list, the reverse of how they were
    // taken.
    EXPECT_EQ(disk.locked, row.locked);
}

using LockKind = LockTry::Kind;

// NoFile for one name makes the policy go on with the other, and it throws when neither can be
// locked. Busy on the lock file lets the list go again and returns nothing. NoLocks on the list
// throws at once, without trying the lock file. Where open files cannot be moved over, the lock
// file is tried first and is enough by itself, so the list is locked only when no lock file can be
// made.
const LockCase kLockCases[] = {
    {"Both",
     true,
     {},
     {"sormilot.top", "sormilot.top.lock", "-sormilot.top.lock", "-sormilot.top"},
     true,
     false},
    {"ABusyLockFileLetsTheFileGo",
     true,
     {{"sormilot.top.lock", LockKind::Busy}},
     {"sormilot.top", "-sormilot.top"},
     false,
     false},
    {"AFolderThatTakesNoLockFile",
     true,
     {{"sormilot.top.lock", LockKind::NoFile}},
     {"sormilot.top", "-sormilot.top"},
     true,
     false},
    {"AFileThatCannotBeWrittenLocksTheLockFile",
     true,
     {{"sormilot.top", LockKind::NoFile}},
     {"sormilot.top.lock", "-sormilot.top.lock"},
     true,
     false},
    {"NoLocksOnTheFileSystemMakesNoLockFile",
     true,
     {{"sormilot.top", LockKind::NoLocks}},
     {},
     false,
     true},
    {"NothingToLock",
     true,
     {{"sormilot.top", LockKind::NoFile}, {"sormilot.top.lock", LockKind::NoFile}},
     {},
     false,
     true},
    {"ASystemThatMovesNoOpenFileLocksTheLockFileOnly",
     false,
     {},
     {"sormilot.top.lock", "-sormilot.top.lock"},
     true,
     false},
    {"ASystemThatMovesNoOpenFileLocksTheFileWhereNoLockFileCanBeMade",
     false,
     {{"sormilot.top.lock", LockKind::NoFile}},
     {"sormilot.top", "-sormilot.top"},
     true,
     false},
};

INSTANTIATE_TEST_SUITE_P(Cases, LockPolicy, ::testing::ValuesIn(kLockCases),
                         [](const ::testing::TestParamInfo<LockCase>& info) {
                             return info.param.name;
                         });

// Temporaries of killed saves, and lock files that a holder killed as it let go left moved
// aside (on Windows); names that only start like them are someone else's.
TEST(SweepPolicy, WithoutTheLockOnlyOldTemporariesGo) {
    // Sweep::All takes the leftovers whatever their age, while Sweep::OnlyOld spares those that a
    // running save might still be using.
    for (const Sweep sweep : {Sweep::All, Sweep::OnlyOld}) {
        MemoryDisk disk;
        for (const char* name :
             {"sormilot.top", "sormilot.top.tmp-1-0", "sormilot.top.tmp-2-0",
              "sormilot.top.bak.tmp-3-0", "sormilot.top.tmp-notes",
              "sormilot.top.lock.gone4-00ff00ff00ff00ff",
              "sormilot.top.lock.gone5-00ff00ff00ff00ff", "sormilot.top.lock.gone-notes"}) {
            disk.files[name] = std::make_shared<std::string>("x");
        }
        // One hour counts as old. Of each pair of leftovers one gets this age and the other stays
        // at 0 seconds, so OnlyOld removes tmp-2-0 and gone5 and leaves tmp-1-0 and gone4.
        disk.ages["sormilot.top.tmp-2-0"] = std::chrono::hours(1);
        disk.ages["sormilot.top.lock.gone5-00ff00ff00ff00ff"] = std::chrono::hours(1);
        MemoryFileSystem(disk).removeLeftovers(kList, sweep);
        // Both sweeps leave the list and the two names ending in "notes", which lack the numbers
        // of a real leftover. All also removes the temporary of a backup, not just those of the
        // list.
        const Files expected = sweep == Sweep::All
                                   ? Files{{"sormilot.top", "x"},
                                           {"sormilot.top.lock.gone-notes", "x"},
                                           {"sormilot.top.tmp-notes", "x"}}
                                   : Files{{"sormilot.top", "x"},
                                           {"sormilot.top.bak.tmp-3-0", "x"},
                                           {"sormilot.top.lock.gone-notes", "x"},
                                           {"sormilot.top.lock.gone4-00ff00ff00ff00ff", "x"},
                                           {"sormilot.top.tmp-1-0", "x"},
                                           {"sormilot.top.tmp-notes", "x"}};
        EXPECT_EQ(filesOn(disk), expected);
    }
}

}  // namespace
}  // namespace sormilot
