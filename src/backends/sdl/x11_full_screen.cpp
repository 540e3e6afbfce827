/*
 * Asks an X11 window manager for full screen through the _NET_WM_STATE hint, in one of two ways:
 * before the window is mapped the state is written as a property on the window, afterwards it is
 * requested by a message to the root window. Neither waits for the window manager, so the caller
 * learns nothing of the outcome. Where SDL has no X11 driver both requests do nothing and
 * available() stays false.
 */
#include "backends/sdl/x11_full_screen.h"

#include "backends/sdl/x11_window_handles.h"

namespace sormilot {

#if defined(SDL_VIDEO_DRIVER_X11)

X11FullScreen::X11FullScreen(SDL_Window* window) : window_(window) {
    X11WindowHandles handles;
    available_ = x11Handles(window_, handles);
}

void X11FullScreen::askAtMap() const {
    X11WindowHandles handles;
    if (!available_ || !x11Handles(window_, handles)) {
        return;
    }
    Display* display = handles.display;
    const Window x_window = handles.window;
    // A window manager reads the state that a window asks for when it maps the window.
    Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // Appending keeps the other states that the property may already list.
    XChangeProperty(display, x_window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeAppend, reinterpret_cast<unsigned char*>(&full_screen), 1);
    XFlush(display);
}

void X11FullScreen::ask(WindowMode mode) const {
    X11WindowHandles handles;
    if (!available_ || !x11Handles(window_, handles)) {
        return;
    }
    Display* display = handles.display;
    const Window x_window = handles.window;
    constexpr long kRemove = 0;
    constexpr long kAdd = 1;
    constexpr long kFromAnApplication = 1;
    // Zeroed, so that data.l[2], the second state a message may change, names none.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x_window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = mode == WindowMode::FullScreen ? kAdd : kRemove;
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = kFromAnApplication;
    // The window manager listens on the root window under these two masks; the message names the
    // window it is about.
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
