/*
 * Pushes changed rectangles of a window's surface to the X server as plain XPutImage requests. The
 * constructor gathers the handles, visual, depth and graphics context once; if one of these steps
 * fails, connection_ stays empty and send() returns false from then on, which leaves the update to
 * the caller. send() also declines a surface whose pixel layout differs from the visual's.
 */
#include "backends/sdl/x11_surface_updates.h"

#include "backends/sdl/x11_window_handles.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

namespace sormilot {

#if defined(SDL_VIDEO_DRIVER_X11)

// The display and window are SDL's; only the graphics context is made here. It is freed over the
// same display, so this object must go before SDL closes it.
struct X11SurfaceUpdates::Connection {
    X11WindowHandles handles;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
};

X11SurfaceUpdates::X11SurfaceUpdates(SDL_Window* window) {
    X11WindowHandles handles;
    XWindowAttributes attributes{};
    if (!x11Handles(window, handles) ||
        XGetWindowAttributes(handles.display, handles.window, &attributes) == 0) {
        return;
    }
    GC gc = XCreateGC(handles.display, handles.window, 0, nullptr);
    if (gc == nullptr) {
        return;
    }
    connection_ =
        std::make_unique<Connection>(Connection{handles, gc, attributes.visual, attributes.depth});
}

X11SurfaceUpdates::~X11SurfaceUpdates() {
    if (connection_) {
        XFreeGC(connection_->handles.display, connection_->gc);
    }
}

bool X11SurfaceUpdates::send(SDL_Surface* window_surface, std::span<const SDL_Rect> rects) {
    if (!connection_ || window_surface == nullptr) {
        return false;
    }
    const SDL_PixelFormat& format = *window_surface->format;
    const Visual& visual = *connection_->visual;
    // XPutImage converts no colours: were red and blue masks exchanged between surface and visual,
    // the picture would show them swapped.
    if (format.BytesPerPixel != 4 || format.Rmask != visual.red_mask ||
        format.Gmask != visual.green_mask || format.Bmask != visual.blue_mask) {
        return false;
    }
    Display* display = connection_->handles.display;
    // The image only wraps the surface's pixels. The pitch is the length of a row in bytes, at
    // least 2560 for 640 pixels of 4 bytes.
    XImage* image = XCreateImage(
        display, connection_->visual, static_cast<unsigned>(connection_->depth), ZPixmap, 0,
        static_cast<char*>(window_surface->pixels), static_cast<unsigned>(window_surface->w),
        static_cast<unsigned>(window_surface->h), 32, window_surface->pitch);
    if (image == nullptr) {
        return false;
    }
    // Surface and window share coordinates, so source and target corners are the same. An empty
    // list draws nothing and still counts as sent.
    for (const SDL_Rect& rect : rects) {
        XPutImage(display, connection_->handles.window, connection_->gc, image, rect.x, rect.y,
                  rect.x, rect.y, static_cast<unsigned>(rect.w), static_cast<unsigned>(rect.h));
    }
    // The pixels are the surface's: the image must not free them.
    image->data = nullptr;
    XDestroyImage(image);
    XFlush(display);
    return true;
}

#else

struct X11SurfaceUpdates::Connection {};

X11SurfaceUpdates::X11SurfaceUpdates(SDL_Window* /*window*/) {}

X11SurfaceUpdates::~X11SurfaceUpdates() = default;

bool X11SurfaceUpdates::send(SDL_Surface* /*window_surface*/, std::span<const SDL_Rect> /*rects*/) {
    return false;
}

#endif

}  // namespace sormilot
