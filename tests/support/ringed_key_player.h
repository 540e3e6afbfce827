#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "backends/headless/manual_clock.h"
#include "backends/headless/scripted_keyboard.h"
#include "screen/screen.h"
#include "support/ringed_key.h"

namespace sormilot::support {

enum class LetterCase { Upper, Lower };

// How one ringed key is answered: `keys_before` and then the letter (unless withheld) evenly
// spread, the last of them `delay_s` after the ring was seen; `keys_after` come with the last.
struct Answer {
    std::vector<KeyText> keys_before;
    double delay_s = 0.25;
    LetterCase letter_case = LetterCase::Upper;
    bool strike_letter = true;
    std::vector<KeyText> keys_after;
};

// Plays the typing test by reading the screen, never the game's state: it answers every newly
// ringed home key with its key, which types the Finnish letter there, and Enter when the end
// message stands on the screen. It
// waits by moving the clock itself, one key per poll, so its timing holds across midnight.
class RingedKeyPlayer {
  public:
    using Strategy = std::function<Answer(const SeenTarget&)>;

    RingedKeyPlayer(const Screen& screen, ManualClock& clock, Strategy strategy = {})
        : screen_(screen), clock_(clock), strategy_(std::move(strategy)) {}

    // Types the keys for what the screen shows now; false when it shows nothing to answer.
    bool act(ScriptedKeyboard& keyboard);

    // A keyboard player that keeps acting; it never runs out, so a test ends by its outcome.
    ScriptedKeyboard::Player player();

    // Every target answered so far, in order, across tests.
    const std::vector<SeenTarget>& targets() const { return targets_; }

    static bool endMessageShown(const Framebuffer& framebuffer);
    // The letter a home key 1-8 types on the Finnish layout, in the given case, and its place.
    static PlacedKey letterOf(int key, LetterCase letter_case);

  private:
    const Screen& screen_;
    ManualClock& clock_;
    Strategy strategy_;
    struct PlannedKey {
        double wait_s;  // since the key before it
        PlacedKey key;
    };

    std::vector<PlannedKey> plan(const SeenTarget& seen) const;

    std::optional<SeenTarget> answered_;
    std::deque<PlannedKey> pending_;
    std::vector<SeenTarget> targets_;
};

}  // namespace sormilot::support
