// The least SDL2 program with sormilot's window set-up: the same hints, a borderless window at
// the display's size that asks the window manager for full screen before it is mapped, text
// input, and a software surface updated by rectangles. It shows a picture at once and changes
// a square on each key; it sleeps in SDL's event wait.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

namespace {

void askFullScreenAtMap(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    Display* display = info.info.x11.display;
    Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_STATE", False),
                    XA_ATOM, 32, PropModeAppend, reinterpret_cast<unsigned char*>(&full_screen), 1);
    XFlush(display);
}

void draw(SDL_Window* window, bool lit, bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        return;
    }
    const SDL_Rect square{0, 0, 160, 120};
    if (whole) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    SDL_FillRect(
        surface, &square,
        lit ? SDL_MapRGB(surface->format, 255, 255, 85) : SDL_MapRGB(surface->format, 0, 0, 170));
    if (whole) {
        SDL_UpdateWindowSurface(window);
    } else {
        SDL_UpdateWindowSurfaceRects(window, &square, 1);
    }
}

}  // namespace

int main() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Rect bounds{0, 0, 640, 480};
    SDL_GetDisplayBounds(0, &bounds);
    SDL_Window* window =
        SDL_CreateWindow("floor_sdl", bounds.x, bounds.y, bounds.w, bounds.h,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        std::fprintf(stderr, "floor_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 640, 480);
    askFullScreenAtMap(window);
    SDL_ShowWindow(window);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    bool lit = false;
    draw(window, lit, true);
    SDL_Event event;
    while (SDL_WaitEvent(&event) == 1) {
        if (event.type == SDL_QUIT) {
            break;
        }
        if (event.type == SDL_KEYDOWN) {
            lit = !lit;
            draw(window, lit, false);
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            draw(window, lit, true);
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
