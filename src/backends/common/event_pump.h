#pragma once

#include <chrono>
#include <optional>

#include "text/key_text.h"

namespace sormilot {

// Where a backend's events come from. The pump handles the window's own events itself (a
// close throws QuitRequested, a window that lost its picture has it repainted whole) and keeps
// the keys, in arrival order, as key texts.
class EventPump {
  public:
    virtual ~EventPump() = default;

    // A timeout that never passes: the wait ends only for an event.
    static constexpr std::chrono::milliseconds kUntilEvent = std::chrono::milliseconds::max();

    // Returns as soon as an event has arrived, at once when one is waiting already, and at the
    // latest when `timeout` has passed; every event that has arrived is handled by then.
    virtual void waitAtMost(std::chrono::milliseconds timeout) = 0;
    // The oldest key of the events handled so far, or none. Never waits.
    virtual std::optional<KeyText> takeKey() = 0;
    // Ends the wait in progress at once, or else the next one; safe on any thread. A pump
    // that only one thread ever reaches needs none.
    virtual void wake() {}
};

}  // namespace sormilot
