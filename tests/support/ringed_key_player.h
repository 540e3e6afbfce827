#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/headless/manual_clock.h"
#include "platform/headless/scripted_keyboard.h"
#include "platform/screen.h"

namespace sormilot::support {

enum class LetterCase { Upper, Lower };

// A ringed home key as a person sees it on the test screen.
struct SeenTarget {
    int key = 0;             // 1-8 for A S D F J K L Ö, read from the yellow letter
    int correct_so_far = 0;  // read from the progress bar's length: 0 for a test's first target
    bool operator==(const SeenTarget&) const = default;
};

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
// ringed home key with its letter, and Enter when the end message stands on the screen. It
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

    // The ringed key and the bar on screen now, if exactly one home key is ringed; throws when
    // more than one is.
    static std::optional<SeenTarget> read(const Framebuffer& framebuffer);
    static bool endMessageShown(const Framebuffer& framebuffer);
    // The letter a home key 1-8 types, in the given case.
    static KeyText letterOf(int key, LetterCase letter_case);

  private:
    const Screen& screen_;
    ManualClock& clock_;
    Strategy strategy_;
    struct PlannedKey {
        double wait_s;  // since the key before it
        KeyText key;
    };

    std::vector<PlannedKey> plan(const SeenTarget& seen) const;

    std::optional<SeenTarget> answered_;
    std::deque<PlannedKey> pending_;
    std::vector<SeenTarget> targets_;
};

// The code page 437 code drawn in one text cell in `colour` on black, if it reads as one.
std::optional<std::uint8_t> codeInCell(const Framebuffer& framebuffer, int row, int col,
                                       int colour);
// True when every non-blank byte of `text` stands from (row, col) in `colour`.
bool readsAt(const Framebuffer& framebuffer, int row, int col, std::string_view text, int colour);

}  // namespace sormilot::support
