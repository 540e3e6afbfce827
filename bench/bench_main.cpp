// Figures of the real SDL backend under a running X server: how fast a struck key reaches the
// program and the read of its hit time, what a present costs, and what the waits cost.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "backends/sdl/sdl_backend.h"
#include "platform/quit.h"
#include "poll_bench.h"
#include "timed_run_bench.h"

int main(int argc, char** argv) {
    using namespace sormilot;
    const std::string mode = argc > 1 ? argv[1] : "test";
    const auto count = [&](int fallback) { return argc > 2 ? std::atoi(argv[2]) : fallback; };
    try {
        SdlBackend sdl;
        if (mode == "test") {
            bench::benchTimedRun(sdl, count(10));
        } else if (mode == "poll") {
            bench::benchPolling(sdl, count(1000));
        } else if (mode == "keys") {
            bench::echoKeys(sdl);
        } else {
            std::fprintf(stderr, "usage: sormilot_bench [test [tests] | poll [keys] | keys]\n");
            return 2;
        }
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "sormilot_bench: %s\n", error.what());
        return 1;
    } catch (const QuitRequested&) {
        std::fprintf(stderr, "sormilot_bench: the window was closed\n");
        return 1;
    }
    return 0;
}
