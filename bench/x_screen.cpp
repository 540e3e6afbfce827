/*
 * Finds windows, sends keys and reads pixels back from an X server. XConnection owns the display,
 * and each ScreenGrab borrows it by reference, so the connection must outlive its grabs. A grab
 * fixes its rectangle and its shared segment at construction; refresh has the server write pixels
 * into that segment, and paletteAt reads what the last one left there. A refresh or take must
 * therefore come before the first paletteAt.
 */
#include "x_screen.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "screen/palette.h"

namespace sormilot::bench {

XConnection::XConnection() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) {
        throw std::runtime_error("cannot open the display");
    }
}

Rect XConnection::screen() const {
    return Rect{0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                DisplayHeight(display_, DefaultScreen(display_))};
}

// Looks only at the root's direct children. Windows that are not viewable or are under 100 pixels
// either way are skipped; on equal areas the first one listed stays, and nothing is returned when
// none qualifies.
std::optional<Rect> XConnection::largestWindow() const {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, root(), &root_return, &parent, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<Rect> largest;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable || attributes.width < 100 ||
            attributes.height < 100) {
            continue;
        }
        const Rect rect{attributes.x, attributes.y, attributes.width, attributes.height};
        if (!largest || rect.width * rect.height > largest->width * largest->height) {
            largest = rect;
        }
    }
    XFree(children);
    return largest;
}

unsigned XConnection::keyCodeOf(const char* name) const {
    const KeySym keysym = XStringToKeysym(name);
    const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display_, keysym);
    if (code == 0) {
        throw std::runtime_error(std::string("no key for ") + name);
    }
    return code;
}

void XConnection::press(unsigned code, bool down) const {
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    // Without the flush the event could sit in Xlib's output buffer until some later call.
    XFlush(display_);
}

ScreenGrab::ScreenGrab(const XConnection& x, Rect rect) : x_(x), rect_(clipped(x, rect)) {
    Display* display = x.get();
    if (!XShmQueryExtension(display)) {
        throw std::runtime_error("the X server lacks MIT-SHM");
    }
    const int screen = DefaultScreen(display);
    image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                             ZPixmap, nullptr, &shm_, rect_.width, rect_.height);
    shm_.shmid = shmget(IPC_PRIVATE, image_->bytes_per_line * image_->height, IPC_CREAT | 0600);
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    XShmAttach(display, &shm_);
    // The server must have attached before the segment is marked for removal below. Once marked,
    // it lives until the last process detaches, so none is left behind when the program dies.
    XSync(display, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);
}

ScreenGrab::~ScreenGrab() {
    XShmDetach(x_.get(), &shm_);
    XDestroyImage(image_);
    shmdt(shm_.shmaddr);
}

void ScreenGrab::refresh() {
    XShmGetImage(x_.get(), x_.root(), image_, rect_.x, rect_.y, AllPlanes);
}

const std::vector<char>& ScreenGrab::take() {
    refresh();
    pixels_.assign(image_->data, image_->data + image_->bytes_per_line * image_->height);
    return pixels_;
}

// Sums the squared differences of the three 8-bit channels: differences of 3, 4 and 0 give 9 + 16
// + 0 = 25. On a tie the lower index stays.
int ScreenGrab::paletteAt(int x_px, int y_px) const {
    const unsigned long rgb = XGetPixel(image_, x_px, y_px);
    int nearest = 0;
    long nearest_distance = -1;
    for (int i = 0; i < static_cast<int>(kPaletteRgb.size()); ++i) {
        long distance = 0;
        for (int shift : {0, 8, 16}) {
            const long d = static_cast<long>((rgb >> shift) & 0xFF) -
                           static_cast<long>((kPaletteRgb[i] >> shift) & 0xFF);
            distance += d * d;
        }
        if (nearest_distance < 0 || distance < nearest_distance) {
            nearest = i;
            nearest_distance = distance;
        }
    }
    return nearest;
}

// The server refuses to read outside the root window. On a screen 1920 wide, x = 1900 with width
// 100 becomes width 20.
Rect ScreenGrab::clipped(const XConnection& x, Rect rect) {
    const Rect screen = x.screen();
    rect.x = std::clamp(rect.x, 0, screen.width - 1);
    rect.y = std::clamp(rect.y, 0, screen.height - 1);
    rect.width = std::min(rect.width, screen.width - rect.x);
    rect.height = std::min(rect.height, screen.height - rect.y);
    return rect;
}

}  // namespace sormilot::bench
