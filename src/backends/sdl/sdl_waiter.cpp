#include "backends/sdl/sdl_waiter.h"

#include <algorithm>

namespace sormilot {

namespace {

// Stop signals do not wake SDL's wait; they are looked at this often.
constexpr std::chrono::milliseconds kLongestWait{10};

}  // namespace

void SdlWaiter::waitFor(std::chrono::milliseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    for (auto now = std::chrono::steady_clock::now(); now < until;
         now = std::chrono::steady_clock::now()) {
        presenter_.presentChanges(PresentWhen::Now);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
        events_.waitAtMost(std::clamp(left, std::chrono::milliseconds{1}, kLongestWait));
    }
}

}  // namespace sormilot
