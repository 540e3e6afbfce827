#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "support/ringed_key_player.h"

namespace sormilot::support {

// The screens of a game that wait for keys, told apart by what stands on them.
enum class Shown { Intro, NameEntry, Instructions, TestRun, Menu, Details, Unknown };

// Plays whole games on the headless backend as a person would: the keys given for each
// waiting screen in the order the screens come, and the typing test answered off the screen.
// A screen that comes out of turn gets no keys, so the program waits until the script ends.
class GamePlayer {
  public:
    using Look = std::function<void(const Framebuffer&)>;

    explicit GamePlayer(HeadlessBackend& headless, RingedKeyPlayer::Strategy strategy = {});

    // When `screen` is next on show: `look` sees it on each of `polls` polls in a row, and the
    // keys are typed at the last.
    GamePlayer& then(Shown screen, std::vector<KeyText> keys, Look look = {}, int polls = 1);
    // The intro key on the first game, then the name typed after what is on show, Enter, and
    // the key that leaves the instructions.
    GamePlayer& startGame(std::string_view name);

    // Screens whose keys have not been typed yet.
    std::size_t stepsLeft() const { return steps_.size(); }
    // Every screen that waited for keys, in order, each listed once per visit.
    const std::vector<Shown>& seen() const { return seen_; }
    const RingedKeyPlayer& typist() const { return typist_; }

    static Shown shown(const Framebuffer& framebuffer);

  private:
    struct Step {
        Shown screen;
        std::vector<KeyText> keys;
        Look look;
        int polls;
    };

    bool act(ScriptedKeyboard& keyboard);

    HeadlessBackend& headless_;
    RingedKeyPlayer typist_;
    std::deque<Step> steps_;
    std::vector<Shown> seen_;
};

}  // namespace sormilot::support
