#pragma once

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "text/key_text.h"

namespace sormilot {

// Key texts in the order a backend's events gave them. Nothing empties it but taking, so a key
// struck during a pause is read by the next poll.
class KeyQueue {
  public:
    void push(KeyText key) { keys_.push_back(std::move(key)); }
    void pushAll(std::vector<KeyText> keys) {
        for (KeyText& key : keys) {
            keys_.push_back(std::move(key));
        }
    }

    // The oldest key, or nothing when none waits.
    std::optional<KeyText> take() {
        if (keys_.empty()) {
            return std::nullopt;
        }
        KeyText key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }

  private:
    std::deque<KeyText> keys_;
};

}  // namespace sormilot
