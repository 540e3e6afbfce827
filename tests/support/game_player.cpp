/*
 * Plays a scripted game by answering the headless keyboard's polls. Tests queue steps, each a
 * screen and its keys, and every poll reads the framebuffer to tell which screen is up. Keys go
 * out only when that screen is the one the front step names; the typing test needs no step, as the
 * ringed-key typist answers it.
 */
#include "support/game_player.h"

#include "game/texts.h"
#include "support/text_grid.h"

namespace sormilot::support {

namespace {

// The name prompt takes whatever colour the screen before it left, so its colour is read first.
bool readsInItsOwnColour(const TextGrid& grid, int row, int col, std::string_view text) {
    return grid.reads(row, col, text, grid.colour(row, col));
}

bool readsText(const TextGrid& grid, const PlacedText& text, int colour) {
    return grid.reads(text.row, text.col, text.text, colour);
}

Shown shownIn(const TextGrid& grid, const Texts& texts) {
    if (readsText(grid, texts.menu_caption, 10)) {
        return Shown::Menu;
    }
    if (readsText(grid, texts.details_total, 10)) {
        return Shown::Details;
    }
    if (readsText(grid, texts.instructions_after_keys.back(), 10)) {
        return Shown::Instructions;
    }
    const PlacedText& prompt = texts.name_prompt;
    if (readsInItsOwnColour(grid, prompt.row, prompt.col, prompt.text)) {
        return Shown::NameEntry;
    }
    if (readsText(grid, texts.intro.front(), 10)) {
        return Shown::Intro;
    }
    return Shown::Unknown;
}

}  // namespace

GamePlayer::GamePlayer(HeadlessBackend& headless, RingedKeyPlayer::Strategy strategy)
    : headless_(headless), typist_(headless.screen(), headless.clock(), std::move(strategy)) {
    // The callback keeps a pointer to this object, so the player must stay where it is and outlive
    // every poll of the keyboard.
    headless_.keyboard().setPlayer([this](ScriptedKeyboard& keyboard) { return act(keyboard); });
}

// Steps are served strictly in the order they are added. A poll count below 1 acts as 1, since the
// count is lowered before it is tested.
GamePlayer& GamePlayer::then(Shown screen, std::vector<KeyText> keys, Look look, int polls) {
    steps_.push_back({screen, std::move(keys), std::move(look), polls});
    return *this;
}

GamePlayer& GamePlayer::startGame(std::string_view name) {
    // Only a script with nothing seen and nothing queued begins at the intro. A later game, or one
    // queued behind other steps, goes straight to the name.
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

// The screens in every language the game speaks.
Shown GamePlayer::shown(const Framebuffer& framebuffer) {
    const TextGrid grid(framebuffer);
    for (const Language language : kLanguages) {
        const Shown seen = shownIn(grid, textsOf(language));
        if (seen != Shown::Unknown) {
            return seen;
        }
    }
    // A ringed key is looked for only after no language's texts have matched.
    if (readRingedKey(framebuffer)) {
        return Shown::TestRun;
    }
    return Shown::Unknown;
}

bool GamePlayer::act(ScriptedKeyboard& keyboard) {
    const Framebuffer& framebuffer = headless_.screen().framebuffer();
    const Shown now = shown(framebuffer);
    // This comes before the queue is looked at, so a step queued for the test run would never be
    // taken and would hold up those behind it.
    if (now == Shown::TestRun) {
        // The test is polled many times per run, so it is noted only when the last screen noted
        // was another one.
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
    // With 3 polls the count goes 2, 1, 0: the look runs each time and the keys follow on the
    // third.
    if (--step.polls > 0) {
        return true;
    }
    seen_.push_back(now);
    for (const KeyText& key : step.keys) {
        keyboard.type(key);
    }
    // The step is a reference into the queue, so it can go only after its keys are typed.
    steps_.pop_front();
    return true;
}

}  // namespace sormilot::support
