/*
 * Runs an X server of its own for a test and acts as the user and the observer of the programs on
 * it. XSession::start brings up Xvfb, the keyboard layout, the Xlib connection and, if wanted,
 * openbox, in that order, since a later step needs the earlier ones; endServer takes them down.
 * Typing, key strokes and clicks go through xdotool processes, while windows, focus, sizes and
 * pixels go through the one connection in display_. Xlib errors arrive in last_x_error, apart from
 * the calls' own results, so a method that reads it clears it first.
 */
#include "x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace sormilot::e2e {

namespace {

using namespace std::chrono_literals;

// Xlib reports errors through one process-wide handler; the default one exits the process,
// which a window that vanishes between two calls must not do to a test.
int last_x_error = 0;

// Keeps just the latest error code, so a reader has to zero last_x_error before its own call or an
// older error would count against it. Xlib ignores the value returned here.
int rememberXError(Display*, XErrorEvent* error) {
    last_x_error = error->error_code;
    return 0;
}

// The last 600 bytes at most, to keep an exception's message short while still showing how the log
// ended.
std::string tailOf(const std::filesystem::path& log) {
    const std::string text = readWholeFile(log);
    return text.size() > 600 ? text.substr(text.size() - 600) : text;
}

// The display number Xvfb writes to -displayfd once it accepts connections.
std::optional<std::string> readDisplayNumber(int fd, std::chrono::milliseconds timeout) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{fd, POLLIN, 0};
        // Waiting in slices of 50 ms lets the loop look at its deadline; an interrupted poll
        // counts as an empty slice and is tried again.
        const int ready = poll(&waiting, 1, 50);
        if (ready < 0 && errno != EINTR) {
            return std::nullopt;
        }
        if (ready <= 0) {
            continue;
        }
        char byte = 0;
        // A read of 0 bytes means that the last write end is closed, as when Xvfb has died, so the
        // failure shows at once instead of after the whole timeout.
        if (read(fd, &byte, 1) != 1) {
            return std::nullopt;
        }
        // The newline proves the number whole: without it, "1" could be the start of "12". A bare
        // newline counts as no number.
        if (byte == '\n') {
            return number.empty() ? std::nullopt : std::optional(number);
        }
        number.push_back(byte);
    }
    return std::nullopt;
}

// Brings one colour channel of a pixel to 8 bits. With the mask 0xF800 the shift is 11 and the
// width 5, so a full channel is 31 and becomes 31 << 3 = 248; a channel of 10 bits loses its two
// lowest. An empty mask has to return early, as its count of trailing zeros would be too large a
// shift.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    const auto value = static_cast<std::uint32_t>((pixel & mask) >> shift);
    return width >= 8 ? value >> (width - 8) : value << (8 - width);
}

// Searches depth first, and a result in `found` stops the loops at every level. A window manager
// puts a program's window inside a frame, so looking at the root's children alone would miss it. A
// window counts once it is viewable, not when it merely has the title.
void findNamed(Display* display, Window parent, std::string_view title, int depth,
               std::optional<Window>& found) {
    Window root = 0;
    Window parent_of_parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Zero means that the parent vanished since it was listed, which simply ends this branch. The
    // list of children is Xlib's allocation and has to be freed by the caller.
    if (XQueryTree(display, parent, &root, &parent_of_parent, &children, &count) == 0) {
        return;
    }
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (title == name && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
            XFree(name);
        }
        if (!found && depth > 0) {
            findNamed(display, children[i], title, depth - 1, found);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
}

// Each window down to `depth` levels: its name, its size and whether it is viewable.
void describeTree(Display* display, Window parent, int depth, std::string& out) {
    Window root = 0;
    Window parent_of_parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parent_of_parent, &children, &count) == 0) {
        return;
    }
    for (unsigned int i = 0; i < count; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        const bool named = XFetchName(display, children[i], &name) != 0 && name != nullptr;
        // A window that has vanished since the query is left out of the text; the others read like
        // " [name 640x480 viewable]".
        if (XGetWindowAttributes(display, children[i], &attributes) != 0) {
            out += " [" + std::string(named ? name : "") + " " + std::to_string(attributes.width) +
                   "x" + std::to_string(attributes.height) +
                   (attributes.map_state == IsViewable ? " viewable" : " unmapped") + "]";
        }
        if (named) {
            XFree(name);
        }
        if (depth > 0) {
            describeTree(display, children[i], depth - 1, out);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
}

}  // namespace

