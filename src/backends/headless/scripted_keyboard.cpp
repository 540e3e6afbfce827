#include "backends/headless/scripted_keyboard.h"

namespace sormilot {

PlacedKey ScriptedKeyboard::pollPlaced() {
    if (script_.empty() && player_ && !player_(*this)) {
        player_ = nullptr;
    }
    if (script_.empty()) {
        if (++idle_polls_ > kMaxIdlePolls) {
            throw ScriptEnded();
        }
        return {};
    }
    ScriptedKey& next = script_.front();
    if (next.due_s && clock_.time() < *next.due_s) {
        clock_.set(*next.due_s);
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
