#include "backends/sdl/sdl_event_pump.h"

#include <SDL.h>

#include <limits>

#include "platform/quit.h"

namespace sormilot {

SdlEventPump::SdlEventPump(SdlWindow& window, FramePresenter& presenter, SdlKeyboardLayout& layout,
                           StopSignals& stop_signals)
    : window_(window),
      presenter_(presenter),
      layout_(layout),
      stop_signals_(stop_signals),
      wake_event_(SDL_RegisterEvents(1)) {}

void SdlEventPump::wake() {
    // The event stays queued until a wait takes it, so a wake that comes before the wait ends
    // that wait.
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
}

SdlEventPump::~SdlEventPump() {
    stop_signals_.setWake({});
}

void SdlEventPump::waitAtMost(std::chrono::milliseconds timeout) {
    if (!woken_by_stops_) {
        // Not at start-up, where its thread would come before the first frame.
        stop_signals_.setWake([this] { wake(); });
        woken_by_stops_ = true;
        // A stop that came before could wake nothing.
        if (stop_signals_.received()) {
            return;
        }
    }
    SDL_Event event;
    // SDL waits without a limit for a negative timeout.
    const int timeout_ms = timeout >= std::chrono::milliseconds{std::numeric_limits<int>::max()}
                               ? -1
                               : static_cast<int>(timeout.count());
    if (SDL_WaitEventTimeout(&event, timeout_ms) == 1) {
        handle(event);
        // The wait pumped already: a key's text input came in with its key-down.
        handleQueued();
    }
}

void SdlEventPump::handleQueued() {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        handle(event);
    }
    keys_.endOfEvents();
}

void SdlEventPump::handleWindowEvent(std::uint8_t window_event) {
    switch (window_event) {
        case SDL_WINDOWEVENT_CLOSE:
            throw QuitRequested{};
        // A change of size or visibility may have lost what the window showed.
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            presenter_.repaintAll();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            has_focus_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            has_focus_ = true;
            break;
        default:
            break;
    }
}

std::optional<PlacedKey> SdlEventPump::takeKey() {
    return keys_.take();
}

void SdlEventPump::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            throw QuitRequested{};
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window.event);
            break;
        case SDL_KEYDOWN:
            if (isFullscreenToggle(event.key.keysym)) {
                if (event.key.repeat == 0) {
                    window_.toggleFullscreen();
                    presenter_.repaintAll();
                }
            } else {
                keys_.keyDown(event.key.keysym);
            }
            break;
        case SDL_TEXTINPUT:
            keys_.textInput(event.text.text);
            break;
        case SDL_KEYMAPCHANGED:
            layout_.keymapChanged();
            break;
        default:
            break;
    }
}

}  // namespace sormilot
