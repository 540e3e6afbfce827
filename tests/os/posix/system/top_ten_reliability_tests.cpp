// Killed saves and two copies of the program at once, each test bounded to a few seconds.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "os/posix/posix_file_system.h"
#include "results/top_ten_store.h"
#include "support/temp_directory.h"

namespace sormilot {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Forks a child that runs `work` and then exits; it also dies with the test process.
template <typename Work>
pid_t startChild(Work work) {
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(2);
        }
        try {
            work();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    return child;
}

// The lock file that a copy killed while holding it leaves is no temporary: the next holder
// takes it over.
int temporariesIn(const std::filesystem::path& directory) {
    const std::string lock_file = std::string(kTopTenFileName) + ".lock";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::filesystem::path name = entry.path().filename();
        count += name != kTopTenFileName && name != lock_file;
    }
    return count;
}

// Saves results that top the list, one after another, until it is killed.
void saveUntilKilled(const std::filesystem::path& directory, float first_score) {
    HeadlessBackend headless(directory);
    Platform platform = headless.platform();
    GameState state;
    state.PlayerName = "K";
    for (float score = first_score;; ++score) {
        state.FinalPoints = score;
        UpdateTopTen(platform, state);
    }
}

TEST(TopTenReliability, AKillAtAnyMomentLeavesTheWholeOldOrNewList) {
    constexpr int kKills = 200;
    TempDirectory dir;
    PosixFileSystem files;
    saveTopTen(files, dir.file(kTopTenFileName), TopTenList{});
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> delay_us(0, 4000);
    float top_score = 0;
    int kills_inside_a_save = 0;
    const auto start = Clock::now();
    for (int run = 0; run < kKills; ++run) {
        const pid_t saver = startChild([&] { saveUntilKilled(dir.path(), top_score + 1); });
        ASSERT_GT(saver, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(saver, SIGKILL);
        ASSERT_EQ(::waitpid(saver, nullptr, 0), saver);
        // A temporary left behind means the kill came between its creation and the rename.
        kills_inside_a_save += temporariesIn(dir.path()) > 0;

        TopTenList loaded;
        loaded.fill(TopTenEntry{-1, "not read"});
        loadTopTen(files, dir.file(kTopTenFileName), loaded);
        ASSERT_EQ(dir.readFile(kTopTenFileName), topTenFileBytes(loaded)) << "after kill " << run;
        ASSERT_GE(loaded[0].score, top_score) << "after kill " << run;
        // Each save put a result one above the last on top, so the list counts down by one.
        for (std::size_t place = 1; place < loaded.size() && loaded[place].name == "K"; ++place) {
            ASSERT_EQ(loaded[place].score, loaded[place - 1].score - 1) << "after kill " << run;
        }
        top_score = loaded[0].score;
    }
    std::cout << "[ figures  ] " << kKills << " kills, " << kills_inside_a_save
              << " of them inside a save, " << top_score << " saves completed, "
              << secondsSince(start) << " s\n";
    EXPECT_LE(temporariesIn(dir.path()), 1);
}

// One save as a copy logs it: the copy's new entry and the names of the list it saved.
struct LoggedSave {
    std::string entry;
    std::vector<std::string> names;
};

void updateAndLog(const std::filesystem::path& directory, const std::filesystem::path& log,
                  char copy, int games, std::atomic<int>& next_score) {
    HeadlessBackend headless(directory);
    Platform platform = headless.platform();
    GameState state;
    std::ofstream out(log);
    for (int game = 0; game < games; ++game) {
        state.PlayerName = copy + std::to_string(game);
        state.FinalPoints = static_cast<float>(next_score.fetch_add(1) + 1);
        UpdateTopTen(platform, state);
        out << state.PlayerName;
        for (const TopTenEntry& entry : state.TopTen) {
            out << '\t' << entry.name;
        }
        out << '\n';
    }
}

std::vector<LoggedSave> readLog(const std::filesystem::path& log) {
    std::vector<LoggedSave> saves;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        LoggedSave save;
        std::getline(fields, save.entry, '\t');
        for (std::string name; std::getline(fields, name, '\t');) {
            save.names.push_back(name);
        }
        save.names.resize(10);
        saves.push_back(save);
    }
    return saves;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += name + "|";
    }
    return text;
}

// The first nine names of the list a save started from: its own list without its new entry,
// or its own list as it stands when the result did not enter.
std::string startKey(const LoggedSave& save) {
    std::vector<std::string> names = save.names;
    const auto own = std::find(names.begin(), names.end(), save.entry);
    names.erase(own != names.end() ? own : names.end() - 1);
    return joined(names);
}

std::string endKey(const LoggedSave& save) {
    return joined(std::vector<std::string>(save.names.begin(), save.names.end() - 1));
}

// Every result is a unique score with a unique name. Under the lock the saves form one chain,
// each starting from the list the save before it ended with, so no list is started from more
// often than it was ended with. A lost update is two saves starting from the same list: the
// later one wrote over the other's result.
TEST(TopTenReliability, TwoCopiesUpdatingTogetherLoseNoResult) {
    constexpr int kGamesPerCopy = 200;
    TempDirectory dir;
    TempDirectory logs;
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* next_score = new (shared) std::atomic<int>(0);

    const auto start = Clock::now();
    std::vector<pid_t> copies;
    for (const char copy : {'A', 'B'}) {
        const auto log = logs.file(std::string(1, copy));
        copies.push_back(
            startChild([&] { updateAndLog(dir.path(), log, copy, kGamesPerCopy, *next_score); }));
    }
    for (const pid_t copy : copies) {
        int status = 0;
        ASSERT_EQ(::waitpid(copy, &status, 0), copy);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const double elapsed_s = secondsSince(start);
    PosixFileSystem files;
    ::munmap(shared, sizeof(std::atomic<int>));

    std::vector<LoggedSave> saves = readLog(logs.file("A"));
    const std::vector<LoggedSave> saves_b = readLog(logs.file("B"));
    saves.insert(saves.end(), saves_b.begin(), saves_b.end());
    ASSERT_EQ(saves.size(), 2u * kGamesPerCopy);

    std::map<std::string, int> started_from;
    std::map<std::string, int> ended_with;
    ended_with[joined(std::vector<std::string>(9))] = 1;  // the empty list of the first save
    int entered = 0;
    for (const LoggedSave& save : saves) {
        ++started_from[startKey(save)];
        ++ended_with[endKey(save)];
        entered += std::find(save.names.begin(), save.names.end(), save.entry) != save.names.end();
    }
    for (const auto& [list, count] : started_from) {
        EXPECT_LE(count, ended_with[list]) << "lost an update after the list " << list;
    }

    // The ten best of all results stay, best first.
    TopTenList final_list;
    loadTopTen(files, dir.file(kTopTenFileName), final_list);
    for (std::size_t place = 0; place < final_list.size(); ++place) {
        EXPECT_EQ(final_list[place].score, 2 * kGamesPerCopy - static_cast<float>(place));
    }
    std::cout << "[ figures  ] 2 copies x " << kGamesPerCopy << " updates, " << saves.size()
              << " saves logged, " << entered << " results entered, none lost, " << elapsed_s
              << " s\n";
}

}  // namespace
}  // namespace sormilot
