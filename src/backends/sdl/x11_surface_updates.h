#pragma once

#include <SDL_rect.h>

#include <memory>
#include <span>

struct SDL_Window;
struct SDL_Surface;

namespace sormilot {

// Sends small changes of an X11 window's surface to the X server without waiting for its
// answer, for frames that no clock read waits on. SDL's own update waits for one (XSync) at
// every update, so that each new second of the test's clock cost the program a second sleep
// and wake of its own. The server draws one connection's requests in order, so nothing sent
// later overtakes them. The pixels are copied through the connection, where SDL's shared memory
// copies none: worth it for a small change only.
class X11SurfaceUpdates {
  public:
    // Sends nothing where the window is not an X11 one.
    explicit X11SurfaceUpdates(SDL_Window* window);
    ~X11SurfaceUpdates();
    X11SurfaceUpdates(const X11SurfaceUpdates&) = delete;
    X11SurfaceUpdates& operator=(const X11SurfaceUpdates&) = delete;

    // Sends the rectangles of the window's surface when its pixels are in the window's own
    // format; false when SDL must update them.
    bool send(SDL_Surface* window_surface, std::span<const SDL_Rect> rects);

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace sormilot
