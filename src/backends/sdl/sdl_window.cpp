#include "backends/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/quit.h"
#include "screen/palette.h"

namespace sormilot {

namespace {

constexpr double kDefaultRefreshPeriod_s = 1.0 / 60.0;

// The largest paced change that goes to the X server without waiting for its answer: the
// test's clock (144 picture pixels) does. The flashing menu line (2,220) stays with SDL's
// shared memory: copied through the connection it cost no less.
constexpr long kMostPacedPixelsSent = 1024;

long pixelsIn(std::span<const PictureRegion> regions) {
    long pixels = 0;
    for (const PictureRegion& region : regions) {
        pixels += static_cast<long>(region.right_px - region.left_px + 1) *
                  (region.bottom_px - region.top_px + 1);
    }
    return pixels;
}

// The largest window of whole-scaled picture that fits the desktop's usable area, centred.
SDL_Rect windowedPlace() {
    SDL_Rect usable{0, 0, kScreenWidth_px, kScreenHeight_px};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int scale = pictureArea(usable.w, usable.h).scale;
    return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth_px * scale,
            kScreenHeight_px * scale};
}

bool isX11Driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string_view(driver) == "x11";
}

std::array<std::uint32_t, kColourCount> mappedPalette(const SDL_PixelFormat* format) {
    std::array<std::uint32_t, kColourCount> mapped{};
    for (int i = 0; i < kColourCount; ++i) {
        const std::uint32_t rgb = kPaletteRgb[i];
        mapped[i] = SDL_MapRGB(format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    return mapped;
}

// The window rectangle that the picture region covers, cut to the surface.
SDL_Rect windowRect(const PictureArea& area, const PictureRegion& region, int width_px,
                    int height_px) {
    const int left = std::max(area.left_px + region.left_px * area.scale, 0);
    const int top = std::max(area.top_px + region.top_px * area.scale, 0);
    const int right = std::min(area.left_px + (region.right_px + 1) * area.scale, width_px);
    const int bottom = std::min(area.top_px + (region.bottom_px + 1) * area.scale, height_px);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// Writes the scaled pixels of `rect` into a 32-bit surface.
void drawScaled(const Framebuffer& framebuffer, const PictureArea& area, const SDL_Rect& rect,
                SDL_Surface* surface) {
    const auto palette = mappedPalette(surface->format);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(rect.w));
    int source_y = -1;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        const int picture_y = (y - area.top_px) / area.scale;
        if (picture_y != source_y) {
            source_y = picture_y;
            const std::uint8_t* source =
                framebuffer.data() + static_cast<std::ptrdiff_t>(picture_y) * kScreenWidth_px;
            int source_x = (rect.x - area.left_px) / area.scale;
            // The first picture pixel may be cut at the rectangle's left edge.
            int copies = area.scale - (rect.x - area.left_px) % area.scale;
            for (int x = 0; x < rect.w; copies = area.scale) {
                const std::uint32_t colour = palette[source[source_x++]];
                const int end = std::min(x + copies, rect.w);
                std::fill(row.begin() + x, row.begin() + end, colour);
                x = end;
            }
        }
        auto* target = static_cast<std::uint8_t*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(y) * surface->pitch +
                       static_cast<std::ptrdiff_t>(rect.x) * std::ptrdiff_t{sizeof(std::uint32_t)};
        std::memcpy(target, row.data(), row.size() * sizeof(std::uint32_t));
    }
}

// Black around the picture, where the window is larger than it; the picture's own pixels are
// each written once.
void fillAroundPicture(const PictureArea& area, SDL_Surface* surface) {
    const int right = area.left_px + kScreenWidth_px * area.scale;
    const int bottom = area.top_px + kScreenHeight_px * area.scale;
    const std::array<SDL_Rect, 4> borders{{
        {0, 0, surface->w, area.top_px},
        {0, bottom, surface->w, surface->h - bottom},
        {0, area.top_px, area.left_px, bottom - area.top_px},
        {right, area.top_px, surface->w - right, bottom - area.top_px},
    }};
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    for (const SDL_Rect& border : borders) {
        if (border.w > 0 && border.h > 0) {
            SDL_FillRect(surface, &border, black);
        }
    }
}

}  // namespace

PictureArea pictureArea(int window_width_px, int window_height_px) {
    const int scale = std::max(
        std::min(window_width_px / kScreenWidth_px, window_height_px / kScreenHeight_px), 1);
    return {scale, (window_width_px - kScreenWidth_px * scale) / 2,
            (window_height_px - kScreenHeight_px * scale) / 2};
}

