#pragma once

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#endif

namespace sormilot {

#if defined(SDL_VIDEO_DRIVER_X11)

// A window's X11 connection and window.
struct X11WindowHandles {
    Display* display = nullptr;
    Window window = 0;
};

// The window's X11 handles; false when it is not an X11 window.
bool x11Handles(SDL_Window* window, X11WindowHandles& handles);

#endif

}  // namespace sormilot