// Returns null with the reason in `why_not` when Xvfb or openbox is not installed, Xvfb gives no
// display number, or openbox ends while starting. The other failures it detects throw.
std::unique_ptr<XSession> XSession::start(std::string& why_not, const XSessionOptions& wanted) {
    const auto server_program = findOnPath("Xvfb");
    if (!server_program) {
        why_not = "Xvfb is not installed";
        return nullptr;
    }
    auto logs = std::make_unique<TempDirectory>("sormilot-e2e-x-");
    int display_pipe[2];
    // Close-on-exec keeps both ends out of the programs started later; the write end reaches Xvfb
    // because it is named in inherited_fd.
    if (pipe2(display_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    ProcessOptions options;
    // With -displayfd the server picks a free display number itself, so sessions can run side by
    // side without agreeing on numbers.
    options.argv = {
        server_program->string(),
        "-displayfd",
        std::to_string(display_pipe[1]),
        "-screen",
        "0",
        std::to_string(wanted.screen.width) + "x" + std::to_string(wanted.screen.height) + "x24",
        "-noreset",
        "-nolisten",
        "tcp"};
    options.stderr_path = logs->path() / "xvfb.log";
    options.inherited_fd = display_pipe[1];
    auto server = std::make_unique<ChildProcess>(options);
    // This process has to drop its copy of the write end, or the pipe would stay open after Xvfb
    // died and readDisplayNumber would wait out its 10 s.
    close(display_pipe[1]);
    const auto number = readDisplayNumber(display_pipe[0], 10s);
    close(display_pipe[0]);
    if (!number) {
        const auto status = server->stop();
        why_not = "Xvfb did not start (" + status.describe() + "): " + tailOf(options.stderr_path);
        return nullptr;
    }
    // From here on the session owns the server and the logs, so a throw or an early return below
    // stops the server through the destructor.
    auto session =
        std::unique_ptr<XSession>(new XSession(std::move(logs), std::move(server), ":" + *number));

    // -noreset keeps the layout when setxkbmap, the server's only client so far, disconnects.
    session->setLayout(wanted.layout);
    for (auto deadline = std::chrono::steady_clock::now() + 5s;
         session->display_ == nullptr && std::chrono::steady_clock::now() < deadline;) {
        session->display_ = XOpenDisplay(session->display_name_.c_str());
        if (session->display_ == nullptr) {
            std::this_thread::sleep_for(20ms);
        }
    }
    if (session->display_ == nullptr) {
        throw std::runtime_error("cannot connect to the X server on " + session->display_name_);
    }
    // The handler is set for the whole process and not for this connection, so it stays in force
    // after the session has ended.
    XSetErrorHandler(rememberXError);
    // A setxkbmap that exits with 0 is not taken as proof: the keycode is 0 if no key gives the
    // letter. This is checked for the plain "fi" layout alone.
    if (wanted.layout == std::vector<std::string>{"fi"} &&
        XKeysymToKeycode(session->display_, XK_odiaeresis) == 0) {
        throw std::runtime_error("the Finnish layout did not take: no key gives odiaeresis");
    }
    // Comes last because openbox is recognised by a property read through display_.
    if (wanted.window_manager && !session->startWindowManager(why_not)) {
        return nullptr;
    }
    return session;
}

// Takes over a server that already runs. The connection is opened later by start, so the methods
// that use display_ need a session that start has returned.
XSession::XSession(std::unique_ptr<TempDirectory> logs, std::unique_ptr<ChildProcess> server,
                   std::string display_name)
    : logs_(std::move(logs)), server_(std::move(server)), display_name_(std::move(display_name)) {}

XSession::~XSession() {
    endServer();
}

// The connection is closed while the server still runs: Xlib answers a lost server by ending the
// process, and rememberXError does not cover that case. Setting display_ to null keeps a second
// call from closing it twice.
void XSession::endServer() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
    if (window_manager_) {
        window_manager_->stop();
    }
    server_->stop();
}

bool XSession::startWindowManager(std::string& why_not) {
    if (!findOnPath("openbox")) {
        why_not = "openbox is not installed";
        return false;
    }
    ProcessOptions options;
    options.argv = {"openbox", "--sm-disable"};
    options.environment = environment();
    options.stderr_path = logs_->path() / "openbox.log";
    window_manager_ = std::make_unique<ChildProcess>(options);
    // A window manager announces itself on the root window once it manages the screen.
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < deadline;) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Asks for a single item of any type. While the property is missing the call still
        // succeeds, with a count of 0, so the count tells whether openbox is there, not the call's
        // result.
        XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False,
                           AnyPropertyType, &type, &format, &count, &after, &data);
        if (data != nullptr) {
            XFree(data);
        }
        if (count > 0) {
            waitUntilWindowsAreManaged();
            return true;
        }
        // This wait is both the pause between two looks and the check that openbox still runs, so
        // its early end is reported within about 20 ms instead of after 10 s.
        if (const auto status = window_manager_->waitForExit(20ms)) {
            why_not = "openbox ended (" + status->describe() + "): " + tailOf(options.stderr_path);
            return false;
        }
    }
    throw std::runtime_error("openbox did not take over the screen: " +
                             tailOf(options.stderr_path));
}

