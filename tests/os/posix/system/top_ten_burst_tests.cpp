// Eight copies saving at once, 25 rounds, in the shared set-ups that used to lose results. In
// each round every copy saves one result above all before it, so that after the round the list
// must hold all eight, read through every name the list has.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "os/posix/posix_file_system.h"
#include "os/posix/system/other_users.h"
#include "os/posix/system/refused_locks.h"
#include "results/top_ten_store.h"
#include "support/temp_directory.h"

namespace sormilot {
namespace {

namespace fs = std::filesystem;
using support::Refuse;

constexpr int kCopies = 8;
constexpr int kRounds = 25;
constexpr auto kRoundLimit = std::chrono::seconds(30);

enum class Runs { AsAnyone, AsOrdinaryUsers };

struct BurstCase {
    const char* name;
    // Makes the set-up under `root` and gives the names of the list: the copies use them in turn.
    std::function<std::vector<fs::path>(const fs::path& root)> setUp;
    Runs runs;
    Refuse refuse;
};

void PrintTo(const BurstCase& row, std::ostream* out) {
    *out << row.name;
}

// What the copies and the test share: the round the copies may play, the saves done.
struct Rounds {
    std::atomic<int> round{-1};
    std::atomic<int> saved{0};
};

std::string nameOf(int copy, int round) {
    return "c" + std::to_string(copy) + "r" + std::to_string(round);
}

// One copy: each round's result as soon as the round is open, into the list named `list`.
int playRounds(const fs::path& list, int copy, Rounds& rounds) {
    HeadlessBackend headless(list.parent_path());
    Platform platform = headless.platform();
    for (int round = 0; round < kRounds; ++round) {
        while (rounds.round.load() < round) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        GameState state;
        state.PlayerName = nameOf(copy, round);
        state.FinalPoints = static_cast<float>(1000 + round * kCopies + copy);
        UpdateTopTen(platform, state);
        rounds.saved.fetch_add(1);
    }
    return 0;
}

int keptOfRound(const fs::path& list, int round) {
    PosixFileSystem files;
    TopTenList loaded{};
    loadTopTen(files, list, loaded);
    int kept = 0;
    for (int copy = 0; copy < kCopies; ++copy) {
        kept += std::any_of(loaded.begin(), loaded.end(), [&](const TopTenEntry& entry) {
            return entry.name == nameOf(copy, round);
        });
    }
    return kept;
}

pid_t startCopy(const BurstCase& row, const fs::path& list, int copy, Rounds& rounds) {
    const auto work = [&row, list, copy, &rounds] {
        return support::refuseLocks(row.refuse) ? playRounds(list, copy, rounds) : 2;
    };
    if (row.runs == Runs::AsOrdinaryUsers) {
        return support::startAs(support::firstPlayer(), work, 120);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::_exit(work());
    }
    return child;
}

class TopTenBurst : public ::testing::TestWithParam<BurstCase> {};

TEST_P(TopTenBurst, EveryCopysResultIsKeptThroughEveryName) {
    const BurstCase& row = GetParam();
    if (row.runs == Runs::AsOrdinaryUsers && ::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a folder that the players may not list";
    }
    TempDirectory root;
    ::chmod(root.path().c_str(), 0755);
    const std::vector<fs::path> lists = row.setUp(root.path());
    void* shared =
        ::mmap(nullptr, sizeof(Rounds), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* rounds = new (shared) Rounds();

    std::vector<pid_t> copies;
    for (int copy = 0; copy < kCopies; ++copy) {
        copies.push_back(startCopy(row, lists[copy % lists.size()], copy, *rounds));
    }
    std::vector<int> kept(lists.size(), 0);
    bool in_time = true;
    for (int round = 0; round < kRounds && in_time; ++round) {
        rounds->round = round;
        const auto deadline = std::chrono::steady_clock::now() + kRoundLimit;
        while (rounds->saved.load() < (round + 1) * kCopies &&
               (in_time = std::chrono::steady_clock::now() < deadline)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (std::size_t name = 0; name < lists.size(); ++name) {
            kept[name] += keptOfRound(lists[name], round);
        }
    }
    bool refused = false;
    for (const pid_t copy : copies) {
        if (!in_time) {
            ::kill(copy, SIGKILL);
        }
        refused |= support::waitForChild(copy) == 2;
    }
    ::munmap(shared, sizeof(Rounds));
    if (refused) {
        GTEST_SKIP() << "the kernel takes no filter that refuses locks";
    }
    ASSERT_TRUE(in_time) << "a round did not end within " << kRoundLimit.count() << " s";
    std::cout << "[ figures  ] " << row.name << ": names kept after " << kCopies << " copies x "
              << kRounds << " rounds, through each name:";
    for (const int count : kept) {
        std::cout << " " << count << " of " << kCopies * kRounds;
    }
    std::cout << std::endl;
    for (std::size_t name = 0; name < lists.size(); ++name) {
        EXPECT_EQ(kept[name], kCopies * kRounds) << lists[name];
    }
}

fs::path folderIn(const fs::path& root, const char* name, mode_t mode) {
    const fs::path folder = root / name;
    fs::create_directory(folder);
    ::chmod(folder.c_str(), mode);
    return folder;
}

std::vector<fs::path> hardLinkedList(const fs::path& root) {
    const fs::path first = folderIn(root, "a", 0777) / kTopTenFileName;
    const fs::path second = folderIn(root, "b", 0777) / kTopTenFileName;
    std::ofstream(first).flush();
    fs::create_hard_link(first, second);
    return {first, second};
}

// Players may reach the list, 0666, but neither list nor change the folder, as root keeps it.
std::vector<fs::path> searchOnlyFolder(const fs::path& root) {
    const fs::path list = folderIn(root, "game", 0755) / kTopTenFileName;
    std::ofstream(list).flush();
    ::chmod(list.c_str(), 0666);
    ::chmod(list.parent_path().c_str(), 0711);
    return {list};
}

std::vector<fs::path> plainFolder(const fs::path& root) {
    return {folderIn(root, "game", 0777) / kTopTenFileName};
}

const BurstCase kBurstCases[] = {
    {"HardLinkedList", hardLinkedList, Runs::AsAnyone, Refuse::Nothing},
    // No folder lock at all: the folder cannot be opened to be read, nor locked where it can.
    {"FolderThePlayersMaySearchButNotList", searchOnlyFolder, Runs::AsOrdinaryUsers,
     Refuse::FolderLock},
    {"FolderLockRefused", plainFolder, Runs::AsAnyone, Refuse::FolderLock},
};

INSTANTIATE_TEST_SUITE_P(Setups, TopTenBurst, ::testing::ValuesIn(kBurstCases),
                         [](const ::testing::TestParamInfo<BurstCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace sormilot
