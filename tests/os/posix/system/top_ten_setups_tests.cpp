// The top-ten update in the set-ups a user has: shared, linked, unreadable and odd files. Each
// row runs one update in a child process, as an ordinary user where permissions matter (root
// may read and write anything), and bounded by an alarm.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "results/top_ten_store.h"
#include "support/missing_tool.h"
#include "support/temp_directory.h"
#include "support/top_ten_games.h"

namespace sormilot {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kRoot = 0;
// The ids are plain numbers handed to the kernel, so the rows need no account or group entry on
// the machine.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
// A group that the ordinary user is given beside its own, for the row of a group's list.
constexpr gid_t kSharedGroup = 4242;
// The alarm is set in the child, but it bounds the parent too, which reads the pipe until the
// child has ended. Without it, an update that opened the FIFO to read or read /dev/zero to its end
// would hang the whole test run.
constexpr unsigned kRowSeconds = 10;

using support::emptyPairs;

// Two filled pairs and eight empty ones make ten. Each list after an update keeps that sum: three
// and seven in kNewList, one and nine in kOnlyMatti.
const std::string kOldList = " 500 \r\nAa\r\n 400 \r\nBb\r\n" + emptyPairs(8);
// kOldList after Matti's 17600.
const std::string kNewList = " 17600 \r\nMatti\r\n 500 \r\nAa\r\n 400 \r\nBb\r\n" + emptyPairs(7);
// Matti's 17600 in a list of which nothing was read.
const std::string kOnlyMatti = " 17600 \r\nMatti\r\n" + emptyPairs(9);

enum class Runs {
    AsAnyone,        // permissions do not matter
    AsOrdinaryUser,  // as root, drops to nobody
    AsGroupMember,   // as root, drops to nobody with a second group; skipped otherwise
};

// What one update in a child reported.
struct Outcome {
    std::vector<std::string> problems;
    // Stays -1 when the child was killed or could not change its user, so the row's check for rank
    // 1 fails as well.
    int rank = -1;
};

// The test calls setUp, runs the update as `runs` says, compares the two files and the report, and
// calls check last. setUp and check run in the parent with its full rights; the update alone runs
// in the child.
struct SetupCase {
    const char* name;
    Runs runs;
    // Makes the set-up in the directory and returns the directory the game runs in.
    std::function<fs::path(const fs::path& root)> setUp;
    // Left out where the test must not or cannot simply read the path: a FIFO would block it and
    // /dev/zero would never end.
    std::optional<std::string> file;    // what sormilot.top holds after; nothing to skip
    std::optional<std::string> backup;  // nothing: no backup, unless the line speaks of one
    const char* problem;  // a part of the one reported line; nothing reported when empty
    std::function<void(const fs::path& game_dir)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SetupCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const SetupCase& row, std::ostream* out) {
    *out << row.name;
}

// A set-up that needs a program the machine lacks.
struct MissingTool : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Truncates a file that exists instead of replacing it, so its owner and mode stay, and a symlink
// is followed. Binary mode keeps every \r\n as given.
void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A missing or unreadable file gives an empty string, so a comparison with expected content fails
// instead of throwing.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void setMode(const fs::path& path, mode_t mode) {
    // chmod sets the exact bits, whereas a mode given at creation is cut by the umask. A failure
    // throws, which the test turns into a skipped row.
    if (::chmod(path.c_str(), mode) != 0) {
        throw std::runtime_error("cannot set up " + path.string());
    }
}

// Needs root; only the rows that run as root call it.
void own(const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
    if (::lchown(path.c_str(), uid, gid) != 0) {
        throw std::runtime_error("cannot set up " + path.string());
    }
    setMode(path, mode);
}

