#include "backends/sdl/x11_errors.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/os_services.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace sormilot {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IoErrorHandler = int (*)(Display*);

// Xlib's handlers take no context: the ones they replace (to pass other errors to, and to give
// back) can only be kept here.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
ErrorHandler previous_handler = nullptr;
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
IoErrorHandler previous_io_handler = nullptr;

int dropWakeUpToAGoneWindow(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

// Xlib ends the program when a handler of a lost connection returns, so it must not return.
[[noreturn]] int endOnLostConnection(Display* display) {
    reportFatalProblem(std::string("the connection to the display ") + DisplayString(display) +
                       " was lost");
    std::exit(1);
}

}  // namespace

X11WakeUpErrors::X11WakeUpErrors() {
    previous_handler = XSetErrorHandler(dropWakeUpToAGoneWindow);
}

X11WakeUpErrors::~X11WakeUpErrors() {
    XSetErrorHandler(previous_handler);
    previous_handler = nullptr;
}

X11LostConnection::X11LostConnection() {
    previous_io_handler = XSetIOErrorHandler(endOnLostConnection);
}

X11LostConnection::~X11LostConnection() {
    XSetIOErrorHandler(previous_io_handler);
    previous_io_handler = nullptr;
}

#else

X11WakeUpErrors::X11WakeUpErrors() = default;

X11WakeUpErrors::~X11WakeUpErrors() = default;

X11LostConnection::X11LostConnection() = default;

X11LostConnection::~X11LostConnection() = default;

#endif

}  // namespace sormilot
