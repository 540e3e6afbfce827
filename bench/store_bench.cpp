// Figures of the top-ten store: on a huge file the time of one load, the peak memory of the pass
// after the details screen, which compares the file with the list in memory, and the size and
// time of the backup of the file that the next result saves over; on an ordinary list the time
// of one update, both locks taken; and while another program holds the locks, the waits of one
// update and how soon after it lets go the result is saved.
// Usage: sormilot_store_bench [directory]   (a 1 GiB sparse file is made there and removed)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "os/posix/posix_directory_locks.h"
#include "os/posix/posix_file_system.h"
#include "results/top_ten_store.h"

namespace {

using namespace sormilot;
namespace fs = std::filesystem;

constexpr std::uintmax_t kHugeBytes = std::uintmax_t{1} << 30;
constexpr int kLoads = 20;
constexpr int kUpdates = 50;

void makeHugeFile(const fs::path& file) {
    std::ofstream(file, std::ios::binary).flush();
    fs::resize_file(file, kHugeBytes);
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void timeLoads(const fs::path& file) {
    PosixFileSystem files;
    std::vector<double> times_ms;
    for (int i = 0; i < kLoads; ++i) {
        TopTenList list{};
        const auto start = std::chrono::steady_clock::now();
        loadTopTen(files, file, list);
        times_ms.push_back(millisecondsSince(start));
    }
    std::sort(times_ms.begin(), times_ms.end());
    std::printf("load of a 1 GiB sparse file: median %.2f ms, max %.2f ms over %d loads\n",
                times_ms[kLoads / 2], times_ms.back(), kLoads);
}

// In a child of its own, so that the peak is this pass's alone.
void measureComparison(const fs::path& directory) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        HeadlessBackend headless(directory);
        Platform platform = headless.platform();
        GameState state;
        // A first pass brings the code in; the second one's growth is the pass's own.
        state.BackFromDetails = 1;
        UpdateTopTen(platform, state);
        state.BackFromDetails = 1;
        const long before_kb = peakKilobytes();
        const auto start = std::chrono::steady_clock::now();
        UpdateTopTen(platform, state);
        const double took_ms = millisecondsSince(start);
        std::printf(
            "pass after the details screen on a 1 GiB file: peak memory %ld KiB (+%ld KiB), "
            "%.2f ms\n",
            peakKilobytes(), peakKilobytes() - before_kb, took_ms);
        std::fflush(stdout);
        _exit(0);
    }
    waitpid(child, nullptr, 0);
}

// A result saved over the huge file, which a load reads only in part, so that its bytes are
// kept in a backup first.
void measureBackup(const fs::path& directory) {
    HeadlessBackend headless(directory);
    Platform platform = headless.platform();
    GameState state;
    state.PlayerName = "Matti";
    state.FinalPoints = 17600;
    const auto start = std::chrono::steady_clock::now();
    UpdateTopTen(platform, state);
    const double took_ms = millisecondsSince(start);
    const fs::path backup = directory / kTopTenBackupName;
    std::printf("result saved over a 1 GiB file: backup of %ju bytes, %.2f ms\n",
                fs::exists(backup) ? fs::file_size(backup) : std::uintmax_t{0}, took_ms);
}

void timeUpdates(const fs::path& directory) {
    HeadlessBackend headless(directory);
    Platform platform = headless.platform();
    std::vector<double> times_ms;
    for (int i = 0; i < kUpdates; ++i) {
        GameState state;
        state.PlayerName = "Matti";
        state.FinalPoints = static_cast<float>(1000 + i);
        const auto start = std::chrono::steady_clock::now();
        UpdateTopTen(platform, state);
        times_ms.push_back(millisecondsSince(start));
    }
    std::sort(times_ms.begin(), times_ms.end());
    std::printf("update of an ordinary list: median %.2f ms, max %.2f ms over %d updates\n",
                times_ms[kUpdates / 2], times_ms.back(), kUpdates);
}