// openbox announces itself on the root window before its event loop runs, and a window mapped
// in between is never mapped at all: the request is dropped, and SDL, which waits for its
// window to be mapped, would wait for ever. A window of the harness's own, asked again until
// openbox maps it, shows that it manages windows before the game starts.
void XSession::waitUntilWindowsAreManaged() {
    XSetWindowAttributes attributes{};
    // Selected at creation, so that the MapNotify cannot come before the probe listens for it.
    attributes.event_mask = StructureNotifyMask;
    const Window probe =
        XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWEventMask, &attributes);
    bool mapped = false;
    for (auto deadline = std::chrono::steady_clock::now() + 60s;
         !mapped && std::chrono::steady_clock::now() < deadline;) {
        // Asks again every 100 ms and looks for the answer every 5 ms in between. Mapping a window
        // that is already mapped does nothing, so one request too many does no harm.
        XMapWindow(display_, probe);
        XFlush(display_);
        for (auto ask_again = std::chrono::steady_clock::now() + 100ms;
             !mapped && std::chrono::steady_clock::now() < ask_again;) {
            XEvent event{};
            mapped = XCheckTypedWindowEvent(display_, probe, MapNotify, &event) != 0;
            if (!mapped) {
                std::this_thread::sleep_for(5ms);
            }
        }
    }
    // The probe goes before either way out, and XSync makes sure that the server has removed it
    // before a game's window can appear beside it.
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    if (!mapped) {
        throw std::runtime_error("openbox took over the screen but mapped no window in 60 s: " +
                                 tailOf(logs_->path() / "openbox.log"));
    }
}

// Programs started with these variables open their windows on this session's display and not on
// that of whoever runs the tests.
std::map<std::string, std::optional<std::string>> XSession::environment() const {
    return {{"DISPLAY", display_name_}, {"SDL_VIDEODRIVER", std::nullopt}};
}

void XSession::type(std::string_view utf8_text) {
    // The "--" ends the options, so a text that begins with a dash is typed and not read as one.
    runXdotool({"type", "--", std::string(utf8_text)});
}

void XSession::key(std::string_view key_names) {
    std::vector<std::string> arguments = {"key", "--"};
    std::string name;
    // The blank added at the end closes the last name, and empty names are skipped: "Escape a
    // space" becomes three arguments, and doubled blanks do no harm.
    for (const char c : std::string(key_names) + " ") {
        if (c != ' ') {
            name.push_back(c);
        } else if (!name.empty()) {
            arguments.push_back(name);
            name.clear();
        }
    }
    runXdotool(arguments);
}

void XSession::setLayout(const std::vector<std::string>& layout) {
    ProcessOptions options;
    // The display is passed as an argument, and the layout's words follow unchanged. There has to
    // be at least one, since the error message names the first.
    options.argv = {"setxkbmap", "-display", display_name_};
    options.argv.insert(options.argv.end(), layout.begin(), layout.end());
    options.stderr_path = logs_->path() / "setxkbmap.log";
    const auto status = runToEnd(options, 20s);
    if (!status.exitedWith(0)) {
        throw std::runtime_error("setxkbmap " + layout.front() + " failed (" + status.describe() +
                                 "): " + tailOf(options.stderr_path));
    }
}

