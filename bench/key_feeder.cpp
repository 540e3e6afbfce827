/*
 * A worker thread sleeps until a requested key is due, then sends its press and release through
 * XTest and notes the time. The caller hands over one strike at a time with strikeAfter() and
 * collects its time with sentAt(). The mutex guards the request, the time and the stop flag, and
 * one condition variable serves both directions.
 */
#include "key_feeder.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

namespace sormilot::bench {

KeyFeeder::KeyFeeder() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        throw std::runtime_error("cannot open the X display for XTest");
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
        XCloseDisplay(display_);
        throw std::runtime_error("the X server has no XTest extension");
    }
    thread_ = std::thread([this] { run(); });
}

KeyFeeder::~KeyFeeder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The thread may still be sending a key, so the connection is closed only after the join.
    thread_.join();
    XCloseDisplay(display_);
}

unsigned KeyFeeder::keyCodeOf(unsigned long keysym) const {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0) {
        throw std::runtime_error(std::string("no key types ") + XKeysymToString(keysym) +
                                 " on this layout (run setxkbmap fi)");
    }
    return code;
}

void KeyFeeder::strikeAfter(unsigned key_code, std::chrono::microseconds delay) {
    {
        std::lock_guard lock(mutex_);
        key_code_ = key_code;
        delay_ = delay;
        // Without this, sentAt() would return at once with the previous strike's time.
        sent_at_.reset();
    }
    changed_.notify_all();
}

SteadyClock::time_point KeyFeeder::sentAt() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return sent_at_.has_value(); });
    return *sent_at_;
}

void KeyFeeder::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || key_code_.has_value(); });
        if (stopping_) {
            return;
        }
        const unsigned key_code = *key_code_;
        const auto due = SteadyClock::now() + delay_;
        // The request is taken before the lock is released, or the next pass would strike the key
        // again.
        key_code_.reset();
        lock.unlock();

        std::this_thread::sleep_until(due);
        XTestFakeKeyEvent(display_, key_code, True, CurrentTime);
        // Read before the flush, so that the time spent flushing counts in the measured delay.
        const auto sent = SteadyClock::now();
        XFlush(display_);
        XTestFakeKeyEvent(display_, key_code, False, CurrentTime);
        XFlush(display_);

        lock.lock();
        sent_at_ = sent;
        changed_.notify_all();
    }
}

}  // namespace sormilot::bench