SdlWindow::SdlWindow(WindowMode mode) {
    // Made at its final size and place, so the first thing on screen is the picture and not a
    // window that is then resized. Where no window manager takes the full-screen request, the
    // window covers the display by its own size and place.
    const bool full_screen = mode == WindowMode::FullScreen;
    // A full-screen start asks for its windowed place only when it first leaves full screen.
    if (!full_screen) {
        windowed_ = windowedPlace();
    }
    const bool ask_window_manager = full_screen && isX11Driver();
    const SDL_Rect start = full_screen ? displayBounds() : windowed_;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (full_screen ? SDL_WINDOW_BORDERLESS : 0);
    // Hidden until it has asked for its state, which a window manager reads at the mapping.
    flags |=
        ask_window_manager ? SDL_WINDOW_HIDDEN : (full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow("sormilot", start.x, start.y, start.w, start.h, flags);
    if (window_ == nullptr) {
        throw DisplayError(std::string("the window could not be opened: ") + SDL_GetError());
    }
    SDL_SetWindowMinimumSize(window_, kScreenWidth_px, kScreenHeight_px);
    x11_ = X11FullScreen(window_);
    if (ask_window_manager) {
        if (x11_.available()) {
            x11_.askAtMap();
            x11_full_screen_ = true;
        } else {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        SDL_ShowWindow(window_);
    }
    updateCursor();
    SDL_StartTextInput();
}

SdlWindow::~SdlWindow() {
    if (staging_ != nullptr) {
        SDL_FreeSurface(staging_);
    }
    x11_updates_.reset();
    SDL_DestroyWindow(window_);
}

SDL_Surface* SdlWindow::drawingSurface(SDL_Surface* window_surface) {
    if (window_surface->format->BytesPerPixel == sizeof(std::uint32_t)) {
        return window_surface;
    }
    if (staging_ == nullptr || staging_->w != window_surface->w ||
        staging_->h != window_surface->h) {
        if (staging_ != nullptr) {
            SDL_FreeSurface(staging_);
        }
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, window_surface->w, window_surface->h, 32,
                                                  SDL_PIXELFORMAT_XRGB8888);
    }
    return staging_;
}

std::vector<SDL_Rect> SdlWindow::draw(const Framebuffer& framebuffer,
                                      std::span<const PictureRegion> regions) {
    SDL_Surface* window_surface = SDL_GetWindowSurface(window_);
    SDL_Surface* surface = window_surface == nullptr ? nullptr : drawingSurface(window_surface);
    if (surface == nullptr) {
        return {};
    }
    const PictureArea area = pictureArea(surface->w, surface->h);
    const PictureRegion whole_picture;
    const auto drawn_regions = regions.empty() ? std::span(&whole_picture, 1) : regions;
    std::vector<SDL_Rect> rects;
    if (regions.empty()) {
        fillAroundPicture(area, surface);
    }
    SDL_LockSurface(surface);
    for (const PictureRegion& region : drawn_regions) {
        rects.push_back(windowRect(area, region, surface->w, surface->h));
        drawScaled(framebuffer, area, rects.back(), surface);
    }
    SDL_UnlockSurface(surface);
    if (surface != window_surface && regions.empty()) {
        SDL_BlitSurface(surface, nullptr, window_surface, nullptr);
    } else if (surface != window_surface) {
        for (SDL_Rect rect : rects) {
            SDL_Rect target = rect;
            SDL_BlitSurface(surface, &rect, window_surface, &target);
        }
    }
    return rects;
}

void SdlWindow::showRegions(const Framebuffer& framebuffer,
                            std::span<const PictureRegion> regions) {
    if (regions.empty()) {
        return;
    }
    const std::vector<SDL_Rect> rects = draw(framebuffer, regions);
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

void SdlWindow::showPacedRegions(const Framebuffer& framebuffer,
                                 std::span<const PictureRegion> regions) {
    if (regions.empty()) {
        return;
    }
    if (pixelsIn(regions) > kMostPacedPixelsSent) {
        showRegions(framebuffer, regions);
        return;
    }
    const std::vector<SDL_Rect> rects = draw(framebuffer, regions);
    // Set up at the first such change, as the first frame needs none of it.
    if (!x11_updates_) {
        x11_updates_ = std::make_unique<X11SurfaceUpdates>(window_);
    }
    if (!x11_updates_->send(SDL_GetWindowSurface(window_), rects)) {
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
}

void SdlWindow::showWhole(const Framebuffer& framebuffer) {
    draw(framebuffer, {});
    SDL_UpdateWindowSurface(window_);
}

void SdlWindow::toggleFullscreen() {
    if (isFullscreen()) {
        if (x11_.available()) {
            x11_.ask(WindowMode::Windowed);
            x11_full_screen_ = false;
        } else {
            SDL_SetWindowFullscreen(window_, 0);
        }
        if (windowed_.w == 0) {
            windowed_ = windowedPlace();
        }
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    } else {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        // Where no window manager takes the full-screen request, the window covers the
        // display by its own size and place.
        const SDL_Rect bounds = displayBounds();
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        if (x11_.available()) {
            x11_.ask(WindowMode::FullScreen);
            x11_full_screen_ = true;
        } else {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    }
    updateCursor();
}

bool SdlWindow::isFullscreen() const {
    if (x11_.available()) {
        return x11_full_screen_;
    }
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

SDL_Rect SdlWindow::displayBounds() const {
    SDL_Rect bounds{0, 0, kScreenWidth_px, kScreenHeight_px};
    const int display = window_ == nullptr ? 0 : std::max(SDL_GetWindowDisplayIndex(window_), 0);
    SDL_GetDisplayBounds(display, &bounds);
    return bounds;
}

void SdlWindow::updateCursor() {
    SDL_ShowCursor(isFullscreen() ? SDL_DISABLE : SDL_ENABLE);
}

double SdlWindow::refreshPeriod_s() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0 || mode.refresh_rate <= 0) {
        return kDefaultRefreshPeriod_s;
    }
    return 1.0 / mode.refresh_rate;
}

}  // namespace sormilot
