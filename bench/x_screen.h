#pragma once

// The X display as a benchmark meets it from outside: its windows, its pixels read back through
// shared memory, and keys sent through XTest.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <optional>
#include <vector>

namespace sormilot::bench {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The display in DISPLAY.
class XConnection {
  public:
    XConnection();
    ~XConnection() { XCloseDisplay(display_); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* get() const { return display_; }
    Window root() const { return DefaultRootWindow(display_); }
    Rect screen() const;
    // The largest window on screen: a program's own, or the frame a window manager put round it.
    std::optional<Rect> largestWindow() const;

    // The key code of a keysym name ("a", "odiaeresis", "Return"); throws when there is none.
    unsigned keyCodeOf(const char* name) const;
    // A key's press or release, sent at once.
    void press(unsigned code, bool down) const;

  private:
    Display* display_;
};

// Reads a rectangle of the screen through shared memory, fast enough to poll it.
class ScreenGrab {
  public:
    ScreenGrab(const XConnection& x, Rect rect);
    ~ScreenGrab();
    ScreenGrab(const ScreenGrab&) = delete;
    ScreenGrab& operator=(const ScreenGrab&) = delete;

    // Reads the rectangle's pixels again.
    void refresh();
    // The rectangle's pixels now.
    const std::vector<char>& take();

    // The palette index nearest to the colour of a pixel of the last grab, in the rectangle's
    // own coordinates.
    int paletteAt(int x_px, int y_px) const;
    const Rect& rect() const { return rect_; }

  private:
    static Rect clipped(const XConnection& x, Rect rect);

    const XConnection& x_;
    Rect rect_;
    XShmSegmentInfo shm_{};
    XImage* image_ = nullptr;
    std::vector<char> pixels_;
};

}  // namespace sormilot::bench
