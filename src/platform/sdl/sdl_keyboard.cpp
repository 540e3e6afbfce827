#include "platform/sdl/sdl_keyboard.h"

#include <algorithm>

namespace sormilot {

namespace {

// A key wakes the rest at once, so its length only sets how often an idle loop runs.
constexpr std::chrono::milliseconds kLongestRest{10};

}  // namespace

KeyText SdlKeyboard::poll() {
    ++polls_;
    presenter_.presentChanges(PresentWhen::Paced);
    events_.drain();
    if (auto key = events_.takeKey()) {
        return std::move(*key);
    }
    std::chrono::milliseconds rest = kLongestRest;
    if (presenter_.pending()) {
        // Wake in time to present the waiting frame; never a zero wait, which would spin.
        const auto until_present =
            std::chrono::ceil<std::chrono::milliseconds>(presenter_.untilPacedPresent());
        rest = std::clamp(until_present, std::chrono::milliseconds{1}, kLongestRest);
    }
    events_.waitAtMost(rest);
    return events_.takeKey().value_or(KeyText{});
}

}  // namespace sormilot
