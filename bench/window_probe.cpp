// Measures a program from outside, as its user meets it, on the X display in DISPLAY: the time
// from exec to its first and its settled picture, the processor time, wake-ups and memory of its
// process tree while it waits, and how long a key sent through XTest takes to change the window.
// The same tool measures every program, so that their figures compare.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "x_screen.h"

namespace {

using sormilot::bench::Rect;
using sormilot::bench::ScreenGrab;
using sormilot::bench::XConnection;

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

double msBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Starts the command and watches the screen until it has stood still for a second.
int launch(char** command) {
    XConnection x;
    ScreenGrab grab(x, x.screen());
    const std::vector<char> blank = grab.take();
    const SteadyClock::time_point exec_at = SteadyClock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program outlives this tool: it must not hold the caller's output open.
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }
    std::optional<SteadyClock::time_point> first_change;
    SteadyClock::time_point last_change = exec_at;
    std::vector<char> previous = blank;
    while (SteadyClock::now() - exec_at < 30s) {
        const std::vector<char>& now = grab.take();
        const SteadyClock::time_point at = SteadyClock::now();
        if (now != previous) {
            if (!first_change) {
                first_change = at;
            }
            last_change = at;
            previous = now;
        } else if (first_change && at - last_change >= 1s) {
            break;
        }
        std::this_thread::sleep_for(1ms);
    }
    std::printf("pid %d\n", pid);
    if (first_change) {
        std::printf("first_frame_ms %.1f\nsettled_ms %.1f\n", msBetween(exec_at, *first_change),
                    msBetween(exec_at, last_change));
    } else {
        std::printf("first_frame_ms n/a\nsettled_ms n/a\n");
    }
    return 0;
}

// One process of the tree as /proc shows it.
struct ProcessSample {
    double cpu_s = 0;       // on a processor, all threads
    long switches = 0;      // voluntary context switches of all threads: sleeps, i.e. wake-ups
    long resident_kib = 0;  // resident memory
};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long statusField(const std::string& status, const std::string& name) {
    const auto at = status.find(name + ":");
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + name.size() + 1);
}

std::set<int> processTree(int root_pid) {
    std::map<int, std::vector<int>> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string stat = readFile(entry.path() / "stat");
        const auto after_name = stat.rfind(')');
        if (after_name == std::string::npos) {
            continue;
        }
        int parent = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + after_name + 1, " %c %d", &state, &parent) == 2) {
            children[parent].push_back(std::stoi(name));
        }
    }
    std::set<int> tree{root_pid};
    std::vector<int> open{root_pid};
    while (!open.empty()) {
        const int pid = open.back();
        open.pop_back();
        for (const int child : children[pid]) {
            if (tree.insert(child).second) {
                open.push_back(child);
            }
        }
    }
    return tree;
}

// Processor time, wake-ups and memory of a process and everything it started, now.
ProcessSample sampleTree(int root_pid) {
    ProcessSample sum;
    for (const int pid : processTree(root_pid)) {
        const std::filesystem::path process = "/proc/" + std::to_string(pid);
        sum.resident_kib += statusField(readFile(process / "status"), "VmRSS");
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(process / "task", error)) {
            // Nanoseconds on a processor: finer than the clock ticks of /proc/PID/stat.
            sum.cpu_s += std::atof(readFile(task.path() / "schedstat").c_str()) / 1e9;
            sum.switches +=
                statusField(readFile(task.path() / "status"), "voluntary_ctxt_switches");
        }
    }
    return sum;
}

int idle(int pid, double seconds) {
    const ProcessSample before = sampleTree(pid);
    const SteadyClock::time_point start = SteadyClock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const ProcessSample after = sampleTree(pid);
    const double wall_s = std::chrono::duration<double>(SteadyClock::now() - start).count();
    std::printf("cpu_pct %.3f\nwakeups_per_s %.1f\nrss_mib %.1f\n",
                100 * (after.cpu_s - before.cpu_s) / wall_s,
                (after.switches - before.switches) / wall_s, after.resident_kib / 1024.0);
    return 0;
}

// Sends `count` keys, cycling through the names, each a random moment after the last, and
// times each until the largest window's pixels change.
int keys(int count, const std::vector<std::string>& names) {
    XConnection x;
    const std::optional<Rect> window = x.largestWindow();
    if (!window) {
        throw std::runtime_error("no window on screen");
    }
    ScreenGrab grab(x, *window);
    std::vector<unsigned> codes;
    for (const std::string& name : names) {
        codes.push_back(x.keyCodeOf(name.c_str()));
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause_ms(150, 350);
    std::vector<double> delays_ms;
    int unchanged = 0;
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(random)));
        const std::vector<char> before = grab.take();
        const unsigned code = codes[static_cast<std::size_t>(i) % codes.size()];
        // Some programs act on the release: a short stroke, timed from the press.
        const SteadyClock::time_point sent = SteadyClock::now();
        x.press(code, true);
        x.press(code, false);
        while (grab.take() == before && SteadyClock::now() - sent < 1s) {
        }
        const SteadyClock::time_point seen = SteadyClock::now();
        if (seen - sent >= 1s) {
            ++unchanged;
        } else {
            delays_ms.push_back(msBetween(sent, seen));
        }
    }
    if (delays_ms.empty()) {
        std::printf("key_median_ms n/a\nkey_p95_ms n/a\nkeys_unchanged %d\n", unchanged);
        return 0;
    }
    std::sort(delays_ms.begin(), delays_ms.end());
    const auto at = [&](double fraction) {
        return delays_ms[static_cast<std::size_t>(fraction * (delays_ms.size() - 1) + 0.5)];
    };
    std::printf("key_median_ms %.2f\nkey_p95_ms %.2f\nkeys_measured %zu\nkeys_unchanged %d\n",
                at(0.5), at(0.95), delays_ms.size(), unchanged);
    return 0;
}