long voluntarySwitchesOfThisThread() {
    std::ifstream status("/proc/thread-self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
            return std::stol(line.substr(line.find(':') + 1));
        }
    }
    return -1;
}

// Another process that takes both locks of the list and lets go after `hold`. It writes into
// `pipe_out` whether it took them, then the moment it let go (the monotonic clock, the same in
// every process).
pid_t startHolder(const fs::path& file, std::chrono::milliseconds hold, int pipe_out) {
    const pid_t child = fork();
    if (child == 0) {
        auto folder = PosixDirectoryLocks().tryLock(file.parent_path());
        PosixFileSystem files;
        auto held = files.tryLockFile(file);
        (void)!write(pipe_out, folder && held ? "y" : "n", 1);
        std::this_thread::sleep_for(hold);
        held.reset();
        folder.reset();
        const auto let_go = std::chrono::steady_clock::now().time_since_epoch().count();
        (void)!write(pipe_out, &let_go, sizeof let_go);
        _exit(0);
    }
    return child;
}

// The update while another program holds the locks: the waits it asked for and the times its
// thread went to sleep, and how long after the holder let go the result was saved.
void measureLockWait(const fs::path& directory, std::chrono::milliseconds hold) {
    constexpr int kRounds = 5;
    std::vector<double> delays_ms;
    long waits = 0;
    long switches = 0;
    for (int round = 0; round < kRounds; ++round) {
        const fs::path file = directory / kTopTenFileName;
        std::ofstream(file, std::ios::binary).flush();
        int ends[2];
        if (pipe(ends) != 0) {
            return;
        }
        const pid_t holder = startHolder(file, hold, ends[1]);
        char ready = 0;
        if (read(ends[0], &ready, 1) != 1 || ready != 'y') {
            std::printf("the holder took no lock\n");
            return;
        }
        HeadlessBackend headless(directory);
        Platform platform = headless.platform();
        GameState state;
        state.PlayerName = "Matti";
        state.FinalPoints = 17600;
        const long switches_before = voluntarySwitchesOfThisThread();
        UpdateTopTen(platform, state);
        const auto saved = std::chrono::steady_clock::now();
        switches += voluntarySwitchesOfThisThread() - switches_before;
        waits += headless.waiter().waits();
        std::chrono::steady_clock::rep let_go = 0;
        if (hold.count() < kLockWait_s * 1000 &&
            read(ends[0], &let_go, sizeof let_go) == sizeof let_go) {
            const std::chrono::steady_clock::time_point let_go_at{
                std::chrono::steady_clock::duration(let_go)};
            delays_ms.push_back(
                std::chrono::duration<double, std::milli>(saved - let_go_at).count());
        }
        waitpid(holder, nullptr, 0);
        close(ends[0]);
        close(ends[1]);
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    std::printf("locks held %.1f s: %.1f waits, %.1f sleeps of the thread per update",
                hold.count() / 1000.0, static_cast<double>(waits) / kRounds,
                static_cast<double>(switches) / kRounds);
    if (!delays_ms.empty()) {
        std::sort(delays_ms.begin(), delays_ms.end());
        std::printf(", saved %.2f ms (median; max %.2f ms) after the holder let go",
                    delays_ms[delays_ms.size() / 2], delays_ms.back());
    }
    std::printf(" (%d updates)\n", kRounds);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path directory = base / ("sormilot-store-bench-" + std::to_string(getpid()));
    fs::create_directories(directory);
    const fs::path file = directory / kTopTenFileName;
    makeHugeFile(file);
    timeLoads(file);
    measureComparison(directory);
    measureBackup(directory);
    fs::remove_all(directory);
    fs::create_directories(directory);
    timeUpdates(directory);
    fs::remove_all(directory);
    fs::create_directories(directory);
    measureLockWait(directory, std::chrono::milliseconds{500});
    // Held for longer than the update waits: the result is saved without the locks.
    measureLockWait(directory, std::chrono::milliseconds{4000});
    fs::remove_all(directory);
    return 0;
}
