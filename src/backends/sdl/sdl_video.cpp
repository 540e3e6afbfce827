#include "backends/sdl/sdl_video.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "backends/sdl/compose_cache.h"
#include "backends/sdl/session_bus.h"

namespace sormilot {

namespace {

bool isInvisibleDriver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

// Wayland cannot be reached without a runtime directory, and its library says so on stderr.
bool waylandReachable() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return std::getenv("XDG_RUNTIME_DIR") != nullptr || (display != nullptr && display[0] == '/');
}

// The drivers that can show a window, in SDL's own order; a user's SDL_VIDEODRIVER still wins.
std::string visibleDrivers() {
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        if (isInvisibleDriver(driver) || (driver == "wayland" && !waylandReachable())) {
            continue;
        }
        drivers += drivers.empty() ? "" : ",";
        drivers += driver;
    }
    return drivers;
}

}  // namespace

SdlVideo::SdlVideo() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, visibleDrivers().c_str());
    // SIGINT and SIGTERM are ours (the stop signals of the OS services); SDL's handlers would skip
    // an ignored SIGINT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface is written directly; SDL's accelerated path for it would go through
    // OpenGL, which on a software rasteriser costs far more than the copy it saves.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Windows: the whole-number scaling stays sharp only where the desktop's pixels are ours.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    spareFruitlessBusSearch();
    keepComposeCache();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw DisplayError(std::string("no display could be opened: ") + SDL_GetError());
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || isInvisibleDriver(driver)) {
        const std::string name = driver == nullptr ? "no" : driver;
        SDL_Quit();
        throw DisplayError("no display could be opened: the " + name +
                           " video driver shows no window");
    }
}

SdlVideo::~SdlVideo() {
    SDL_Quit();
}

}  // namespace sormilot
