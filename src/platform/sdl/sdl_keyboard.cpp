#include "platform/sdl/sdl_keyboard.h"

#include <algorithm>

namespace sormilot {

KeyText SdlKeyboard::poll() {
    presenter_.presentChanges(PresentWhen::Paced);
    events_.drain();
    if (auto key = events_.takeKey()) {
        idle_.keyTaken(IdleWait::Clock::now());
        return std::move(*key);
    }
    IdleWait::Duration rest = idle_.pollWait(IdleWait::Clock::now(), framebuffer_.version(),
                                             presenter_.untilPacedPresent());
    if (presenter_.pending()) {
        // Wake in time to present the waiting frame.
        rest = std::min(rest, presenter_.untilPacedPresent());
    }
    // Never a zero wait, which would spin.
    const auto rest_ms =
        std::max(std::chrono::ceil<std::chrono::milliseconds>(rest), std::chrono::milliseconds{1});
    events_.waitAtMost(rest_ms);
    return events_.takeKey().value_or(KeyText{});
}

}  // namespace sormilot