// The coordinates count from the top left corner of the window, not of the screen, and button 1 is
// pressed where the pointer lands.
void XSession::click(XWindow window, int x, int y) {
    runXdotool({"mousemove", "--window", std::to_string(window), std::to_string(x),
                std::to_string(y), "click", "1"});
}

void XSession::runXdotool(std::vector<std::string> arguments) {
    ProcessOptions options;
    options.argv = {"xdotool"};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = environment();
    // xdotool decodes the text it types by the locale, which a bare CI shell may leave unset.
    options.environment["LC_ALL"] = "C.UTF-8";
    options.stderr_path = logs_->path() / "xdotool.log";
    // Waiting for xdotool to exit keeps the strokes of two calls in order, as the second process
    // starts after the first has sent its own.
    const auto status = runToEnd(options, 30s);
    if (!status.exitedWith(0)) {
        throw std::runtime_error("xdotool " + arguments.front() + " failed (" + status.describe() +
                                 "): " + tailOf(options.stderr_path));
    }
}

// Depth 2 covers three levels below the root, which leaves room for the frames of a window
// manager.
std::optional<XWindow> XSession::findWindow(std::string_view title) {
    std::optional<Window> found;
    findNamed(display_, DefaultRootWindow(display_), title, 2, found);
    return found;
}

std::string XSession::describeWindows() {
    std::string out = "windows on " + display_name_ + ":";
    describeTree(display_, DefaultRootWindow(display_), 1, out);
    if (window_manager_) {
        // A timeout of zero asks whether openbox has ended without waiting for it.
        const auto status = window_manager_->waitForExit(0ms);
        out += status ? "; openbox ended (" + status->describe() + ")" : "; openbox runs";
        out += ", its log: " + tailOf(logs_->path() / "openbox.log");
    }
    return out;
}

// The server accepts the focus for a viewable window only; otherwise the error lands in
// last_x_error. XSync has the change made before returning, so keys that xdotool then sends over a
// connection of its own go to this window.
void XSession::focus(XWindow window) {
    XRaiseWindow(display_, window);
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
}

// The window belongs to this connection and stays until endServer closes it, unless it is
// destroyed before.
XWindow XSession::openWindow(int x, int y, PixelSize size) {
    const Window window = XCreateSimpleWindow(
        display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(size.width),
        static_cast<unsigned>(size.height), 0, 0, WhitePixel(display_, DefaultScreen(display_)));
    XMapRaised(display_, window);
    XSync(display_, False);
    return window;
}

// A window that is gone gives an empty size instead of an error, so a caller can ask about a
// window that may close at any time.
PixelSize XSession::windowSize(XWindow window) {
    XWindowAttributes attributes{};
    last_x_error = 0;
    if (XGetWindowAttributes(display_, window, &attributes) == 0 || last_x_error != 0) {
        return {};
    }
    return {attributes.width, attributes.height};
}

PixelSize XSession::screenSize() {
    return {DisplayWidth(display_, DefaultScreen(display_)),
            DisplayHeight(display_, DefaultScreen(display_))};
}

std::optional<RgbImage> XSession::readPixels(XWindow window, std::string& why_not) {
    // Errors of earlier requests can still be on their way. XSync brings them in before
    // last_x_error is cleared, so they are not taken for a failure of this window.
    XSync(display_, False);
    last_x_error = 0;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0 || last_x_error != 0) {
        why_not = "the window is gone";
        return std::nullopt;
    }
    // XGetImage fails on a window that is not viewable, so this case gets its own reason. The read
    // can still return null below, for instance if the window vanishes in between or reaches past
    // the edge of the screen.
    if (attributes.map_state != IsViewable) {
        why_not = "the window is not on screen";
        return std::nullopt;
    }
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        why_not = "the window's pixels cannot be read";
        return std::nullopt;
    }
    RgbImage rgb{attributes.width, attributes.height, {}};
    rgb.pixels.resize(static_cast<std::size_t>(rgb.width) * rgb.height);
    // In this layout the low 24 bits of a pixel are already 0xRRGGBB and can be copied as they
    // are; other layouts go pixel by pixel through XGetPixel and channel.
    const bool plain_32bit = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                             image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                             image->blue_mask == 0xFF;
    for (int y = 0; y < rgb.height; ++y) {
        for (int x = 0; x < rgb.width; ++x) {
            std::uint32_t value = 0;
            if (plain_32bit) {
                // Rows may be padded, so a row starts at a multiple of bytes_per_line and not of
                // width * 4. The top byte carries no colour and is masked off.
                std::memcpy(&value, image->data + y * image->bytes_per_line + x * 4, 4);
                value &= 0xFFFFFF;
            } else {
                const unsigned long pixel = XGetPixel(image, x, y);
                // Packs the channels as in the direct copy: red 0x12, green 0x34 and blue 0x56
                // give 0x123456.
                value = channel(pixel, image->red_mask) << 16 |
                        channel(pixel, image->green_mask) << 8 | channel(pixel, image->blue_mask);
            }
            rgb.pixels[static_cast<std::size_t>(y) * rgb.width + x] = value;
        }
    }
    XDestroyImage(image);
    return rgb;
}

