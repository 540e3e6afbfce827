// What the POSIX file system will not open or cannot write: a FIFO, a device, /proc.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "os/posix/posix_file_system.h"
#include "support/temp_directory.h"

namespace sormilot {
namespace {

// Gives the reason of the FileError that opening throws. If the open succeeds, the test is marked
// failed and Io is returned, a reason that no caller here expects, so the comparison fails as
// well.
FileError::Reason openFailure(const std::filesystem::path& file) {
    try {
        PosixFileSystem().openForReading(file);
    } catch (const FileError& error) {
        return error.reason();
    }
    ADD_FAILURE() << "opened " << file;
    return FileError::Reason::Io;
}

TEST(PosixFileSystem, OpensOnlyRegularFilesAndNeverBlocks) {
    TempDirectory dir;
    // A plain open of a FIFO for reading waits for a writer, and none ever comes here, so a
    // blocking open would hang the test.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // The link leads to a character device, so the check must judge the target and not the link.
    std::filesystem::create_symlink("/dev/zero", dir.file("zero"));
    EXPECT_EQ(openFailure(dir.file("missing")), FileError::Reason::NotFound);
    EXPECT_EQ(openFailure(dir.file("missing") / "below"), FileError::Reason::NotFound);
    EXPECT_EQ(openFailure(dir.file("fifo")), FileError::Reason::NotRegular);
    EXPECT_EQ(openFailure(dir.file("zero")), FileError::Reason::NotRegular);
    EXPECT_EQ(openFailure(dir.path()), FileError::Reason::NotRegular);
}

// Neither place can take a new file, not even for root.
TEST(PosixFileSystem, AnUnwritablePlaceThrowsNamingTheFile) {
    TempDirectory dir;
    const auto plain = dir.writeFile("plain", "");
    // The second path uses a regular file as if it were a folder, so nothing can be created below
    // it.
    for (const std::filesystem::path& file :
         {std::filesystem::path("/proc/sormilot.top"), plain / "sormilot.top"}) {
        try {
            PosixFileSystem().replace(file, "new");
            ADD_FAILURE() << "replaced " << file;
        } catch (const FileError& error) {
            // The message must hold the path the caller gave, followed by a colon, and not the
            // name of a temporary, which the user never chose.
            EXPECT_NE(std::string(error.what()).find(file.string() + ":"), std::string::npos)
                << error.what();
            EXPECT_EQ(std::string(error.what()).find(".tmp-"), std::string::npos) << error.what();
        }
    }
    // The failed saves must leave nothing behind beside the file made at the start.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"plain"});
}

}  // namespace
}  // namespace sormilot
