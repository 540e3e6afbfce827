#pragma once

#include <chrono>
#include <optional>

#include "text/key_text.h"

namespace sormilot {

// Where a backend's events come from. The pump handles the window's own events itself (a
// close throws QuitRequested, a window that lost its picture has it repainted whole) and keeps
// the keys, in arrival order, as key texts with their places.
class EventPump {
  public:
    virtual ~EventPump() = default;

    // A timeout that never passes: the wait ends only for an event.
    static constexpr std::chrono::milliseconds kUntilEvent = std::chrono::milliseconds::max();

    // Returns as soon as an event has arrived, at once when one is waiting already, and at the
    // latest when `timeout` has passed; every event that has arrived is handled by then.
    virtual void waitAtMost(std::chrono::milliseconds timeout) = 0;
    // The oldest key of the events handled so far, or none. Never waits.
    virtual std::optional<PlacedKey> takeKey() = 0;
    // False from the event that took the keyboard away to the one that gave it back; a pump
    // that never hears of either has it all along.
    virtual bool hasFocus() const { return true; }
    // When the key that takeKey gave last came to the program, on the steady clock, where the
    // pump knows it better than the moment it was taken.
    virtual std::optional<std::chrono::steady_clock::time_point> lastKeyArrival() const {
        return std::nullopt;
    }
    // Ends the wait in progress at once, or else the next one; safe on any thread. A pump
    // that only one thread ever reaches needs none.
    virtual void wake() {}
};

}  // namespace sormilot
