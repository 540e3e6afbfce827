#include "backends/sdl/x11_full_screen.h"

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#endif

namespace sormilot {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The window's X11 handles; false when it is not an X11 window.
bool x11Handles(SDL_Window* window, Display*& display, Window& x_window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    display = info.info.x11.display;
    x_window = info.info.x11.window;
    return true;
}

}  // namespace

X11FullScreen::X11FullScreen(SDL_Window* window) : window_(window) {
    Display* display = nullptr;
    Window x_window = 0;
    available_ = x11Handles(window_, display, x_window);
}

void X11FullScreen::askAtMap() const {
    Display* display = nullptr;
    Window x_window = 0;
    if (!available_ || !x11Handles(window_, display, x_window)) {
        return;
    }
    // A window manager reads the state that a window asks for when it maps the window.
    Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display, x_window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeAppend, reinterpret_cast<unsigned char*>(&full_screen), 1);
    XFlush(display);
}

void X11FullScreen::ask(WindowMode mode) const {
    Display* display = nullptr;
    Window x_window = 0;
    if (!available_ || !x11Handles(window_, display, x_window)) {
        return;
    }
    constexpr long kRemove = 0;
    constexpr long kAdd = 1;
    constexpr long kFromAnApplication = 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x_window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = mode == WindowMode::FullScreen ? kAdd : kRemove;
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = kFromAnApplication;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &event);
    XFlush(display);
}

#else

X11FullScreen::X11FullScreen(SDL_Window* window) : window_(window) {}

void X11FullScreen::askAtMap() const {}

void X11FullScreen::ask(WindowMode /*mode*/) const {}

#endif

}  // namespace sormilot
