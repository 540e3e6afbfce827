#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "backends/common/event_pump.h"
#include "backends/common/frame_presenter.h"
#include "backends/sdl/key_translation.h"
#include "backends/sdl/sdl_keyboard_layout.h"
#include "backends/sdl/sdl_window.h"
#include "platform/stop_signals.h"
#include "text/key_text.h"

union SDL_Event;

namespace sormilot {

// SDL's event queue turned into key texts, in arrival order; also keeps the window and the
// layout in step. Closing the window throws QuitRequested from the wait that sees it. A stop
// signal puts an event of its own into the queue, as SDL's wait does not end for a signal; so
// does a wake.
class SdlEventPump final : public EventPump {
  public:
    SdlEventPump(SdlWindow& window, FramePresenter& presenter, SdlKeyboardLayout& layout,
                 StopSignals& stop_signals);
    ~SdlEventPump() override;
    SdlEventPump(const SdlEventPump&) = delete;
    SdlEventPump& operator=(const SdlEventPump&) = delete;

    void waitAtMost(std::chrono::milliseconds timeout) override;
    std::optional<PlacedKey> takeKey() override;
    bool hasFocus() const override { return has_focus_; }
    // Puts an event of the pump's own into SDL's queue, which SDL allows from any thread.
    void wake() override;

  private:
    void handleQueued();
    void handle(const SDL_Event& event);
    void handleWindowEvent(std::uint8_t window_event);

    SdlWindow& window_;
    FramePresenter& presenter_;
    SdlKeyboardLayout& layout_;
    StopSignals& stop_signals_;
    std::uint32_t wake_event_;
    // From the first wait on, a stop signal wakes the pump.
    bool woken_by_stops_ = false;
    KeyTranslator keys_;
    // Until the window hears otherwise: a window without a window manager may never be told
    // that it has the focus.
    bool has_focus_ = true;
};

}  // namespace sormilot
