#include "platform/web/web_backend.h"

#include <utility>

#include "platform/web/web_key_translation.h"
#include "platform/web/web_page.h"
#include "platform/web/web_time_of_day.h"

namespace sormilot {

namespace {

// A key wakes the wait at once, so its length only sets how often an idle loop runs.
constexpr int kLongestWait_ms = 10;
// Reads alone for this long before the first rest.
constexpr double kReadingBeforeRest_ms = 5;
constexpr int kRest_ms = 1;

}  // namespace

void CanvasPresenter::presentChanges() {
    if (shown_ && framebuffer_.version() == shown_version_) {
        return;
    }
    sormilot_show(framebuffer_.data());
    shown_version_ = framebuffer_.version();
    shown_ = true;
}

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
    presenter_.presentChanges();
    takePageEvents();
    if (keys_.empty()) {
        sormilot_wait(kLongestWait_ms);
        takePageEvents();
    }
    if (keys_.empty()) {
        return KeyText{};
    }
    KeyText key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

float WebClock::read() {
    presenter_.presentChanges();
    restIfOnlyReading();
    return secondsOfDayFromMilliseconds(sormilot_milliseconds_of_day());
}

void WebClock::restIfOnlyReading() {
    const double now_ms = sormilot_milliseconds_of_day();
    if (keyboard_.polls() != polls_seen_ || framebuffer_.version() != version_seen_) {
        polls_seen_ = keyboard_.polls();
        version_seen_ = framebuffer_.version();
        reading_since_ms_ = now_ms;
        return;
    }
    if (now_ms - reading_since_ms_ < kReadingBeforeRest_ms) {
        return;
    }
    sormilot_wait(kRest_ms);
}

}  // namespace sormilot
