/*
 * Plays a test's key script against the manual clock. A poll asks the player for more keys when
 * the script is empty, then deals with a focus gap, and only then looks at the front key. A poll
 * that moves the clock hands out no key, so the program sees the new time before the key comes.
 */
#include "backends/headless/scripted_keyboard.h"

#include <utility>

namespace sormilot {

std::optional<std::size_t> ScriptedKeyboard::gapAt(double time_s) const {
    for (std::size_t i = 0; i < gaps_.size(); ++i) {
        if (gaps_[i].from_s <= time_s && time_s < gaps_[i].until_s) {
            return i;
        }
    }
    return std::nullopt;
}

// At time 10, with a key due at 30 and a gap from 20, the stop is 20. Gaps already begun do not
// count.
double ScriptedKeyboard::nextStop(double due_s) const {
    double stop_s = due_s;
    for (const Gap& gap : gaps_) {
        if (clock_.time() < gap.from_s && gap.from_s < stop_s) {
            stop_s = gap.from_s;
        }
    }
    return stop_s;
}

// A key with no due time counts as due now, inside the gap, so it is lost too. The clock lands on
// `until_s`, which gapAt no longer counts as in the gap.
void ScriptedKeyboard::waitOutGap(const Gap& gap) {
    while (!script_.empty() && script_.front().due_s.value_or(clock_.time()) < gap.until_s) {
        script_.pop_front();
    }
    clock_.set(gap.until_s);
}

PlacedKey ScriptedKeyboard::pollPlaced() {
    if (script_.empty() && player_ && !player_(*this)) {
        player_ = nullptr;
    }
    if (const std::optional<std::size_t> in_gap = gapAt(clock_.time())) {
        Gap& gap = gaps_[*in_gap];
        if (std::exchange(gap.met, true)) {
            waitOutGap(gap);
        }
        return {};
    }
    if (script_.empty()) {
        // Counts empty polls since the last key; those spent in a gap or on moving the clock are
        // left out.
        if (++idle_polls_ > kMaxIdlePolls) {
            throw ScriptEnded();
        }
        return {};
    }
    ScriptedKey& next = script_.front();
    if (next.due_s && clock_.time() < *next.due_s) {
        clock_.set(nextStop(*next.due_s));
        return {};
    }
    idle_polls_ = 0;
    ++keys_read_;
    PlacedKey key = std::move(next.key);
    script_.pop_front();
    return key;
}

void ScriptedKeyboard::type(const KeyText& key, std::optional<double> due_s) {
    type(PlacedKey{key, std::nullopt}, due_s);
}

void ScriptedKeyboard::type(const PlacedKey& key, std::optional<double> due_s) {
    script_.push_back({key, due_s});
}

void ScriptedKeyboard::typeText(std::string_view text) {
    for (char byte : text) {
        type(KeyText(1, byte));
    }
}

}  // namespace sormilot
