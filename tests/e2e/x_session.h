#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "screen_capture.h"
#include "support/temp_directory.h"

struct _XDisplay;

namespace sormilot::e2e {

using XWindow = unsigned long;

struct PixelSize {
    int width = 0;
    int height = 0;

    bool operator==(const PixelSize&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const PixelSize& size) {
        return out << size.width << "x" << size.height;
    }
};

struct XSessionOptions {
    // 640 x 480 by default, so that a full-screen window is exactly the picture.
    PixelSize screen{640, 480};
    // A window manager (openbox) that takes over the screen before the session is handed out.
    bool window_manager = false;
    // The keyboard layout, as setxkbmap takes it: a layout and perhaps its variant.
    std::vector<std::string> layout{"fi"};
};

// A private X server (Xvfb, 24 bits deep) on a free display, with the Finnish keyboard layout
// unless the options give another, and one connection to it.
class XSession {
  public:
    // Null, with the reason, when no X server (or no window manager that was asked for) can
    // run here; the caller skips its test.
    static std::unique_ptr<XSession> start(std::string& why_not,
                                           const XSessionOptions& options = {});
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession();

    const std::string& displayName() const { return display_name_; }
    _XDisplay* display() const { return display_; }
    // For programs started on this display.
    std::map<std::string, std::optional<std::string>> environment() const;

    // Key presses as from a real keyboard (XTest, through xdotool) to the focused window:
    // a UTF-8 text as typed, or xdotool key names such as "BackSpace" or "shift+odiaeresis".
    void type(std::string_view utf8_text);
    void key(std::string_view key_names);
    // Another keyboard layout, as the player would switch to it while a program runs.
    void setLayout(const std::vector<std::string>& layout);

    // A viewable window with exactly this title, if one is up.
    std::optional<XWindow> findWindow(std::string_view title);
    // The windows on the screen, two levels deep, for a message that says what was there.
    std::string describeWindows();
    void focus(XWindow window);
    // A click of the first button at (x, y) of the window, as a person would give it.
    void click(XWindow window, int x, int y);
    // A plain window of another program, mapped on top at (x, y) of the screen.
    XWindow openWindow(int x, int y, PixelSize size);
    PixelSize windowSize(XWindow window);
    PixelSize screenSize();
    // Null, with the reason, when the window cannot be read (it has gone, say).
    std::unique_ptr<Framebuffer> capture(XWindow window, std::string& why_not);
    // The picture as it stands on the whole screen, which must show it scaled and centred.
    std::unique_ptr<Framebuffer> captureScreen(std::string& why_not);
    // From now on, notes the size at which each top-level window (a program's window, or the
    // frame a window manager puts around it) is mapped, that is, first seen on screen.
    void watchMappedSizes();
    // The size that the top-level window holding `window` had when it was mapped.
    std::optional<PixelSize> sizeWhenMapped(XWindow window);
    // Resizes the window from outside, as a user dragging its edge would.
    void resize(XWindow window, PixelSize size);

    // Ends the X server, as when the session is closed, with every connection to it; nothing
    // else of the session may be used after it.
    void endServer();

    // The request a window manager sends when the user clicks the close button.
    void requestClose(XWindow window);
    bool acceptsCloseRequests(XWindow window);

  private:
    XSession(std::unique_ptr<TempDirectory> logs, std::unique_ptr<ChildProcess> server,
             std::string display_name);

    void runXdotool(std::vector<std::string> arguments);
    // Null, with the reason, when the window cannot be read.
    std::optional<RgbImage> readPixels(XWindow window, std::string& why_not);
    void waitUntilWindowsAreManaged();
    bool startWindowManager(std::string& why_not);

    std::unique_ptr<TempDirectory> logs_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> window_manager_;
    std::map<XWindow, PixelSize> top_level_sizes_;
    std::map<XWindow, PixelSize> mapped_sizes_;
    std::string display_name_;
    _XDisplay* display_ = nullptr;
};

}  // namespace sormilot::e2e
