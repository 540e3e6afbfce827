#include "backends/sdl/sdl_keyboard.h"

#include <algorithm>

namespace sormilot {

KeyText SdlKeyboard::poll() {
    presenter_.presentChanges(PresentWhen::Paced);
    std::optional<KeyText> key = events_.takeKey();
    if (!key) {
        IdleWait::Duration rest = idle_.pollWait(IdleWait::Clock::now(), framebuffer_.version(),
                                                 presenter_.untilPacedPresent());
        if (presenter_.pending()) {
            // Wake in time to present the waiting frame.
            rest = std::min(rest, presenter_.untilPacedPresent());
        }
        // Never a zero wait, which would spin. The wait looks at the queue first, so an event
        // that came since the last poll ends it at once.
        const auto rest_ms = std::max(std::chrono::ceil<std::chrono::milliseconds>(rest),
                                      std::chrono::milliseconds{1});
        events_.waitAtMost(rest_ms);
        key = events_.takeKey();
    }
    if (!key) {
        return KeyText{};
    }
    idle_.keyTaken(IdleWait::Clock::now());
    return std::move(*key);
}

}  // namespace sormilot
