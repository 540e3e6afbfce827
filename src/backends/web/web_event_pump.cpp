/*
 * Turns the page's queued input events into keys and lets the game sleep until input, a wake-up or
 * a timeout. waitAtMost() moves the events into keys_ once the page's wait has ended, each key
 * paired with its arrival time. takeKey() looks only at keys_, so it finds nothing new until a
 * wait has run.
 */
#include "backends/web/web_event_pump.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include "backends/web/web_key_translation.h"
#include "backends/web/web_page.h"

namespace sormilot {

// Timeouts of 2147483647 ms or more become -1, a wait without a timer, since a larger count would
// not fit the int; 250 ms is passed as 250.
void WebEventPump::waitAtMost(std::chrono::milliseconds timeout) {
    // The page sets no timer for a negative timeout.
    sormilot_wait(timeout >= std::chrono::milliseconds{std::numeric_limits<int>::max()}
                      ? -1
                      : static_cast<int>(timeout.count()));
    // Emptied, so that the page's next wait does not end at once for the same events.
    takePageEvents();
}

std::optional<PlacedKey> WebEventPump::takeKey() {
    if (keys_.empty()) {
        return std::nullopt;
    }
    PlacedKey key = std::move(keys_.front().first);
    // The arrival must be read before pop_front() destroys the pair; it stays that of the last key
    // taken when the queue is empty.
    last_arrival_ = keys_.front().second;
    keys_.pop_front();
    return key;
}

void WebEventPump::wake() {
    sormilot_wake();
}

bool WebEventPump::hasFocus() const {
    return sormilot_has_keys() != 0;
}

void WebEventPump::takePageEvents() {
    char buffer[64];
    for (;;) {
        const int event = sormilot_next_event(buffer, sizeof buffer);
        const int kind = event & 7;
        if (kind == kSormilotNoEvent) {
            return;
        }
        // This build's steady clock is the page's performance.now(), which event times share.
        const Arrival arrival(std::chrono::duration_cast<Arrival::duration>(
            std::chrono::duration<double, std::milli>(sormilot_event_time())));
        if (kind == kSormilotText) {
            // All keys of one typed text share a single arrival time.
            for (PlacedKey& key : keysOfTypedText(buffer)) {
                push(std::move(key), arrival);
            }
            continue;
        }
        const std::string_view names(buffer);
        // Clamped to the length, so that a buffer without a newline gives a first name and an
        // empty second one.
        const std::size_t split = std::min(names.find('\n'), names.size());
        const BrowserKeyDown key{names.substr(0, split),
                                 names.substr(std::min(split + 1, names.size())),
                                 (event & kSormilotCtrl) != 0, (event & kSormilotAlt) != 0,
                                 (event & kSormilotMeta) != 0};
        // A key press that translates to no text is dropped here.
        if (auto text = keyTextForKeyDown(key)) {
            push(PlacedKey{std::move(*text), std::nullopt}, arrival);
        }
    }
}

}  // namespace sormilot
