// Measures a program from outside, as its user meets it, on the X display in DISPLAY: the time
// from exec to its first and its settled picture, the processor time and wake-ups of its
// process tree while it waits, its memory, how long a key sent through XTest takes to change
// the screen, and how long SIGTERM takes to end it. The same tool measures every program, so
// that their figures compare.
//
// The screen is watched through the X server's damage reports, not by reading it in a loop: the
// probe sleeps until something is drawn, and only then reads the pixels drawn over, to tell a
// change from a redraw of the same picture. So it costs the program under test next to nothing
// while it starts or answers a key.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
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

#include "screen/palette.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

double msBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    Rect joined(const Rect& other) const {
        if (empty()) {
            return other;
        }
        if (other.empty()) {
            return *this;
        }
        const int left = std::min(x, other.x);
        const int top = std::min(y, other.y);
        const int right = std::max(x + width, other.x + other.width);
        const int bottom = std::max(y + height, other.y + other.height);
        return {left, top, right - left, bottom - top};
    }
    Rect clippedTo(const Rect& bounds) const {
        const int left = std::max(x, bounds.x);
        const int top = std::max(y, bounds.y);
        const int right = std::min(x + width, bounds.x + bounds.width);
        const int bottom = std::min(y + height, bounds.y + bounds.height);
        return {left, top, right - left, bottom - top};
    }
};

class XConnection {
  public:
    XConnection() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) {
            throw std::runtime_error("cannot open the display");
        }
    }
    ~XConnection() { XCloseDisplay(display_); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* get() const { return display_; }
    Window root() const { return DefaultRootWindow(display_); }

    Rect screen() const {
        return Rect{0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                    DisplayHeight(display_, DefaultScreen(display_))};
    }

  private:
    Display* display_;
};

// The screen as last seen, kept up to date from the damage that the X server reports on it.
class ScreenWatch {
  public:
    explicit ScreenWatch(const XConnection& x) : x_(x), screen_(x.screen()) {
        Display* display = x.get();
        int error_base = 0;
        if (!XDamageQueryExtension(display, &damage_event_, &error_base)) {
            throw std::runtime_error("the X server lacks DAMAGE");
        }
        if (!XShmQueryExtension(display)) {
            throw std::runtime_error("the X server lacks MIT-SHM");
        }
        const int screen = DefaultScreen(display);
        visual_ = DefaultVisual(display, screen);
        depth_ = DefaultDepth(display, screen);
        XImage* whole = XShmCreateImage(display, visual_, depth_, ZPixmap, nullptr, &shm_,
                                        screen_.width, screen_.height);
        if (whole->bits_per_pixel != 32) {
            throw std::runtime_error("the probe reads 32-bit pixels only");
        }
        shm_.shmid = shmget(IPC_PRIVATE,
                            static_cast<std::size_t>(whole->bytes_per_line) *
                                static_cast<std::size_t>(whole->height),
                            IPC_CREAT | 0600);
        shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(display, &shm_);
        XSync(display, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        whole->data = nullptr;
        XDestroyImage(whole);
        shown_.resize(static_cast<std::size_t>(screen_.width) *
                      static_cast<std::size_t>(screen_.height));
        damage_ = XDamageCreate(display, x.root(), XDamageReportRawRectangles);
        refresh();
    }
    ~ScreenWatch() {
        XDamageDestroy(x_.get(), damage_);
        XShmDetach(x_.get(), &shm_);
        XSync(x_.get(), False);
        shmdt(shm_.shmaddr);
    }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // Forgets the damage reported so far and reads the whole screen: between measurements.
    void refresh() {
        XSync(x_.get(), False);
        takeDamage();
        readBack(screen_);
    }

    // Sleeps until damage changes pixels, or until the deadline: when the first report of that
    // change came.
    std::optional<SteadyClock::time_point> nextChange(SteadyClock::time_point deadline) {
        Display* display = x_.get();
        for (;;) {
            if (XPending(display) == 0) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
                if (left <= 0ms) {
                    return std::nullopt;
                }
                pollfd connection{ConnectionNumber(display), POLLIN, 0};
                poll(&connection, 1, static_cast<int>(left.count()));
                continue;
            }
            const SteadyClock::time_point reported = SteadyClock::now();
            const Rect damaged = takeDamage();
            if (!damaged.empty() && readBack(damaged)) {
                return reported;
            }
        }
    }

    // The palette index nearest to a pixel's colour as last read.
    int paletteAt(int x_px, int y_px) const {
        const std::uint32_t rgb =
            shown_[static_cast<std::size_t>(y_px) * static_cast<std::size_t>(screen_.width) +
                   static_cast<std::size_t>(x_px)];
        int nearest = 0;
        long nearest_distance = -1;
        for (int i = 0; i < static_cast<int>(sormilot::kPaletteRgb.size()); ++i) {
            long distance = 0;
            for (int shift : {0, 8, 16}) {
                const long d = static_cast<long>((rgb >> shift) & 0xFF) -
                               static_cast<long>((sormilot::kPaletteRgb[i] >> shift) & 0xFF);
                distance += d * d;
            }
            if (nearest_distance < 0 || distance < nearest_distance) {
                nearest = i;
                nearest_distance = distance;
            }
        }
        return nearest;
    }

