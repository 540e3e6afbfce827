#include "backends/sdl/x11_errors.h"

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace sormilot {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

// Xlib's handlers take no context: the one to pass other errors to can only be kept here.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
ErrorHandler previous_handler = nullptr;

int dropWakeUpToAGoneWindow(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

}  // namespace

X11WakeUpErrors::X11WakeUpErrors() {
    previous_handler = XSetErrorHandler(dropWakeUpToAGoneWindow);
}

X11WakeUpErrors::~X11WakeUpErrors() {
    XSetErrorHandler(previous_handler);
    previous_handler = nullptr;
}

#else

X11WakeUpErrors::X11WakeUpErrors() = default;

X11WakeUpErrors::~X11WakeUpErrors() = default;

#endif

}  // namespace sormilot
