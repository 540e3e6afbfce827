/*
 * Looks up the X11 display and window behind an SDL window, leaving `handles` untouched on
 * failure.
 */
#include "backends/sdl/x11_window_handles.h"

namespace sormilot {

#if defined(SDL_VIDEO_DRIVER_X11)

bool x11Handles(SDL_Window* window, X11WindowHandles& handles) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills in the struct.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    handles.display = info.info.x11.display;
    handles.window = info.info.x11.window;
    return true;
}

#endif

}  // namespace sormilot
