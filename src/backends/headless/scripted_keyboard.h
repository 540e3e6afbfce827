#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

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
// waited for it. The script may take the focus away for a while: a poll on its way to a key
// stops the clock at the start of such a gap, the first poll within it returns at once, so that
// the program sees the focus gone, and the next (after asking the player) waits it out. The
// keys due in a gap are lost, as they went to another window.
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
    // The focus is elsewhere from `from_s` until just before `until_s`, on the unbroken time line.
    void loseFocus(double from_s, double until_s) { gaps_.push_back({from_s, until_s}); }
    bool hasFocus() const override { return !gapAt(clock_.time()); }

    bool empty() const { return script_.empty(); }
    long keysRead() const { return keys_read_; }

  private:
    struct ScriptedKey {
        PlacedKey key;
        std::optional<double> due_s;
    };

    struct Gap {
        double from_s;
        double until_s;
        bool met = false;
    };

    static constexpr long kMaxIdlePolls = 10000;

    // The index of the gap that holds the time, if one does.
    std::optional<std::size_t> gapAt(double time_s) const;
    // The clock's next stop on its way to `due_s`: that, or the start of a gap before it.
    double nextStop(double due_s) const;
    void waitOutGap(const Gap& gap);

    ManualClock& clock_;
    std::deque<ScriptedKey> script_;
    std::vector<Gap> gaps_;
    Player player_;
    long idle_polls_ = 0;
    long keys_read_ = 0;
};

}  // namespace sormilot
