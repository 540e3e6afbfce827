// Lists on mounts of their own, made in a private mount namespace (which needs root; skipped
// elsewhere): a bind-mounted file, which no move can replace, as a container's volume is, and
// a disk too full for the list to grow.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "backends/headless/headless_backend.h"
#include "os/posix/system/other_users.h"
#include "results/top_ten_store.h"
#include "support/temp_directory.h"
#include "support/top_ten_games.h"

namespace sormilot {
namespace {

namespace fs = std::filesystem;
using support::emptyPairs;

const std::string kOldList = " 500 \r\nAa\r\n 400 \r\nBb\r\n" + emptyPairs(8);
const std::string kNewList = " 17600 \r\nMatti\r\n 500 \r\nAa\r\n 400 \r\nBb\r\n" + emptyPairs(7);

enum class Runs { AsRoot, AsPlayer };

struct MountCase {
    const char* name;
    // Makes the mounts under `root` inside the namespace and gives the game's folder.
    std::function<fs::path(const fs::path& root)> setUp;
    Runs runs;
    std::function<std::string()> before;  // what the list holds before
    bool grows_into_a_full_disk;          // the list stays as it was, and is not kept
};

void PrintTo(const MountCase& row, std::ostream* out) {
    *out << row.name;
}

void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the child saw: 'S' and why it could not set up, or 'R', the outcome and the list.
struct Seen {
    bool set_up = false;
    std::string why;
    int outcome = -1;
    std::string list;
};

int play(const fs::path& folder) {
    HeadlessBackend headless(folder);
    Platform platform = headless.platform();
    GameState state;
    state.PlayerName = "Matti";
    state.FinalPoints = 17600;
    return static_cast<int>(UpdateTopTen(platform, state));
}

Seen inPrivateMounts(const MountCase& row, const fs::path& root) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) {
        throw std::runtime_error("no pipe");
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(pipe_fds[0]);
        std::string report;
        try {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                throw std::runtime_error(std::string("no mount namespace: ") +
                                         std::strerror(errno));
            }
            const fs::path folder = row.setUp(root);
            const int outcome =
                row.runs == Runs::AsPlayer
                    ? support::runAs(support::firstPlayer(), [&] { return play(folder); })
                    : play(folder);
            report =
                "R" + std::string(1, static_cast<char>(outcome)) + read(folder / kTopTenFileName);
        } catch (const std::exception& error) {
            report = std::string("S") + error.what();
        }
        (void)!::write(pipe_fds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string report;
    char chunk[4096];
    for (ssize_t count; (count = ::read(pipe_fds[0], chunk, sizeof chunk)) > 0;) {
        report.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(pipe_fds[0]);
    ::waitpid(child, nullptr, 0);
    Seen seen;
    if (report.size() >= 2 && report[0] == 'R') {
        seen.set_up = true;
        seen.outcome = report[1];
        seen.list = report.substr(2);
    } else {
        seen.why = report.empty() ? "the child said nothing" : report.substr(1);
    }
    return seen;
}

class ListsOnMounts : public ::testing::TestWithParam<MountCase> {};

TEST_P(ListsOnMounts, AreRewrittenInPlaceOnlyWhereTheDiskHasRoom) {
    const MountCase& row = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can make mounts";
    }
    TempDirectory root;
    ::chmod(root.path().c_str(), 0755);
    const Seen seen = inPrivateMounts(row, root.path());
    if (!seen.set_up) {
        GTEST_SKIP() << seen.why;
    }
    if (row.grows_into_a_full_disk) {
        EXPECT_EQ(seen.list, row.before());
        EXPECT_EQ(seen.outcome, static_cast<int>(TopTenOutcome::NotKept));
    } else {
        EXPECT_EQ(seen.list.substr(0, 16), " 17600 \r\nMatti\r\n");
        EXPECT_EQ(seen.outcome, static_cast<int>(TopTenOutcome::Kept));
    }
}

// The list is a file of another folder bind-mounted over sormilot.top.
fs::path bindMountedList(const fs::path& root) {
    const fs::path volume = root / "volume";
    const fs::path folder = root / "game";
    fs::create_directories(volume);
    fs::create_directories(folder);
    write(volume / "list.top", kOldList);
    write(folder / kTopTenFileName, "");
    if (::mount((volume / "list.top").c_str(), (folder / kTopTenFileName).c_str(), nullptr, MS_BIND,
                nullptr) != 0) {
        throw std::runtime_error(std::string("no bind mount: ") + std::strerror(errno));
    }
    return folder;
}

// Nine places of long names and an empty tenth: 4090 bytes, which the new result makes longer
// than the one page the list has on the disk.
std::string longList() {
    std::string list;
    for (int place = 1; place <= 9; ++place) {
        list += " " + std::to_string(1000 - 100 * place) + " \r\n" +
                std::string(place == 9 ? 450 : 444, static_cast<char>('A' + place)) + "\r\n";
    }
    return list + emptyPairs(1);
}

// A small disk, full but for the list, in a folder the player cannot write: the list is
// rewritten in place.
fs::path fullDisk(const fs::path& root) {
    const fs::path folder = root / "game";
    fs::create_directories(folder);
    if (::mount("sormilot-test", folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
        throw std::runtime_error(std::string("no tmpfs: ") + std::strerror(errno));
    }
    write(folder / kTopTenFileName, longList());
    ::chmod((folder / kTopTenFileName).c_str(), 0666);
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string page(4096, 'x');
    while (filler.write(page.data(), static_cast<std::streamsize>(page.size())) && filler.flush()) {
    }
    return folder;
}

const MountCase kMountCases[] = {
    {"BindMountedList", bindMountedList, Runs::AsRoot, [] { return kOldList; }, false},
    {"FullDiskUnderARewriteInPlace", fullDisk, Runs::AsPlayer, longList, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ListsOnMounts, ::testing::ValuesIn(kMountCases),
                         [](const ::testing::TestParamInfo<MountCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace sormilot
