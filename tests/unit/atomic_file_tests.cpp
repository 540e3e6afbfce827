/*
 * Exercises replacing a file through a temporary that lives in the target's own directory. The
 * caller constructs an AtomicReplace, writes the new content to temporaryPath() and calls
 * commit(). Leaving the scope without a commit drops the temporary and keeps the old file.
 * Directory entry counts reveal strays, and removeLeftoverTemporaries clears what a killed process
 * left behind.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "platform/text_file.h"
#include "support/temp_directory.h"

namespace sormilot {
namespace {

int fileCount(const std::filesystem::path& directory) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) {
        ++count;
    }
    return count;
}

// writeFile takes a name inside the test directory, so only the last part of the temporary's path
// is passed on.
std::string nameOf(const std::filesystem::path& path) {
    return path.filename().string();
}

TEST(AtomicReplace, CommitPutsTheNewContentInPlaceWithTheOldPermissions) {
    TempDirectory dir;
    const auto target = dir.writeFile("sormilot.top", "old");
#ifndef _WIN32
    // An explicit mode keeps the expectation independent of the umask.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
#endif
    {
        AtomicReplace replace(target);
        dir.writeFile(nameOf(replace.temporaryPath()), "new content");
        // Writing the temporary must not touch the target; only commit may change it.
        EXPECT_EQ(dir.readFile("sormilot.top"), "old");
        replace.commit();
    }
    EXPECT_EQ(dir.readFile("sormilot.top"), "new content");
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask strips the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
#endif
    EXPECT_EQ(fileCount(dir.path()), 1);
}

TEST(AtomicReplace, WithoutCommitTheOldFileStaysAndTheTemporaryGoes) {
    TempDirectory dir;
    const auto target = dir.writeFile("sormilot.top", "old");
    {
        AtomicReplace replace(target);
        dir.writeFile(nameOf(replace.temporaryPath()), "half of the n");
    }
    EXPECT_EQ(dir.readFile("sormilot.top"), "old");
    EXPECT_EQ(fileCount(dir.path()), 1);
}

TEST(AtomicReplace, ALeftoverOfAKilledSaveWithTheSamePidIsSteppedAroundAndCleanedUp) {
    TempDirectory dir;
    const auto target = dir.file("sormilot.top");
    std::string leftover;
    {
        // Constructed only to learn the name this process picks first. The scope must close before
        // that name is written again, so the destructor cannot take the fake leftover with it.
        AtomicReplace killed(target);
        leftover = nameOf(killed.temporaryPath());
    }
    dir.writeFile(leftover, "half");
    // Two bystanders: one shares the target's prefix, the other has a temporary-like suffix on a
    // different base name. Cleanup must spare both.
    dir.writeFile("sormilot.top.bak", "keep");
    dir.writeFile("other.tmp-1-0", "keep");
    {
        AtomicReplace replace(target);
        EXPECT_NE(nameOf(replace.temporaryPath()), leftover);
        dir.writeFile(nameOf(replace.temporaryPath()), "new");
        replace.commit();
    }
    EXPECT_EQ(dir.readFile("sormilot.top"), "new");
    // Committing leaves the stale file alone; it goes only with the explicit cleanup below.
    EXPECT_EQ(dir.readFile(leftover), "half");

    removeLeftoverTemporaries(target);
    EXPECT_FALSE(std::filesystem::exists(dir.file(leftover)));
    EXPECT_EQ(dir.readFile("sormilot.top"), "new");
    EXPECT_EQ(dir.readFile("sormilot.top.bak"), "keep");
    EXPECT_EQ(dir.readFile("other.tmp-1-0"), "keep");
}

// Neither place can take a new file, not even for root.
TEST(AtomicReplace, AnUnwritablePlaceThrowsFileError) {
    TempDirectory dir;
    const auto plain = dir.writeFile("plain", "");
#ifndef _WIN32
    EXPECT_THROW(AtomicReplace("/proc/sormilot.top"), FileError);
#endif
    // A regular file stands where a directory is needed, so the constructor itself has to throw.
    EXPECT_THROW(AtomicReplace(plain / "sormilot.top"), FileError);
    EXPECT_EQ(fileCount(dir.path()), 1);
}

}  // namespace
}  // namespace sormilot
