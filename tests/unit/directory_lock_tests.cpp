/*
 * Tests that a DirectoryLock keeps a second process waiting until the first lets go, and that it
 * refuses a path that is no directory. The waiting is played out between a parent and a forked
 * child. A pipe holds the child back until the parent has the lock, and a marker file shows
 * whether the child has got in.
 */
#include "platform/directory_lock.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <optional>
#include <thread>

#include "platform/text_file.h"
#include "support/temp_directory.h"

namespace sormilot {
namespace {

// Windows: tests/windows/ holds the lock from another thread and another process.
#ifndef _WIN32
TEST(DirectoryLock, ASecondHolderWaitsUntilTheFirstLetsGo) {
    TempDirectory dir;
    const auto marker = dir.file("child-locked");
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    // The child is forked before the lock is taken: an inherited descriptor would share it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte = 0;
        // Success, a failed read and an exception all end in _exit, so the child never returns
        // into the test runner.
        try {
            if (::read(go[0], &byte, 1) == 1) {
                DirectoryLock child_lock(dir.path());
                dir.writeFile("child-locked", "");
                ::_exit(0);
            }
        } catch (...) {
        }
        ::_exit(1);
    }
    std::optional<DirectoryLock> lock(std::in_place, dir.path());
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int status = 0;
    // With WNOHANG, 0 means the child is still running; after a finished child its pid would come
    // back.
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0);
    EXPECT_FALSE(std::filesystem::exists(marker));

    lock.reset();
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(marker));
    ::close(go[0]);
    ::close(go[1]);
}
#endif

TEST(DirectoryLock, WhatIsNoDirectoryThrowsFileError) {
    TempDirectory dir;
    EXPECT_THROW(DirectoryLock(dir.writeFile("plain", "")), FileError);
    EXPECT_THROW(DirectoryLock(dir.file("missing")), FileError);
}

}  // namespace
}  // namespace sormilot
