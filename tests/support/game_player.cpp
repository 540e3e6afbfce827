#include "support/game_player.h"

#include "support/text_grid.h"
#include "text/cp437.h"

namespace sormilot::support {

namespace {

// The name prompt takes whatever colour the screen before it left, so its colour is read first.
bool readsInItsOwnColour(const TextGrid& grid, int row, int col, std::string_view text) {
    return grid.reads(row, col, text, grid.colour(row, col));
}

}  // namespace

GamePlayer::GamePlayer(HeadlessBackend& headless, RingedKeyPlayer::Strategy strategy)
    : headless_(headless), typist_(headless.screen(), headless.clock(), std::move(strategy)) {
    headless_.keyboard().setPlayer([this](ScriptedKeyboard& keyboard) { return act(keyboard); });
}

GamePlayer& GamePlayer::then(Shown screen, std::vector<KeyText> keys, Look look, int polls) {
    steps_.push_back({screen, std::move(keys), std::move(look), polls});
    return *this;
}

GamePlayer& GamePlayer::startGame(std::string_view name) {
    if (seen_.empty() && steps_.empty()) {
        then(Shown::Intro, {"x"});
    }
    std::vector<KeyText> name_keys;
    for (char byte : name) {
        name_keys.push_back(KeyText(1, byte));
    }
    name_keys.push_back(keys::plain(keys::kEnter));
    then(Shown::NameEntry, std::move(name_keys));
    return then(Shown::Instructions, {" "});
}

Shown GamePlayer::shown(const Framebuffer& framebuffer) {
    const TextGrid grid(framebuffer);
    if (grid.reads(23, 5, "Valitse:", 10)) {
        return Shown::Menu;
    }
    if (grid.reads(1, 1, "Näppäilyjä yhteensä:"_cp437, 10)) {
        return Shown::Details;
    }
    if (grid.reads(28, 19, "Onnea testiin!!!", 10)) {
        return Shown::Instructions;
    }
    if (readsInItsOwnColour(grid, 1, 1, "Ihan ensimm"_cp437)) {
        return Shown::NameEntry;
    }
    if (grid.reads(1, 4, "Tervetuloa", 10)) {
        return Shown::Intro;
    }
    if (readRingedKey(framebuffer)) {
        return Shown::TestRun;
    }
    return Shown::Unknown;
}

bool GamePlayer::act(ScriptedKeyboard& keyboard) {
    const Framebuffer& framebuffer = headless_.screen().framebuffer();
    const Shown now = shown(framebuffer);
    if (now == Shown::TestRun) {
        if (seen_.empty() || seen_.back() != Shown::TestRun) {
            seen_.push_back(now);
        }
        typist_.act(keyboard);
        return true;
    }
    if (steps_.empty() || steps_.front().screen != now) {
        return true;
    }
    Step& step = steps_.front();
    if (step.look) {
        step.look(framebuffer);
    }
    if (--step.polls > 0) {
        return true;
    }
    seen_.push_back(now);
    for (const KeyText& key : step.keys) {
        keyboard.type(key);
    }
    steps_.pop_front();
    return true;
}

}  // namespace sormilot::support
