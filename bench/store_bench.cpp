// Figures of the top-ten store: on a huge file the time of one load, the peak memory of the pass
// after the details screen, which compares the file with the list in memory, and the size and
// time of the backup of the file that the next result saves over; on an ordinary list the time
// of one update, both locks taken.
// Usage: sormilot_store_bench [directory]   (a 1 GiB sparse file is made there and removed)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "backends/headless/headless_backend.h"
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
    return 0;
}
