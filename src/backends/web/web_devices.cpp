/*
 * Gives the game its canvas, keyboard and clock on a web page, yielding to the page through
 * sormilot_wait. Key polls and clock reads first present what was drawn, then let the shared idle
 * policy decide on a rest. Page events are translated into keys_ and leave it one at a time, in
 * order of arrival.
 */
#include "backends/web/web_devices.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "backends/web/web_key_translation.h"
#include "backends/web/web_page.h"

namespace sormilot {

void CanvasDisplay::showRegions(const Framebuffer& framebuffer,
                                std::span<const PictureRegion> regions) {
    for (const PictureRegion& region : regions) {
        sormilot_show(framebuffer.data(), region.left_px, region.top_px, region.right_px,
                      region.bottom_px);
    }
}

void CanvasDisplay::showWhole(const Framebuffer& framebuffer) {
    sormilot_show(framebuffer.data(), 0, 0, kScreenWidth_px - 1, kScreenHeight_px - 1);
}

// Drains the page's queue until it reports no event. The low three bits of a result give its kind,
// and the modifier flags are tested as bits of the same number.
void WebKeyboard::takePageEvents() {
    char buffer[64];
    for (;;) {
        const int event = sormilot_next_event(buffer, sizeof buffer);
        const int kind = event & 7;
        if (kind == kSormilotNoEvent) {
            return;
        }
        if (kind == kSormilotText) {
            // One text input can give several keys, which keep their order.
            for (KeyText& text : keyTextsForTextInput(buffer)) {
                keys_.push_back(std::move(text));
            }
            continue;
        }
        const std::string_view names(buffer);
        // A newline parts the two names of a key: "a\nKeyA" splits at 1 into "a" and "KeyA".
        // Without a newline the split is clamped to the end and the second name is empty.
        const std::size_t split = std::min(names.find('\n'), names.size());
        const BrowserKeyDown key{names.substr(0, split),
                                 names.substr(std::min(split + 1, names.size())),
                                 (event & kSormilotCtrl) != 0, (event & kSormilotAlt) != 0,
                                 (event & kSormilotMeta) != 0};
        if (auto text = keyTextForKeyDown(key)) {
            keys_.push_back(std::move(*text));
        }
    }
}

std::optional<KeyText> WebKeyboard::takeKey() {
    takePageEvents();
    if (keys_.empty()) {
        return std::nullopt;
    }
    KeyText key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

KeyText WebKeyboard::poll() {
    presenter_.presentChanges(PresentWhen::Now);
    if (auto key = takeKey()) {
        idle_.keyTaken(IdleWait::Clock::now());
        return std::move(*key);
    }
    // The browser paces the canvas itself, so a frame never waits to be presented.
    const IdleWait::Duration rest =
        idle_.pollWait(IdleWait::Clock::now(), framebuffer_.version(), IdleWait::Duration{});
    // Never a zero wait, which would spin.
    const auto rest_ms =
        std::max(std::chrono::ceil<std::chrono::milliseconds>(rest), std::chrono::milliseconds{1});
    // The rest was rounded up to whole milliseconds: 4.2 ms waits 5, and zero waits 1.
    sormilot_wait(static_cast<int>(rest_ms.count()));
    // A key that came during the wait is returned by this same poll; an empty KeyText means there
    // was none.
    return takeKey().value_or(KeyText{});
}

// The time is read last, after presenting and resting, so that it is not already old when
// returned.
float WebClock::read() {
    presenter_.presentChanges(PresentWhen::Now);
    restIfOnlyReading();
    return day_clock_.read();
}

void WebClock::restIfOnlyReading() {
    if (!idle_.restBeforeClockRead(IdleWait::Clock::now(), framebuffer_.version())) {
        return;
    }
    // Woken a little after the tick, so that the read is surely past it; a key wakes it sooner.
    const auto until_tick = std::chrono::ceil<std::chrono::milliseconds>(
        day_clock_.untilNextTick() + std::chrono::microseconds{100});
    // With 12.3 ms left to the tick, the added 0.1 ms gives 12.4, rounded up to 13.
    sormilot_wait(static_cast<int>(until_tick.count()));
}

}  // namespace sormilot
