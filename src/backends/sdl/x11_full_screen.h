#pragma once

#include "platform/window_mode.h"

struct SDL_Window;

namespace sormilot {

// Full screen asked of an X11 window manager directly. SDL's own request, made once the window
// is mapped, then waits up to 100 ms for the window to change, which it never does where no
// window manager runs or where the window already stands full screen: that wait was most of
// the start-up.
class X11FullScreen {
  public:
    // Does nothing where the window is not an X11 one.
    explicit X11FullScreen(SDL_Window* window);

    bool available() const { return available_; }

    // Before the window is first mapped: it is mapped full screen at once.
    void askAtMap() const;
    // While the window is on screen; returns without waiting for an answer.
    void ask(WindowMode mode) const;

  private:
    SDL_Window* window_;
    bool available_ = false;
};

}  // namespace sormilot
