/*
 * Connects the game to the browser page: changed picture regions go out, the page's events come in
 * as key texts, and the time is read. Both poll() and read() present what was drawn first and may
 * then give the page time through sormilot_wait(). The clock compares the keyboard's poll count
 * and the framebuffer's version with those it last saw, to tell a loop that only reads the time
 * from one that also polls or draws.
 */
#include "platform/web/web_backend.h"

#include <utility>

#include "platform/web/web_key_translation.h"
#include "platform/web/web_page.h"

namespace sormilot {

namespace {

// A key wakes the wait at once, so its length only sets how often an idle loop runs.
constexpr int kLongestWait_ms = 10;
// Reads alone for this long before the first rest.
constexpr std::chrono::milliseconds kReadingBeforeRest{5};
constexpr int kRest_ms = 1;

}  // namespace

void CanvasDisplay::showRegions(const Framebuffer& framebuffer,
                                std::span<const PictureRegion> regions) {
    for (const PictureRegion& region : regions) {
        sormilot_show(framebuffer.data(), region.left_px, region.top_px, region.right_px,
                      region.bottom_px);
    }
}

void CanvasDisplay::showWhole(const Framebuffer& framebuffer) {
    // The right and bottom edges are inclusive, hence the - 1.
    sormilot_show(framebuffer.data(), 0, 0, kScreenWidth_px - 1, kScreenHeight_px - 1);
}

// Empties the page's queue in order. The low three bits of an event are its kind, and the
// modifiers are tested as separate flags. One text input may bring several key texts, a keydown
// one at most.
void WebKeyboard::takePageEvents() {
    char buffer[64];
    for (;;) {
        const int event = sormilot_next_event(buffer, sizeof buffer);
        const int kind = event & 7;
        if (kind == kSormilotNoEvent) {
            return;
        }
        if (kind == kSormilotText) {
            for (KeyText& text : keyTextsForTextInput(buffer)) {
                keys_.push_back(std::move(text));
            }
        } else if (auto text = keyTextForKeyDown(BrowserKeyDown{
                       buffer, (event & kSormilotCtrl) != 0, (event & kSormilotAlt) != 0})) {
            keys_.push_back(std::move(*text));
        }
    }
}

KeyText WebKeyboard::poll() {
    ++polls_;
    presenter_.presentChanges(PresentWhen::Now);
    takePageEvents();
    if (keys_.empty()) {
        sormilot_wait(kLongestWait_ms);
        takePageEvents();
    }
    // The wait can run out without a key; an empty text then tells the caller so.
    if (keys_.empty()) {
        return KeyText{};
    }
    KeyText key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

float WebClock::read() {
    presenter_.presentChanges(PresentWhen::Now);
    restIfOnlyReading();
    return day_clock_.read();
}

void WebClock::restIfOnlyReading() {
    const auto now = std::chrono::steady_clock::now();
    // polls_seen_ starts at -1, which no poll count equals, so the first read always lands here
    // and sets reading_since_.
    if (keyboard_.polls() != polls_seen_ || framebuffer_.version() != version_seen_) {
        polls_seen_ = keyboard_.polls();
        version_seen_ = framebuffer_.version();
        reading_since_ = now;
        return;
    }
    // With reads at 0, 3 and 6 ms after the last poll or drawing, the first two return at once and
    // the third rests. reading_since_ then stays put, so each further read rests too until a poll
    // or a drawing comes.
    if (now - reading_since_ < kReadingBeforeRest) {
        return;
    }
    sormilot_wait(kRest_ms);
}

}  // namespace sormilot
