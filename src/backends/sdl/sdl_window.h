#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/sdl/x11_full_screen.h"
#include "backends/sdl/x11_surface_updates.h"
#include "platform/picture_display.h"
#include "platform/window_mode.h"
#include "screen/framebuffer.h"

struct SDL_Window;
struct SDL_Surface;

namespace sormilot {

// Where the picture stands in a window: the largest whole scale that fits (at least 1, so a
// smaller window crops it), centred.
struct PictureArea {
    int scale = 1;
    int left_px = 0;
    int top_px = 0;

    bool operator==(const PictureArea&) const = default;
};

PictureArea pictureArea(int window_width_px, int window_height_px);

// The program's one window, full screen or in a window, showing the 640 x 480 picture scaled up
// with black around it.
class SdlWindow final : public PictureDisplay {
  public:
    // Throws DisplayError when the window cannot be made.
    explicit SdlWindow(WindowMode mode);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void showRegions(const Framebuffer& framebuffer,
                     std::span<const PictureRegion> regions) override;
    // On X11 small ones go without waiting for the server's answer.
    void showPacedRegions(const Framebuffer& framebuffer,
                          std::span<const PictureRegion> regions) override;
    void showWhole(const Framebuffer& framebuffer) override;

    void toggleFullscreen();

    double refreshPeriod_s() const override;

  private:
    SDL_Surface* drawingSurface(SDL_Surface* window_surface);
    // Draws the regions; with no regions, the whole window. Gives the window rectangles drawn.
    std::vector<SDL_Rect> draw(const Framebuffer& framebuffer,
                               std::span<const PictureRegion> regions);
    bool isFullscreen() const;
    SDL_Rect displayBounds() const;
    // The mouse pointer is hidden over the full-screen picture only.
    void updateCursor();

    SDL_Window* window_ = nullptr;
    // On X11 full screen is the window manager's state, asked for and kept here; SDL knows the
    // window as an ordinary one that covers the display.
    X11FullScreen x11_{nullptr};
    bool x11_full_screen_ = false;
    std::unique_ptr<X11SurfaceUpdates> x11_updates_;
    // Where the window goes when it leaves full screen; empty until it is first needed.
    SDL_Rect windowed_{};
    // Used only when the window surface is not 32 bits per pixel.
    SDL_Surface* staging_ = nullptr;
};

}  // namespace sormilot
