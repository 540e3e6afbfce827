#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "backends/common/frame_presenter.h"
#include "backends/sdl/key_translation.h"
#include "backends/sdl/sdl_window.h"
#include "platform/stop_signals.h"
#include "text/key_text.h"

union SDL_Event;

namespace sormilot {

// SDL's event queue turned into key texts, in arrival order; also keeps the window in step.
// Closing the window, SIGINT and SIGTERM throw QuitRequested from whichever call sees them.
class SdlEvents {
  public:
    SdlEvents(SdlWindow& window, FramePresenter& presenter, const StopSignals& stop_signals);

    // Handles every event that has arrived, without waiting.
    void drain();
    // Waits until an event arrives or the time is up, then handles every event that has arrived.
    void waitAtMost(std::chrono::milliseconds timeout);

    std::optional<KeyText> takeKey();

  private:
    void handleQueued();
    void stopIfAsked() const;
    void handle(const SDL_Event& event);
    void handleWindowEvent(std::uint8_t window_event);

    SdlWindow& window_;
    FramePresenter& presenter_;
    const StopSignals& stop_signals_;
    KeyTranslator keys_;
};

}  // namespace sormilot
