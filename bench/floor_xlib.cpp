// The floor under any X program: one bare Xlib window over the whole screen that shows a picture
// at once and changes a square on each key. It sleeps in the X connection, so it wakes only for
// the events it is sent.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "floor_xlib: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const auto width = static_cast<unsigned>(DisplayWidth(display, screen));
    const auto height = static_cast<unsigned>(DisplayHeight(display, screen));
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width,
                                              height, 0, 0, BlackPixel(display, screen));
    XSelectInput(display, window, ExposureMask | KeyPressMask);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);
    bool lit = false;
    const auto draw = [&] {
        XSetForeground(display, gc, lit ? 0xFFFF55 : 0x0000AA);
        XFillRectangle(display, window, gc, 0, 0, 160, 120);
        XFlush(display);
    };
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) {
            lit = !lit;
        }
        if (event.type == KeyPress || (event.type == Expose && event.xexpose.count == 0)) {
            draw();
        }
    }
}
