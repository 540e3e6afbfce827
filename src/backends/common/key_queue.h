#pragma once

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "text/key_text.h"

namespace sormilot {

// Keys in the order a backend's events gave them. Nothing empties it but taking, so a key
// struck during a pause is read by the next poll.
class KeyQueue {
  public:
    void push(PlacedKey key) { keys_.push_back(std::move(key)); }
    void push(KeyText key) { push(PlacedKey{std::move(key), std::nullopt}); }
    void pushAll(std::vector<PlacedKey> keys) {
        for (PlacedKey& key : keys) {
            push(std::move(key));
        }
    }

    // The oldest key, or nothing when none waits.
    std::optional<PlacedKey> take() {
        if (keys_.empty()) {
            return std::nullopt;
        }
        PlacedKey key = std::move(keys_.front());
        keys_.pop_front();
        return key;
    }

  private:
    std::deque<PlacedKey> keys_;
};

}  // namespace sormilot
