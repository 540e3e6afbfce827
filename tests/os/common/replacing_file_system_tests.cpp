// The replace policy's choices where a system refuses one step, on a file system in memory:
// what the list and its backup hold after, and that no temporary stays.

#include "os/common/replacing_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace sormilot {
namespace {

using Kind = SystemError::Kind;
namespace fs = std::filesystem;

const fs::path kList = fs::path("d") / "sormilot.top";
const fs::path kBackup = fs::path("d") / "sormilot.top.bak";

// The one step that the system refuses, and how.
enum class Step { None, CreateBesideList, MoveOverList, MoveOverBackup, AddName };
struct Fault {
    Step step = Step::None;
    Kind kind = Kind::Other;
};

// Writes over a file's bytes from its start; two names that share the bytes are hard links.
class MemoryWritableFile final : public WritableFile {
  public:
    explicit MemoryWritableFile(std::shared_ptr<std::string> bytes) : bytes_(std::move(bytes)) {}

    Failure write(std::string_view bytes) override {
        bytes_->replace(written_, bytes.size(), bytes);
        written_ += bytes.size();
        return std::nullopt;
    }
    Failure endAt(std::uint64_t size) override {
        bytes_->resize(size);
        return std::nullopt;
    }
    Failure flush() override { return std::nullopt; }
    void takeModeOf(const fs::path& /*model*/) override {}

  private:
    std::shared_ptr<std::string> bytes_;
    std::size_t written_ = 0;
};

class MemoryReadableFile final : public ReadableFile {
  public:
    explicit MemoryReadableFile(std::string bytes) : bytes_(std::move(bytes)) {}

    std::size_t read(std::span<std::uint8_t> buffer) override {
        const std::size_t count = std::min(buffer.size(), bytes_.size() - read_);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(read_), count, buffer.begin());
        read_ += count;
        return count;
    }

  private:
    std::string bytes_;
    std::size_t read_ = 0;
};

class MemoryFileSystem final : public ReplacingFileSystem {
  public:
    explicit MemoryFileSystem(Fault fault) : fault_(fault) {}

    void put(const fs::path& path, const std::string& bytes) {
        files_[path] = std::make_shared<std::string>(bytes);
    }
    std::string bytesOf(const fs::path& path) const { return *files_.at(path); }
    std::vector<fs::path> names() const {
        std::vector<fs::path> names;
        for (const auto& [name, bytes] : files_) {
            names.push_back(name);
        }
        return names;
    }

    std::unique_ptr<ReadableFile> openForReading(const fs::path& file) override {
        return std::make_unique<MemoryReadableFile>(bytesOf(file));
    }

  private:
    fs::path linkTarget(const fs::path& file) override { return file; }
    Presence presenceOf(const fs::path& path) override {
        return files_.contains(path) ? Presence::Regular : Presence::Missing;
    }
    Opened createNew(const fs::path& path) override {
        if (files_.contains(path)) {
            return Opened{nullptr, SystemError{Kind::Exists, "taken"}};
        }
        if (path.filename().string().starts_with("sormilot.top.tmp-") &&
            fault_.step == Step::CreateBesideList) {
            return Opened{nullptr, refusal()};
        }
        return openInPlace(path, Presence::Missing);
    }
    Opened openInPlace(const fs::path& path, Presence presence) override {
        if (presence == Presence::Missing) {
            put(path, "");
        }
        return Opened{std::make_unique<MemoryWritableFile>(files_.at(path)), {}};
    }
    Failure moveOver(const fs::path& from, const fs::path& to) override {
        if (fault_.step == (to == kList ? Step::MoveOverList : Step::MoveOverBackup)) {
            return refusal();
        }
        files_[to] = files_.at(from);
        files_.erase(from);
        return std::nullopt;
    }
    void flushDirectory(const fs::path& /*directory*/) override {}
    Failure addName(const fs::path& existing, const fs::path& name) override {
        if (fault_.step == Step::AddName) {
            return refusal();
        }
        files_[name] = files_.at(existing);
        return std::nullopt;
    }
    void remove(const fs::path& path) override { files_.erase(path); }
    unsigned long processId() override { return 7; }
    std::string nameOf(const fs::path& path) override { return path.string(); }

    SystemError refusal() const { return SystemError{fault_.kind, "refused by the test"}; }

    Fault fault_;
    std::map<fs::path, std::shared_ptr<std::string>> files_;
};

struct PolicyCase {
    const char* name;
    Fault fault;
    const char* list;    // what the list holds after
    const char* backup;  // what the backup holds after
    bool thrown;
};

void PrintTo(const PolicyCase& row, std::ostream* out) {
    *out << row.name;
}

class ReplacePolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(ReplacePolicy, KeepsTheOldBytesInTheBackupAndLeavesNoTemporary) {
    const PolicyCase& row = GetParam();
    MemoryFileSystem files(row.fault);
    files.put(kList, "old and longer");
    files.put(kBackup, "older");
    bool thrown = false;
    try {
        files.replace(kList, "new", kBackup);
    } catch (const FileError&) {
        thrown = true;
    }
    EXPECT_EQ(thrown, row.thrown);
    EXPECT_EQ(files.bytesOf(kList), row.list);
    EXPECT_EQ(files.bytesOf(kBackup), row.backup);
    EXPECT_EQ(files.names(), (std::vector<fs::path>{kList, kBackup}));
}

const PolicyCase kPolicyCases[] = {
    {"EveryStepAllowed", {}, "new", "old and longer", false},
    {"NoTemporaryBesideTheList",
     {Step::CreateBesideList, Kind::Refused},
     "new",
     "old and longer",
     false},
    {"NoTemporaryForAnotherReason",
     {Step::CreateBesideList, Kind::Other},
     "old and longer",
     "older",
     true},
    // The backup is a second name of the list by then: the rewrite in place must not reach it.
    {"MoveRefusedAfterTheBackupWasLinked",
     {Step::MoveOverList, Kind::Refused},
     "new",
     "old and longer",
     false},
    {"MoveFailsForAnotherReason",
     {Step::MoveOverList, Kind::Other},
     "old and longer",
     "old and longer",
     true},
    {"NoSecondName", {Step::AddName, Kind::Other}, "new", "old and longer", false},
    {"BackupCannotBePutInPlace",
     {Step::MoveOverBackup, Kind::Other},
     "old and longer",
     "older",
     true},
};

INSTANTIATE_TEST_SUITE_P(Refusals, ReplacePolicy, ::testing::ValuesIn(kPolicyCases),
                         [](const ::testing::TestParamInfo<PolicyCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace sormilot
