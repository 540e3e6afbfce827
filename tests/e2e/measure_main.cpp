// Prints the figures of the running program that the tests only bound: processor use while it
// waits at the intro, and the delay from a key sent until the screen shows it.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include "game_window.h"
#include "keyboard_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sormilot::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The pixels of one text cell as the window shows them.
std::vector<char> cellPixels(Display* display, XWindow window, PixelSize size, int row, int col) {
    const int scale = std::min(size.width / kScreenWidth_px, size.height / kScreenHeight_px);
    const int left_px = (size.width - scale * kScreenWidth_px) / 2 + (col - 1) * 8 * scale;
    const int top_px = (size.height - scale * kScreenHeight_px) / 2 + (row - 1) * 16 * scale;
    XImage* image =
        XGetImage(display, window, left_px, top_px, 8 * scale, 16 * scale, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    std::vector<char> pixels(image->data, image->data + image->bytes_per_line * image->height);
    XDestroyImage(image);
    return pixels;
}

// Milliseconds from send() until the cell at (row, col) changes.
double delayUntilCellChanges(XSession& session, GameWindow& game, int row, int col,
                             const std::function<void()>& send) {
    const PixelSize size = session.windowSize(game.window());
    const auto before = cellPixels(session.display(), game.window(), size, row, col);
    const auto sent = Clock::now();
    send();
    while (cellPixels(session.display(), game.window(), size, row, col) == before) {
        if (Clock::now() - sent > 5s) {
            return -1;
        }
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
}

// Wine's server does part of a Windows program's work: the one serving this Wine prefix.
std::optional<pid_t> wineServerOfThisPrefix() {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr) {
        return std::nullopt;
    }
    const std::string wanted = std::string("WINEPREFIX=") + prefix;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        try {
            const std::string command = readWholeFile(entry.path() / "comm");
            if (command != "wineserver\n" && command != "wineserver64\n") {
                continue;
            }
            const std::string environment = readWholeFile(entry.path() / "environ");
            if (environment.find(wanted + '\0') != std::string::npos) {
                return static_cast<pid_t>(std::stol(name));
            }
        } catch (const std::exception&) {
            // The process has gone, or is another user's.
        }
    }
    return std::nullopt;
}

// Processor time of the program over 10 s, and of Wine's server beside it.
void reportWait(const char* what, GameWindow& game) {
    const auto server = wineServerOfThisPrefix();
    const double start_s = cpuSeconds(game.process().pid());
    const double server_start_s = server ? cpuSeconds(*server) : 0;
    std::this_thread::sleep_for(10s);
    const double used_s = cpuSeconds(game.process().pid()) - start_s;
    std::printf("processor use %s over 10 s: %.3f s, %.2f %% of one core", what, used_s,
                used_s * 10);
    if (server) {
        const double server_s = cpuSeconds(*server) - server_start_s;
        std::printf("; wineserver %.3f s, %.2f %%", server_s, server_s * 10);
    }
    std::printf("\n");
}

void report(const char* what, std::vector<double> delays_ms) {
    std::sort(delays_ms.begin(), delays_ms.end());
    std::printf("%s over %zu keys: median %.2f ms, max %.2f ms\n", what, delays_ms.size(),
                delays_ms[delays_ms.size() / 2], delays_ms.back());
}

int measure(const GameWindow::Options& options) {
    std::string why_not;
    auto session = XSession::start(why_not);
    if (!session) {
        std::fprintf(stderr, "no X server: %s\n", why_not.c_str());
        return 1;
    }
    GameWindow game(*session, options);
    if (!game.waitForIntro()) {
        std::fprintf(stderr, "the intro did not appear\n");
        return 1;
    }
    reportWait("at the intro", game);

    game.key("Return");
    if (!game.waitForText(4, 5, "_", 12)) {
        std::fprintf(stderr, "the name entry did not appear\n");
        return 1;
    }
    Display* display = session->display();
    const auto tap = [display](KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
    };
    std::vector<double> by_xtest_ms;
    std::vector<double> by_xdotool_ms;
    for (int i = 0; i < 20; ++i) {
        const KeySym symbol = i % 2 == 0 ? XK_x : XK_BackSpace;
        by_xtest_ms.push_back(delayUntilCellChanges(*session, game, 4, 5, [&] { tap(symbol); }));
        std::this_thread::sleep_for(50ms);
    }
    for (int i = 0; i < 20; ++i) {
        const char* name = i % 2 == 0 ? "x" : "BackSpace";
        by_xdotool_ms.push_back(
            delayUntilCellChanges(*session, game, 4, 5, [&] { game.key(name); }));
        std::this_thread::sleep_for(50ms);
    }
    if (std::count(by_xtest_ms.begin(), by_xtest_ms.end(), -1.0) +
            std::count(by_xdotool_ms.begin(), by_xdotool_ms.end(), -1.0) >
        0) {
        std::fprintf(stderr, "a key never showed on screen\n");
        return 1;
    }
    report("key sent through XTest until shown", by_xtest_ms);
    report("xdotool started until the key is shown", by_xdotool_ms);

    // The name is empty again: on through the instructions to the first ringed key.
    game.key("Return");
    if (!game.waitForText(28, 19, "Onnea testiin!!!", 10)) {
        std::fprintf(stderr, "the instructions did not appear\n");
        return 1;
    }
    game.key("space");
    if (!game.waitUntil("a ringed key", [](const Screenshot& screen) {
            return ringedHomeKey(screen.pixels()).has_value();
        })) {
        std::fprintf(stderr, "no key was ringed\n");
        return 1;
    }
    reportWait("while a ringed key waits", game);
    return 0;
}

}  // namespace
}  // namespace sormilot::e2e

// Measures the binary it was built with, or the one named as the argument.
int main(int argc, char** argv) {
    sormilot::e2e::GameWindow::Options options;
    if (argc > 1) {
        options.binary = argv[1];
    }
    try {
        return sormilot::e2e::measure(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
