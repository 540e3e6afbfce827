#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <utility>

#include "backends/common/event_pump.h"
#include "text/key_text.h"

namespace sormilot {

// The page's key events as key texts, in arrival order. The page queues them from the moment it
// loads, so keys struck before the game runs wait too.
class WebEventPump final : public EventPump {
  public:
    // Yields to the page, which keeps painting and taking keys meanwhile.
    void waitAtMost(std::chrono::milliseconds timeout) override;
    std::optional<PlacedKey> takeKey() override;
    bool hasFocus() const override;
    void wake() override;
    // The key event's own time: a browser may run the page's code some frames after the key.
    std::optional<std::chrono::steady_clock::time_point> lastKeyArrival() const override {
        return last_arrival_;
    }

  private:
    // Moves the page's queued events into keys_.
    void takePageEvents();

    using Arrival = std::chrono::steady_clock::time_point;
    void push(PlacedKey key, Arrival arrival) { keys_.emplace_back(std::move(key), arrival); }

    std::deque<std::pair<PlacedKey, Arrival>> keys_;
    std::optional<Arrival> last_arrival_;
};

}  // namespace sormilot
