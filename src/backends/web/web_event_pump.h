#pragma once

#include <chrono>
#include <optional>

#include "backends/common/event_pump.h"
#include "backends/common/key_queue.h"
#include "text/key_text.h"

namespace sormilot {

// The page's key events as key texts, in arrival order. The page queues them from the moment it
// loads, so keys struck before the game runs wait too.
class WebEventPump final : public EventPump {
  public:
    // Yields to the page, which keeps painting and taking keys meanwhile.
    void waitAtMost(std::chrono::milliseconds timeout) override;
    std::optional<KeyText> takeKey() override;

  private:
    // Moves the page's queued events into keys_.
    void takePageEvents();

    KeyQueue keys_;
};

}  // namespace sormilot
