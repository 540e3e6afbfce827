/*
 * Checks that a directory lock excludes other processes as well as a second try from the same
 * object, and that it ends when the returned handle is reset. A forked child does the outside
 * probing and reports through its exit status.
 */
#include "os/posix/posix_directory_locks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_directory.h"
#include "text/file_error.h"

namespace sormilot {
namespace {

// Whether a new process finds the directory's lock free: 0 it took it, 1 it found it held.
int lockInAnotherProcess(const std::filesystem::path& directory) {
    const pid_t child = ::fork();
    // The child leaves by _exit, so it never returns into the test runner it was forked from. A
    // lock it took ends with the process.
    if (child == 0) {
        ::_exit(PosixDirectoryLocks().tryLock(directory) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal gives -1, which matches neither expected answer.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PosixDirectoryLocks, HeldAgainstOtherProcessesUntilLetGo) {
    TempDirectory dir;
    PosixDirectoryLocks locks;
    auto held = locks.tryLock(dir.path());
    ASSERT_TRUE(held);
    EXPECT_EQ(lockInAnotherProcess(dir.path()), 1);
    EXPECT_FALSE(locks.tryLock(dir.path()));
    held.reset();
    EXPECT_EQ(lockInAnotherProcess(dir.path()), 0);
    EXPECT_TRUE(locks.tryLock(dir.path()));
}

TEST(PosixDirectoryLocks, WhatIsNoDirectoryThrowsFileError) {
    TempDirectory dir;
    EXPECT_THROW(PosixDirectoryLocks().tryLock(dir.writeFile("plain", "")), FileError);
    EXPECT_THROW(PosixDirectoryLocks().tryLock(dir.file("missing")), FileError);
}

}  // namespace
}  // namespace sormilot
