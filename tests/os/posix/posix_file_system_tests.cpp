/*
 * Checks what a save through PosixFileSystem leaves in a real temporary directory. Each test
 * writes a list file, calls replace or removeLeftovers, and then compares bytes, permission bits
 * and the full set of directory names. Comparing every name is what exposes a stray temporary or
 * an unexpected backup, so a new side file made by a save fails these tests.
 */
#include "os/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_directory.h"

namespace sormilot {
namespace {

TEST(PosixFileSystem, ReplaceKeepsThePermissionsAndLeavesNoTemporary) {
    TempDirectory dir;
    // The old content is longer than the new, so bytes left over from an overwrite in place would
    // show in the comparison below.
    const auto target = dir.writeFile("sormilot.top", "an old and longer content");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    PosixFileSystem().replace(target, "new");
    EXPECT_EQ(dir.readFile("sormilot.top"), "new");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode, leaving the permissions with setuid, setgid
    // and sticky.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"sormilot.top"});
}

TEST(PosixFileSystem, ABackupHoldsTheOldBytesWithTheirPermissionsUnderAFreeName) {
    TempDirectory dir;
    const auto target = dir.writeFile("sormilot.top", "old");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    dir.writeFile("sormilot.top.bak", "older");
    // The name .bak is already taken, so the old bytes must go to .bak.1 and the older backup must
    // stay as it was.
    EXPECT_EQ(PosixFileSystem().replace(target, "new", std::nullopt, Backup::Keep),
              dir.file("sormilot.top.bak.1"));
    EXPECT_EQ(dir.readFile("sormilot.top"), "new");
    EXPECT_EQ(dir.readFile("sormilot.top.bak"), "older");
    EXPECT_EQ(dir.readFile("sormilot.top.bak.1"), "old");
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("sormilot.top.bak.1").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{"sormilot.top", "sormilot.top.bak", "sormilot.top.bak.1"}));
}

TEST(PosixFileSystem, ALeftoverOfAKilledSaveWithTheSamePidIsSteppedAroundThenSwept) {
    TempDirectory dir;
    const auto target = dir.writeFile("sormilot.top", "old");
    // The leftover carries this process's own pid and the number 0, so a save that begins counting
    // there meets a name already in use.
    const std::string leftover = "sormilot.top.tmp-" + std::to_string(::getpid()) + "-0";
    dir.writeFile(leftover, "half");
    PosixFileSystem files;
    files.replace(target, "new");
    EXPECT_EQ(dir.readFile("sormilot.top"), "new");
    EXPECT_EQ(dir.readFile(leftover), "half");
    // The leftover was written a moment ago, so OnlyOld must spare it, while All takes it whatever
    // its age.
    files.removeLeftovers(target, Sweep::OnlyOld);
    EXPECT_EQ(dir.readFile(leftover), "half");
    files.removeLeftovers(target, Sweep::All);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"sormilot.top"});
}

TEST(PosixFileSystem, OnlyTheProgramsOwnTemporariesAreSwept) {
    TempDirectory dir;
    const auto target = dir.writeFile("sormilot.top", "list");
    for (const char* name : {"sormilot.top.tmp-12-0", "sormilot.top.tmp-999-17"}) {
        dir.writeFile(name, "half");
    }
    // Names that come close to the pattern of list name, .tmp-, digits, dash, digits, but break it
    // somewhere: another list, a missing number, a suffix, letters. They stand in byte order
    // because the vector is compared with names() as a whole.
    const std::vector<std::string> kept = {"other.tmp-1-0",          "sormilot.top",
                                           "sormilot.top.bak",       "sormilot.top.tmp-",
                                           "sormilot.top.tmp-1-",    "sormilot.top.tmp-12-0.txt",
                                           "sormilot.top.tmp-notes", "sormilot.top.tmp-x-1"};
    for (const std::string& name : kept) {
        dir.writeFile(name, "keep");
    }
    PosixFileSystem().removeLeftovers(target, Sweep::All);
    EXPECT_EQ(dir.names(), kept);
}

}  // namespace
}  // namespace sormilot