// Waits until the screen has not changed for the quiet time; fails after the timeout.
int settle(double quiet_s, double timeout_s) {
    XConnection x;
    ScreenGrab grab(x, x.screen());
    std::vector<char> previous = grab.take();
    const auto start = SteadyClock::now();
    auto last_change = start;
    while (SteadyClock::now() - last_change < std::chrono::duration<double>(quiet_s)) {
        if (SteadyClock::now() - start > std::chrono::duration<double>(timeout_s)) {
            std::fprintf(stderr, "window_probe: the screen did not settle\n");
            return 1;
        }
        std::this_thread::sleep_for(5ms);
        const std::vector<char>& now = grab.take();
        if (now != previous) {
            previous = now;
            last_change = SteadyClock::now();
        }
    }
    return 0;
}

// The game's keyboard picture, drawn 1:1 at the top left of a 640 x 480 screen.
constexpr int kRingColour = 14;
constexpr int kBarColour = 10;
constexpr int kBarTestRow_px = 410;
constexpr int kKeyTop_px = 88;
constexpr int kKeyBottom_px = 120;
constexpr int kKeyWidth_px = 32;
// Place of each home key in the middle key row, where A is place 1.
constexpr int kPlaceOfHomeKey[8] = {1, 2, 3, 4, 7, 8, 9, 10};
const char* const kHomeKeyNames[8] = {"a", "s", "d", "f", "j", "k", "l", "odiaeresis"};

bool ringed(const ScreenGrab& grab, int place) {
    const int left_px = 32 * place + 75;
    const int middle_y_px = (kKeyTop_px + kKeyBottom_px) / 2;
    return grab.paletteAt(left_px + 2, middle_y_px) == kRingColour &&
           grab.paletteAt(left_px + kKeyWidth_px - 2, middle_y_px) == kRingColour &&
           grab.paletteAt(left_px + kKeyWidth_px / 2, kKeyTop_px + 2) == kRingColour;
}

// The one ringed home key (0-7) once the progress bar shows `correct` keys; none before.
std::optional<int> ringedKey(const ScreenGrab& grab, int correct) {
    const int bar_right_px = 51 + 3 * correct;
    if (grab.paletteAt(bar_right_px, kBarTestRow_px) != kBarColour ||
        grab.paletteAt(bar_right_px + 1, kBarTestRow_px) == kBarColour) {
        return std::nullopt;
    }
    std::optional<int> found;
    for (int key = 0; key < 8; ++key) {
        if (ringed(grab, kPlaceOfHomeKey[key])) {
            if (found) {
                return std::nullopt;
            }
            found = key;
        }
    }
    return found;
}

// Strikes the key that the game's test rings, `count` times, each once the progress bar shows
// the keys struck so far.
int ringed(int count) {
    XConnection x;
    ScreenGrab grab(x, Rect{0, 0, 640, 480});
    std::vector<unsigned> codes;
    for (const char* name : kHomeKeyNames) {
        codes.push_back(x.keyCodeOf(name));
    }
    const auto start = SteadyClock::now();
    for (int correct = 0; correct < count; ++correct) {
        std::optional<int> key;
        while (!key) {
            if (SteadyClock::now() - start > 120s) {
                std::fprintf(stderr, "window_probe: no ringed key after %d keys\n", correct);
                return 1;
            }
            std::this_thread::sleep_for(2ms);
            grab.take();
            key = ringedKey(grab, correct);
        }
        const unsigned code = codes[static_cast<std::size_t>(*key)];
        x.press(code, true);
        x.press(code, false);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "launch" && argc > 3 && std::string(argv[2]) == "--") {
            return launch(argv + 3);
        }
        if (mode == "idle" && argc == 4) {
            return idle(std::atoi(argv[2]), std::atof(argv[3]));
        }
        if (mode == "keys" && argc > 3) {
            return keys(std::atoi(argv[2]), std::vector<std::string>(argv + 3, argv + argc));
        }
        if (mode == "settle" && argc == 4) {
            return settle(std::atof(argv[2]), std::atof(argv[3]));
        }
        if (mode == "ringed" && argc == 3) {
            return ringed(std::atoi(argv[2]));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "window_probe: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: window_probe launch -- COMMAND... | idle PID SECONDS |\n"
                 "       keys COUNT KEYSYM... | settle QUIET_S TIMEOUT_S | ringed COUNT\n");
    return 2;
}
