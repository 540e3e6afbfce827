#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>

#include "backends/headless/manual_clock.h"
#include "platform/keyboard.h"

namespace sormilot {

// Thrown when a test's script has no more keys and the program keeps waiting for one.
class ScriptEnded : public std::runtime_error {
  public:
    ScriptEnded() : std::runtime_error("the key script ran out while the program waited") {}
};

// Keys from a test script, each optionally due at a time on the clock's unbroken time line.
// A key that is not yet due makes the poll move the clock to its time, as if the program had
// waited for it.
class ScriptedKeyboard final : public Keyboard {
  public:
    // Asked for more keys whenever the script is empty; returns false when it has no more.
    using Player = std::function<bool(ScriptedKeyboard&)>;

    explicit ScriptedKeyboard(ManualClock& clock) : clock_(clock) {}

    PlacedKey pollPlaced() override;

    // A key text with no place, as a composed character comes.
    void type(const KeyText& key, std::optional<double> due_s = std::nullopt);
    // A key text with the place of the key that typed it.
    void type(const PlacedKey& key, std::optional<double> due_s = std::nullopt);
    // Each byte of the text as its own one-byte key.
    void typeText(std::string_view text);
    void setPlayer(Player player) { player_ = std::move(player); }

    bool empty() const { return script_.empty(); }
    long keysRead() const { return keys_read_; }

  private:
    struct ScriptedKey {
        PlacedKey key;
        std::optional<double> due_s;
    };

    static constexpr long kMaxIdlePolls = 10000;

    ManualClock& clock_;
    std::deque<ScriptedKey> script_;
    Player player_;
    long idle_polls_ = 0;
    long keys_read_ = 0;
};

}  // namespace sormilot