// Without an owner, the directory stays the tests' own, so that any user can make it.
fs::path gameDir(const fs::path& root, mode_t mode, std::optional<uid_t> owner = std::nullopt) {
    const fs::path dir = root / "game";
    fs::create_directory(dir);
    if (owner) {
        // Root's directory gets group 0 and the ordinary user's gets kNoGroup, so neither user
        // holds rights over the other's directory through a group.
        own(dir, *owner, *owner == 0 ? 0 : kNoGroup, mode);
    } else {
        setMode(dir, mode);
    }
    return dir;
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no set order. Callers compare with exact lists, which must
    // therefore be written in sorted order too.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives up root for good; false when the system refuses.
bool becomeOrdinaryUser(Runs runs) {
    // A process that is not root already has ordinary rights and could not change its user anyway,
    // so there is nothing to give up.
    if (runs == Runs::AsAnyone || ::geteuid() != 0) {
        return true;
    }
    std::vector<gid_t> groups = {kNoGroup};
    if (runs == Runs::AsGroupMember) {
        groups.push_back(kSharedGroup);
    }
    // The user goes last, because once root is gone the process may no longer set its groups.
    // setgroups replaces the list inherited from root, and setting the real, effective and saved
    // ids together leaves no id to return to root with.
    return ::setgroups(groups.size(), groups.data()) == 0 &&
           ::setresgid(kNoGroup, kNoGroup, kNoGroup) == 0 &&
           ::setresuid(kNobody, kNobody, kNobody) == 0;
}

// One update after Matti's 17600, in a child that cannot outlive the row.
Outcome updateInChild(const fs::path& dir, Runs runs) {
    // Two channels lead back from the child: the pipe carries the reported lines and the exit
    // status carries the rank. Nothing else the child changes in memory reaches the parent.
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) {
        throw std::runtime_error("no pipe");
    }
    const pid_t child = ::fork();
    // The child leaves through _exit on each path. A normal return would run the rest of the test
    // in a second process, and a normal exit would run the exit handlers and flush output buffers
    // copied from the parent.
    if (child == 0) {
        ::close(pipe_fds[0]);
        ::alarm(kRowSeconds);
        // Comes before the backend is made, so that whatever the backend and the update touch is
        // touched with the row's rights. Exit status 100 is set aside for a failed change of user
        // and must not be a possible rank.
        if (!becomeOrdinaryUser(runs)) {
            ::_exit(100);
        }
        HeadlessBackend headless(dir);
        Platform platform = headless.platform();
        GameState state;
        state.PlayerName = "Matti";
        state.FinalPoints = 17600;
        UpdateTopTen(platform, state);
        for (const std::string& line : headless.problems().lines()) {
            // The line feed is what the parent splits on, so a problem that held one itself would
            // be counted as two.
            const std::string text = line + "\n";
            (void)!::write(pipe_fds[1], text.data(), text.size());
        }
        ::_exit(static_cast<int>(state.NewEntryRank));
    }
    ::close(pipe_fds[1]);
    Outcome outcome;
    std::string text;
    char chunk[4096];
    // Ends when the last write end is closed, which is why the parent closes its own copy first.
    // Reading comes before waitpid, since a child that filled the pipe would wait for a reader
    // while the parent waited for the child.
    for (ssize_t count; (count = ::read(pipe_fds[0], chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(pipe_fds[0]);
    // For "a\nb\n" the first pass finds end 1 and takes "a", the second runs from 2 to 3 and takes
    // "b", and the third finds no line feed and stops.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        outcome.problems.push_back(text.substr(start, end - start));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child stopped by the alarm arrives here with SIGALRM. The failure does not end the
    // function, so the lines it wrote before are still returned.
    if (WIFSIGNALED(status)) {
        ADD_FAILURE() << "the update did not end: signal " << WTERMSIG(status);
    } else if (WEXITSTATUS(status) == 100) {
        ADD_FAILURE() << "cannot become an ordinary user";
    } else {
        outcome.rank = WEXITSTATUS(status);
    }
    return outcome;
}

class TopTenSetups : public ::testing::TestWithParam<SetupCase> {};

TEST_P(TopTenSetups, OneUpdateKeepsEveryScoreAndSaysWhatWentWrongOnce) {
    const SetupCase& row = GetParam();
    if (row.runs == Runs::AsGroupMember && ::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a user a second group";
    }
    // Without root, becomeOrdinaryUser would change nothing and the set-ups could not give files
    // to another owner, so the row would prove nothing.
    if (row.runs == Runs::AsOrdinaryUser && ::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make another user's file";
    }
    TempDirectory root;
    // The child that gives up root must still reach the game's directory.
    setMode(root.path(), 0755);
    fs::path dir;
    // Set-ups throw rather than skip, because GTEST_SKIP in a helper would return from that helper
    // alone. MissingTool has to be caught first, as it is a std::exception too.
    try {
        dir = row.setUp(root.path());
    } catch (const MissingTool& missing) {
        SORMILOT_MISSING_TOOL(missing.what());
    } catch (const std::exception& error) {
        GTEST_SKIP() << error.what();
    }
    const Outcome outcome = updateInChild(dir, row.runs);
    // 17600 beats every score in the lists used here, and rank 1 is expected even in rows where
    // the list cannot be read or saved.
    EXPECT_EQ(outcome.rank, 1) << "the entry stays in memory";
    if (row.file) {
        EXPECT_EQ(read(dir / kTopTenFileName), *row.file);
    }
    if (row.backup) {
        EXPECT_EQ(read(dir / kTopTenBackupName), *row.backup);
    } else if (std::string(row.problem).find(kTopTenBackupName) == std::string::npos) {
        // A row whose problem names the backup, such as HugeFile, leaves it to its own check.
        // "list.top.bak" does not contain the backup's name, so the row through a link still
        // proves that none appears beside the link. symlink_status also sees a dangling link.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / kTopTenBackupName)));
    }
    if (*row.problem == '\0') {
        // The message is evaluated only when the check fails, and then there is a first line to
        // show.
        EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
    } else {
        // Must be an ASSERT, since front() below needs a line. When it fails, the row's own check
        // does not run either.
        ASSERT_EQ(outcome.problems.size(), 1u);
        const std::string& line = outcome.problems.front();
        EXPECT_NE(line.find(row.problem), std::string::npos) << line;
        EXPECT_NE(line.find((dir / kTopTenFileName).string()), std::string::npos) << line;
        EXPECT_EQ(line.find(".tmp-"), std::string::npos) << line;
    }
    if (row.check) {
        row.check(dir);
    }
}

fs::path readOnlyDirectory(const fs::path& root) {
    // The player owns the list but cannot create, rename or remove a name in root's 0555
    // directory, so the list can only be written in place.
    const fs::path dir = gameDir(root, 0755, kRoot);
    write(dir / kTopTenFileName, kOldList);
    own(dir / kTopTenFileName, kNobody, kNoGroup, 0644);
    own(dir, 0, 0, 0555);
    return dir;
}

fs::path stickyDirectory(const fs::path& root) {
    // In a sticky directory the player may create files but not rename over or remove root's. Mode
    // 0666 still lets the player write into the list itself.
    const fs::path dir = gameDir(root, 01777, kRoot);
    write(dir / kTopTenFileName, kOldList);
    own(dir / kTopTenFileName, 0, 0, 0666);
    return dir;
}

// sormilot.top links to a list in a directory of its own; root made the link in a folder that
// only root may change, so the player follows it.
fs::path linkedList(const fs::path& root, mode_t shared_mode) {
    const fs::path dir = gameDir(root, 0755, kRoot);
    const fs::path shared = root / "shared";
    fs::create_directory(shared);
    write(shared / "list.top", kOldList);
    own(shared / "list.top", kNobody, kNoGroup, 0644);
    own(shared, 0, 0, shared_mode);
    // The target is relative to the link's own directory, so it leads from game/ up to shared/.
    // shared_mode decides whether the player can create files beside the real list.
    fs::create_symlink("../shared/list.top", dir / kTopTenFileName);
    return dir;
}

void expectLinkKept(const fs::path& dir) {
    EXPECT_TRUE(fs::is_symlink(dir / kTopTenFileName));
    EXPECT_EQ(read(dir / ".." / "shared" / "list.top"), kNewList);
    EXPECT_EQ(namesIn(dir.parent_path() / "shared"), std::vector<std::string>{"list.top"});
}

fs::path unreadableFile(const fs::path& root) {
    const fs::path dir = gameDir(root, 0755, kNobody);
    write(dir / kTopTenFileName, kOldList);
    // The owner may write but not read, and may also replace the file in this directory. An update
    // that took the unread list for an empty one could thus wipe it, which the row's check would
    // show.
    own(dir / kTopTenFileName, kNobody, kNoGroup, 0200);
    return dir;
}

fs::path groupFile(const fs::path& root) {
    const fs::path dir = gameDir(root, 0755, kNobody);
    write(dir / kTopTenFileName, kOldList);
    // A file the player creates here would get kNoGroup, so a save by replacement has to hand the
    // new file to kSharedGroup. The player may do that only as a member of that group.
    own(dir / kTopTenFileName, kNobody, kSharedGroup, 0664);
    return dir;
}

void expectGroupAndModeKept(const fs::path& dir) {
    struct stat info {};
    ASSERT_EQ(::stat((dir / kTopTenFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_gid, kSharedGroup);
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0664u);
}

fs::path fifo(const fs::path& root) {
    const fs::path dir = gameDir(root, 0755);
    if (::mkfifo((dir / kTopTenFileName).c_str(), 0666) != 0) {
        throw std::runtime_error("no FIFO here");
    }
    return dir;
}

fs::path linkToDevZero(const fs::path& root) {
    const fs::path dir = gameDir(root, 0755);
    fs::create_symlink("/dev/zero", dir / kTopTenFileName);
    return dir;
}

constexpr std::uintmax_t kHugeBytes = std::uintmax_t{1} << 30;
// What a backup keeps of a huge file at most.
constexpr std::uintmax_t kBackupLimitBytes = std::uintmax_t{1} << 20;

fs::path hugeFile(const fs::path& root) {
    const fs::path dir = gameDir(root, 0755);
    write(dir / kTopTenFileName, "");
    fs::resize_file(dir / kTopTenFileName, kHugeBytes);  // sparse: no disk taken
    return dir;
}

// 1E+39 is above the largest float, about 3.4E+38. The rows expect the pair before it, Aa's 300,
// to survive and the pairs from Bb on to go, while the backup holds all the bytes.
const std::string kOverflowing = " 300 \r\nAa\r\n 1E+39 \r\nBb\r\n 100 \r\nCc\r\n";

fs::path fileWith(const fs::path& root, const std::string& bytes) {
    const fs::path dir = gameDir(root, 0755);
    write(dir / kTopTenFileName, bytes);
    return dir;
}

fs::path overflowingInAStickyDirectory(const fs::path& root) {
    const fs::path dir = stickyDirectory(root);
    // Rewrites the file in place, so it stays root's with mode 0666 as stickyDirectory made it.
    write(dir / kTopTenFileName, kOverflowing);
    return dir;
}

fs::path temporaryLookalikes(const fs::path& root) {
    const fs::path dir = fileWith(root, kOldList);
    // The names with two numbers and nothing after them, -4242-0 and -77-3, are expected to be
    // gone after the update. The other two must stay, as they end in letters or in .txt.
    for (const char* name : {"sormilot.top.tmp-4242-0", "sormilot.top.tmp-notes",
                             "sormilot.top.tmp-1-2.txt", "sormilot.top.bak.tmp-77-3"}) {
        write(dir / name, "x");
    }
    return dir;
}

// The ACL of `file` as the kernel keeps it, or nothing.
std::string aclOf(const fs::path& file) {
    std::string bytes(256, '\0');
    const ssize_t size =
        ::getxattr(file.c_str(), "system.posix_acl_access", bytes.data(), bytes.size());
    // getxattr returns -1 when there is no ACL or it does not fit the buffer, and both give an
    // empty string.
    bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    return bytes;
}

// Root's list, which the ACL lets the player write, in the player's own folder: a move would
// give the player a new file without the ACL.
fs::path listWithAnAcl(const fs::path& root) {
    const fs::path dir = gameDir(root, 0755, kNobody);
    write(dir / kTopTenFileName, kOldList);
    own(dir / kTopTenFileName, 0, 0, 0640);
    const std::string command = "setfacl -m u:" + std::to_string(kNobody) + ":rw " +
                                (dir / kTopTenFileName).string() + " 2>/dev/null";
    const int status = std::system(command.c_str());
    // The shell exits with 127 when it cannot find a command, which tells a missing program from a
    // file system that refuses the ACL.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        throw MissingTool("setfacl is not installed (Debian's acl)");
    }
    if (status != 0 || aclOf(dir / kTopTenFileName).empty()) {
        throw std::runtime_error("this file system keeps no ACL");
    }
    // Kept beside the game's directory, because the check gets nothing but that directory and
    // compares the bytes from before and after.
    write(root / "acl", aclOf(dir / kTopTenFileName));
    return dir;
}

void expectAclAndOwnerKept(const fs::path& dir) {
    struct stat info {};
    ASSERT_EQ(::stat((dir / kTopTenFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(aclOf(dir / kTopTenFileName), read(dir.parent_path() / "acl"));
}

constexpr char kNote[] = "user.sormilot-test";

fs::path listWithAnAttribute(const fs::path& root) {
    const fs::path dir = fileWith(root, kOldList);
    // Four bytes are stored, without a closing zero. The row's check reads them into a zeroed
    // buffer of eight, so the text is still terminated.
    if (::setxattr((dir / kTopTenFileName).c_str(), kNote, "kept", 4, 0) != 0) {
        throw std::runtime_error("this file system keeps no extended attributes");
    }
    return dir;
}

// Must stay below the lists it copies: these strings are built at start-up in the order of their
// definitions, and a row placed earlier would copy one not yet built.
const SetupCase kRows[] = {
    SetupCase{"WritableFileInAReadOnlyDirectory", Runs::AsOrdinaryUser, readOnlyDirectory, kNewList,
              std::nullopt, "",
              [](const fs::path& dir) {
                  EXPECT_EQ(namesIn(dir), std::vector<std::string>{kTopTenFileName});
              }},
    SetupCase{"AnotherUsersFileInAStickyDirectory", Runs::AsOrdinaryUser, stickyDirectory, kNewList,
              std::nullopt, "",
              [](const fs::path& dir) {
                  EXPECT_EQ(namesIn(dir), std::vector<std::string>{kTopTenFileName});
                  struct stat info {};
                  ASSERT_EQ(::stat((dir / kTopTenFileName).c_str(), &info), 0);
                  // Had the player's own file taken the list's place, the owner would now be
                  // kNobody.
                  EXPECT_EQ(info.st_uid, 0u);
              }},
    SetupCase{"SymlinkToASharedList", Runs::AsOrdinaryUser,
              [](const fs::path& root) { return linkedList(root, 0777); }, kNewList, std::nullopt,
              "", expectLinkKept},
    SetupCase{"SymlinkIntoAReadOnlyDirectory", Runs::AsOrdinaryUser,
              [](const fs::path& root) { return linkedList(root, 0555); }, kNewList, std::nullopt,
              "", expectLinkKept},
    SetupCase{"UnreadableFile", Runs::AsOrdinaryUser, unreadableFile, std::nullopt, std::nullopt,
              "not saved",
              [](const fs::path& dir) {
                  own(dir / kTopTenFileName, kNobody, kNoGroup, 0600);
                  EXPECT_EQ(read(dir / kTopTenFileName), kOldList);
              }},
    SetupCase{"GroupFile", Runs::AsGroupMember, groupFile, kNewList, std::nullopt, "",
              expectGroupAndModeKept},
    SetupCase{"Fifo", Runs::AsAnyone, fifo, std::nullopt, std::nullopt, "is not a regular file",
              [](const fs::path& dir) {
                  EXPECT_EQ(fs::status(dir / kTopTenFileName).type(), fs::file_type::fifo);
              }},
    SetupCase{"SymlinkToDevZero", Runs::AsAnyone, linkToDevZero, std::nullopt, std::nullopt,
              "is not a regular file",
              [](const fs::path& dir) {
                  EXPECT_EQ(fs::read_symlink(dir / kTopTenFileName), "/dev/zero");
              }},
    SetupCase{
        "HugeFile", Runs::AsAnyone, hugeFile, kOnlyMatti, std::nullopt, "sormilot.top.bak",
        [](const fs::path& dir) {
            EXPECT_EQ(fs::file_size(dir / kTopTenBackupName), kBackupLimitBytes);
        }},
    SetupCase{"ScoreBeyondTheFloatRange", Runs::AsAnyone,
              [](const fs::path& root) { return fileWith(root, kOverflowing); },
              " 17600 \r\nMatti\r\n 300 \r\nAa\r\n" + emptyPairs(8), kOverflowing,
              "sormilot.top.bak", nullptr},
    SetupCase{"SecondFaultyLoadKeepsTheFirstBackup", Runs::AsAnyone,
              [](const fs::path& root) {
                  const fs::path dir = fileWith(root, kOverflowing);
                  write(dir / kTopTenBackupName, "the first backup");
                  return dir;
              },
              " 17600 \r\nMatti\r\n 300 \r\nAa\r\n" + emptyPairs(8), "the first backup",
              "sormilot.top.bak.1",
              [](const fs::path& dir) {
                  // The name is taken by the first backup, so the faulty bytes go under the next
                  // free one and neither copy is lost.
                  EXPECT_EQ(read(dir / (std::string(kTopTenBackupName) + ".1")), kOverflowing);
              }},
    SetupCase{"ScoreBeyondTheRangeThroughALink", Runs::AsOrdinaryUser,
              [](const fs::path& root) {
                  const fs::path dir = linkedList(root, 0777);
                  write(root / "shared" / "list.top", kOverflowing);
                  return dir;
              },
              " 17600 \r\nMatti\r\n 300 \r\nAa\r\n" + emptyPairs(8), std::nullopt,
              "list.top.bak",
              [](const fs::path& dir) {
                  EXPECT_TRUE(fs::is_symlink(dir / kTopTenFileName));
                  // The backup is expected beside the file the link points to, not beside the
                  // link.
                  EXPECT_EQ(read(dir.parent_path() / "shared" / "list.top.bak"), kOverflowing);
              }},
    SetupCase{"ListWithAnAcl", Runs::AsOrdinaryUser, listWithAnAcl, kNewList, std::nullopt, "",
              expectAclAndOwnerKept},
    SetupCase{"ListWithAnExtendedAttribute", Runs::AsAnyone, listWithAnAttribute, kNewList,
              std::nullopt, "",
              [](const fs::path& dir) {
                  char value[8] = {};
                  EXPECT_EQ(::getxattr((dir / kTopTenFileName).c_str(), kNote, value, sizeof value),
                            4);
                  EXPECT_EQ(std::string(value), "kept");
              }},
    SetupCase{
        "ScoreBeyondTheRangeInAnotherUsersFileInAStickyDirectory", Runs::AsOrdinaryUser,
        overflowingInAStickyDirectory, " 17600 \r\nMatti\r\n 300 \r\nAa\r\n" + emptyPairs(8),
        kOverflowing, "sormilot.top.bak",
        [](const fs::path& dir) {
            // The outer parentheses keep the comma in the braces from splitting the macro's
            // arguments.
            EXPECT_EQ(namesIn(dir), (std::vector<std::string>{kTopTenFileName, kTopTenBackupName}));
        }},
    SetupCase{"NameWithCrLf", Runs::AsAnyone,
              [](const fs::path& root) {
                  // The quoted name runs over a line end. Its \r and \n are each expected back as
                  // a space, hence the two spaces in "Aa  Bb", so that the saved name fills a
                  // single line.
                  return fileWith(root, " 300 \r\n\"Aa\r\nBb\"\r\n 200 \r\nCc\r\n");
              },
              " 17600 \r\nMatti\r\n 300 \r\nAa  Bb\r\n 200 \r\nCc\r\n" + emptyPairs(7),
              std::nullopt, "", nullptr},
    SetupCase{"FilesThatOnlyStartLikeATemporary", Runs::AsAnyone, temporaryLookalikes, kNewList,
              std::nullopt, "", [](const fs::path& dir) {
                  EXPECT_EQ(namesIn(dir),
                            (std::vector<std::string>{kTopTenFileName, "sormilot.top.tmp-1-2.txt",
                                                      "sormilot.top.tmp-notes"}));
              }}};

INSTANTIATE_TEST_SUITE_P(Rows, TopTenSetups, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SetupCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs each name to be unique.
                             return info.param.name;
                         });

}  // namespace
}  // namespace sormilot