    const Rect& screen() const { return screen_; }

  private:
    // The bounds of every damage reported and read so far.
    Rect takeDamage() {
        Display* display = x_.get();
        Rect damaged;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damage_event_ + XDamageNotify) {
                const XRectangle& area = reinterpret_cast<XDamageNotifyEvent*>(&event)->area;
                damaged = damaged.joined(Rect{area.x, area.y, area.width, area.height});
            }
        }
        return damaged.clippedTo(screen_);
    }

    // Reads the rectangle into the picture as seen; true when a pixel changed.
    bool readBack(const Rect& rect) {
        XImage* part = XShmCreateImage(x_.get(), visual_, depth_, ZPixmap, shm_.shmaddr, &shm_,
                                       rect.width, rect.height);
        XShmGetImage(x_.get(), x_.root(), part, rect.x, rect.y, AllPlanes);
        bool changed = false;
        for (int row = 0; row < rect.height; ++row) {
            const auto* read = reinterpret_cast<const std::uint32_t*>(
                part->data + static_cast<std::ptrdiff_t>(row) * part->bytes_per_line);
            std::uint32_t* seen =
                shown_.data() +
                static_cast<std::size_t>(rect.y + row) * static_cast<std::size_t>(screen_.width) +
                static_cast<std::size_t>(rect.x);
            const std::size_t bytes = static_cast<std::size_t>(rect.width) * sizeof(std::uint32_t);
            if (std::memcmp(seen, read, bytes) != 0) {
                changed = true;
                std::memcpy(seen, read, bytes);
            }
        }
        part->data = nullptr;
        XDestroyImage(part);
        return changed;
    }

    const XConnection& x_;
    Rect screen_;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    int damage_event_ = 0;
    Damage damage_ = 0;
    XShmSegmentInfo shm_{};
    std::vector<std::uint32_t> shown_;
};

// Starts the command and watches the screen until it has stood still for a second.
int launch(char** command) {
    XConnection x;
    ScreenWatch watch(x);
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
    const SteadyClock::time_point give_up = exec_at + 30s;
    for (;;) {
        const SteadyClock::time_point quiet_until =
            first_change ? std::min(last_change + 1s, give_up) : give_up;
        const auto change = watch.nextChange(quiet_until);
        if (!change) {
            break;
        }
        if (!first_change) {
            first_change = change;
        }
        last_change = *change;
    }
    std::printf("pid %d\n", pid);
    if (first_change) {
        std::printf("first_frame_ms %.2f\nsettled_ms %.2f\n", msBetween(exec_at, *first_change),
                    msBetween(exec_at, last_change));
    } else {
        std::printf("first_frame_ms n/a\nsettled_ms n/a\n");
    }
    return 0;
}

// One process of the tree as /proc shows it.
struct ProcessSample {
    double cpu_s = 0;       // on a processor, all threads, from the scheduler's statistics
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
            // Nanoseconds on a processor: the clock ticks of /proc/PID/stat are far too coarse
            // for a program that sleeps.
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
    std::printf("cpu_pct %.4f\nwakeups_per_s %.2f\nwakeups %ld\nrss_mib %.1f\n",
                100 * (after.cpu_s - before.cpu_s) / wall_s,
                static_cast<double>(after.switches - before.switches) / wall_s,
                after.switches - before.switches, after.resident_kib / 1024.0);
    return 0;
}

// Sends SIGTERM and times it until the process has ended.
int stop(int pid) {
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (process < 0) {
        throw std::runtime_error("no process " + std::to_string(pid));
    }
    const SteadyClock::time_point sent = SteadyClock::now();
    kill(pid, SIGTERM);
    pollfd ended{process, POLLIN, 0};
    const bool in_time = poll(&ended, 1, 5000) == 1;
    const SteadyClock::time_point seen = SteadyClock::now();
    close(process);
    if (!in_time) {
        kill(pid, SIGKILL);
        std::printf("stop_ms n/a\n");
        return 0;
    }
    std::printf("stop_ms %.2f\n", msBetween(sent, seen));
    return 0;
}

unsigned keyCodeOf(const XConnection& x, const char* name) {
    const KeySym keysym = XStringToKeysym(name);
    const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(x.get(), keysym);
    if (code == 0) {
        throw std::runtime_error(std::string("no key for ") + name);
    }
    return code;
}

void press(const XConnection& x, unsigned code, bool down) {
    XTestFakeKeyEvent(x.get(), code, down ? True : False, CurrentTime);
    XFlush(x.get());
}