std::unique_ptr<Framebuffer> XSession::capture(XWindow window, std::string& why_not) {
    const auto rgb = readPixels(window, why_not);
    return rgb ? pictureIn(*rgb, why_not) : nullptr;
}

// The root window's image includes the windows shown on it, so this is what a user would see on
// the whole screen.
std::unique_ptr<Framebuffer> XSession::captureScreen(std::string& why_not) {
    const auto rgb = readPixels(DefaultRootWindow(display_), why_not);
    return rgb ? pictureIn(*rgb, why_not) : nullptr;
}

// Has to be called before the window of interest is created, because the server reports nothing
// that happened earlier. XSync puts the selection in force before the caller starts a program.
void XSession::watchMappedSizes() {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

std::optional<PixelSize> XSession::sizeWhenMapped(XWindow window) {
    XSync(display_, False);
    // Events are handled in the order they happened, so the size known at a MapNotify is the one
    // the window was mapped with. Created at 640x480, changed to 800x600, mapped and then changed
    // to 1024x768, it is recorded as 800x600. try_emplace keeps the first mapping if the window is
    // mapped again.
    while (XPending(display_) > 0) {
        XEvent event{};
        XNextEvent(display_, &event);
        if (event.type == CreateNotify) {
            top_level_sizes_[event.xcreatewindow.window] = {event.xcreatewindow.width,
                                                            event.xcreatewindow.height};
        } else if (event.type == ConfigureNotify) {
            top_level_sizes_[event.xconfigure.window] = {event.xconfigure.width,
                                                         event.xconfigure.height};
        } else if (event.type == MapNotify && top_level_sizes_.contains(event.xmap.window)) {
            mapped_sizes_.try_emplace(event.xmap.window, top_level_sizes_[event.xmap.window]);
        }
    }
    // Up from the window to the child of the root that holds it.
    Window top_level = window;
    // Sizes are recorded for children of the root, while a managed window sits inside a frame, so
    // the climb ends at the ancestor whose parent is the root. Without a window manager that is
    // the window itself, on the first round.
    while (true) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        last_x_error = 0;
        if (XQueryTree(display_, top_level, &root, &parent, &children, &count) == 0 ||
            last_x_error != 0) {
            return std::nullopt;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == root) {
            break;
        }
        top_level = parent;
    }
    const auto found = mapped_sizes_.find(top_level);
    // Nothing is found if the window was mapped before watchMappedSizes was called or has not been
    // mapped yet.
    return found == mapped_sizes_.end() ? std::nullopt : std::optional(found->second);
}

void XSession::resize(XWindow window, PixelSize size) {
    XResizeWindow(display_, window, static_cast<unsigned>(size.width),
                  static_cast<unsigned>(size.height));
    // Waits for the server alone. A window manager receives the request in the window's place and
    // may carry it out later or differently, so the new size need not hold on return.
    XSync(display_, False);
}

void XSession::requestClose(XWindow window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the message goes to the client that created the window. The call returns
    // once the server has the message, not when the program has acted on it.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

bool XSession::acceptsCloseRequests(XWindow window) {
    Atom* protocols = nullptr;
    int count = 0;
    // Zero means that the window announces no protocols; there is then no list to search or free.
    if (XGetWMProtocols(display_, window, &protocols, &count) == 0) {
        return false;
    }
    const Atom delete_window = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        found = found || protocols[i] == delete_window;
    }
    XFree(protocols);
    return found;
}

}  // namespace sormilot::e2e
