#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/text_file.h"
#include "support/scratch_directory.h"

namespace sormilot {
namespace {

using testing::readFileBytes;
using testing::ScratchDirectory;
using testing::writeFileBytes;

int fileCount(const std::filesystem::path& directory) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) {
        ++count;
    }
    return count;
}

TEST(AtomicReplace, CommitPutsTheNewContentInPlaceWithTheOldPermissions) {
    ScratchDirectory dir;
    const auto target = dir / "sormilot.top";
    writeFileBytes(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    {
        AtomicReplace replace(target);
        writeFileBytes(replace.temporaryPath(), "new content");
        EXPECT_EQ(readFileBytes(target), "old");
        replace.commit();
    }
    EXPECT_EQ(readFileBytes(target), "new content");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(fileCount(dir.path()), 1);
}

TEST(AtomicReplace, WithoutCommitTheOldFileStaysAndTheTemporaryGoes) {
    ScratchDirectory dir;
    const auto target = dir / "sormilot.top";
    writeFileBytes(target, "old");
    {
        AtomicReplace replace(target);
        writeFileBytes(replace.temporaryPath(), "half of the n");
    }
    EXPECT_EQ(readFileBytes(target), "old");
    EXPECT_EQ(fileCount(dir.path()), 1);
}

TEST(AtomicReplace, ALeftoverOfAKilledSaveWithTheSamePidIsSteppedAroundAndCleanedUp) {
    ScratchDirectory dir;
    const auto target = dir / "sormilot.top";
    std::filesystem::path leftover;
    {
        AtomicReplace killed(target);
        leftover = killed.temporaryPath();
    }
    writeFileBytes(leftover, "half");
    writeFileBytes(dir / "sormilot.top.bak", "keep");
    writeFileBytes(dir / "other.tmp-1-0", "keep");
    {
        AtomicReplace replace(target);
        EXPECT_NE(replace.temporaryPath(), leftover);
        writeFileBytes(replace.temporaryPath(), "new");
        replace.commit();
    }
    EXPECT_EQ(readFileBytes(target), "new");
    EXPECT_EQ(readFileBytes(leftover), "half");

    removeLeftoverTemporaries(target);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(readFileBytes(target), "new");
    EXPECT_EQ(readFileBytes(dir / "sormilot.top.bak"), "keep");
    EXPECT_EQ(readFileBytes(dir / "other.tmp-1-0"), "keep");
}

// Neither path can take a new file, not even for root.
TEST(AtomicReplace, AnUnwritablePlaceThrowsFileError) {
    ScratchDirectory dir;
    writeFileBytes(dir / "plain", "");
    EXPECT_THROW(AtomicReplace("/proc/sormilot.top"), FileError);
    EXPECT_THROW(AtomicReplace(dir / "plain" / "sormilot.top"), FileError);
    EXPECT_EQ(fileCount(dir.path()), 1);
}

}  // namespace
}  // namespace sormilot