// Sends `count` keys, cycling through the names, each a random moment after the last, and
// times each until the screen's pixels change.
int keys(int count, const std::vector<std::string>& names) {
    XConnection x;
    ScreenWatch watch(x);
    std::vector<unsigned> codes;
    for (const std::string& name : names) {
        codes.push_back(keyCodeOf(x, name.c_str()));
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause_ms(150, 350);
    std::vector<double> delays_ms;
    int unchanged = 0;
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(random)));
        watch.refresh();
        const unsigned code = codes[static_cast<std::size_t>(i) % codes.size()];
        // Some programs act on the release: a short stroke, timed from the press.
        const SteadyClock::time_point sent = SteadyClock::now();
        press(x, code, true);
        press(x, code, false);
        if (const auto seen = watch.nextChange(sent + 1s)) {
            delays_ms.push_back(msBetween(sent, *seen));
        } else {
            ++unchanged;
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
    std::printf("key_median_ms %.3f\nkey_p95_ms %.3f\nkeys_measured %zu\nkeys_unchanged %d\n",
                at(0.5), at(0.95), delays_ms.size(), unchanged);
    return 0;
}

// Waits until the screen has not changed for the quiet time; fails after the timeout.
int settle(double quiet_s, double timeout_s) {
    XConnection x;
    ScreenWatch watch(x);
    const auto give_up = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                  std::chrono::duration<double>(timeout_s));
    const auto quiet =
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(quiet_s));
    for (;;) {
        const auto quiet_until = SteadyClock::now() + quiet;
        if (quiet_until > give_up) {
            std::fprintf(stderr, "window_probe: the screen did not settle\n");
            return 1;
        }
        if (!watch.nextChange(quiet_until)) {
            return 0;
        }
    }
}

// Where the game's 640 x 480 picture stands on its full-screen window: the largest whole scale
// that fits, centred.
struct Picture {
    explicit Picture(const Rect& screen)
        : scale(std::max(std::min(screen.width / 640, screen.height / 480), 1)),
          left_px((screen.width - 640 * scale) / 2),
          top_px((screen.height - 480 * scale) / 2) {}

    int paletteAt(const ScreenWatch& watch, int x_px, int y_px) const {
        return watch.paletteAt(left_px + x_px * scale, top_px + y_px * scale);
    }

    int scale;
    int left_px;
    int top_px;
};

// The game's keyboard picture, in the picture's own pixels.
constexpr int kRingColour = 14;
constexpr int kBarColour = 10;
constexpr int kBarTestRow_px = 410;
constexpr int kKeyTop_px = 88;
constexpr int kKeyBottom_px = 120;
constexpr int kKeyWidth_px = 32;
// Place of each home key in the middle key row, where A is place 1.
constexpr int kPlaceOfHomeKey[8] = {1, 2, 3, 4, 7, 8, 9, 10};
const char* const kHomeKeyNames[8] = {"a", "s", "d", "f", "j", "k", "l", "odiaeresis"};

bool ringed(const ScreenWatch& watch, const Picture& picture, int place) {
    const int left_px = 32 * place + 75;
    const int middle_y_px = (kKeyTop_px + kKeyBottom_px) / 2;
    return picture.paletteAt(watch, left_px + 2, middle_y_px) == kRingColour &&
           picture.paletteAt(watch, left_px + kKeyWidth_px - 2, middle_y_px) == kRingColour &&
           picture.paletteAt(watch, left_px + kKeyWidth_px / 2, kKeyTop_px + 2) == kRingColour;
}

// The one ringed home key (0-7) once the progress bar shows `correct` keys; none before.
std::optional<int> ringedKey(const ScreenWatch& watch, const Picture& picture, int correct) {
    const int bar_right_px = 51 + 3 * correct;
    if (picture.paletteAt(watch, bar_right_px, kBarTestRow_px) != kBarColour ||
        picture.paletteAt(watch, bar_right_px + 1, kBarTestRow_px) == kBarColour) {
        return std::nullopt;
    }
    std::optional<int> found;
    for (int key = 0; key < 8; ++key) {
        if (ringed(watch, picture, kPlaceOfHomeKey[key])) {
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
    ScreenWatch watch(x);
    const Picture picture(watch.screen());
    std::vector<unsigned> codes;
    for (const char* name : kHomeKeyNames) {
        codes.push_back(keyCodeOf(x, name));
    }
    const auto give_up = SteadyClock::now() + 120s;
    for (int correct = 0; correct < count; ++correct) {
        std::optional<int> key = ringedKey(watch, picture, correct);
        while (!key) {
            if (!watch.nextChange(give_up)) {
                std::fprintf(stderr, "window_probe: no ringed key after %d keys\n", correct);
                return 1;
            }
            key = ringedKey(watch, picture, correct);
        }
        const unsigned code = codes[static_cast<std::size_t>(*key)];
        press(x, code, true);
        press(x, code, false);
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
        if (mode == "stop" && argc == 3) {
            return stop(std::atoi(argv[2]));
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
                 "usage: window_probe launch -- COMMAND... | idle PID SECONDS | stop PID |\n"
                 "       keys COUNT KEYSYM... | settle QUIET_S TIMEOUT_S | ringed COUNT\n");
    return 2;
}
