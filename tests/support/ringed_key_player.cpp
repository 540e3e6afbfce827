/*
 * Turns what the screen shows into key strokes, one step per call of act. A target other than the
 * last one answered is recorded and planned into a queue; the calls then move the clock by the
 * front wait and type the front key with those due at the same moment. Once the queue is empty and
 * the same ring still stands, the end message is answered with Enter. When no ring is seen, both
 * the queue and the remembered target are dropped, so an equal target later counts as new.
 */
#include "support/ringed_key_player.h"

#include <algorithm>
#include <stdexcept>

#include "game/texts.h"
#include "screen/palette.h"
#include "support/text_grid.h"
#include "text/cp437.h"
#include "typing/keyboard_picture.h"

namespace sormilot::support {

bool RingedKeyPlayer::endMessageShown(const Framebuffer& framebuffer) {
    const TextGrid grid(framebuffer);
    for (const Language language : kLanguages) {
        const PlacedText& message = textsOf(language).test_over;
        if (grid.reads(message.row, message.col, message.text, colours::kLightGreen)) {
            return true;
        }
    }
    return false;
}

PlacedKey RingedKeyPlayer::letterOf(int key, LetterCase letter_case) {
    // Keys count from 1; a key of 0 wraps to a huge index, and at throws for it as for one past
    // the end.
    const auto index = static_cast<std::size_t>(key - 1);
    const char capital = kHomeLetters.at(index);
    const std::uint8_t place = HomeKeyTable.at(index).place;
    if (letter_case == LetterCase::Upper) {
        return {KeyText(1, capital), place};
    }
    // Ö and ö (0x99 and 0x94) do not lie the ASCII distance apart, so this pair is mapped by hand.
    const char small =
        capital == "Ö"_cp437[0] ? "ö"_cp437[0] : static_cast<char>(capital - 'A' + 'a');
    return {KeyText(1, small), place};
}

std::vector<RingedKeyPlayer::PlannedKey> RingedKeyPlayer::plan(const SeenTarget& seen) const {
    const Answer answer = strategy_ ? strategy_(seen) : Answer{};
    const std::size_t strokes = answer.keys_before.size() + (answer.strike_letter ? 1 : 0);
    // Two keys before the letter and a delay of 0.3 s make three gaps of 0.1 s. The max avoids a
    // division by zero when neither is struck.
    const double gap_s = answer.delay_s / static_cast<double>(std::max<std::size_t>(strokes, 1));
    std::vector<PlannedKey> keys;
    for (const KeyText& key : answer.keys_before) {
        keys.push_back({gap_s, {key, std::nullopt}});
    }
    double letter_wait_s = gap_s;
    if (answer.strike_letter) {
        keys.push_back({gap_s, letterOf(seen.key, answer.letter_case)});
        // A wait of 0 lets act type the keys after the letter in the same call as the letter.
        letter_wait_s = 0;
    }
    for (const KeyText& key : answer.keys_after) {
        keys.push_back({letter_wait_s, {key, std::nullopt}});
        letter_wait_s = 0;
    }
    return keys;
}

bool RingedKeyPlayer::act(ScriptedKeyboard& keyboard) {
    const Framebuffer& framebuffer = screen_.framebuffer();
    const std::optional<SeenTarget> seen = readRingedKey(framebuffer);
    if (!seen) {
        answered_.reset();
        pending_.clear();
        return false;
    }
    // The count is compared too, so the same key ringed twice in a row is a new target once the
    // bar has grown.
    if (seen != answered_) {
        answered_ = seen;
        targets_.push_back(*seen);
        const std::vector<PlannedKey> keys = plan(*seen);
        pending_.assign(keys.begin(), keys.end());
    } else if (pending_.empty()) {
        if (!endMessageShown(framebuffer)) {
            return false;
        }
        keyboard.type(keys::plain(keys::kEnter));
        return true;
    }
    if (pending_.empty()) {
        return false;
    }
    // The wait is a poll of its own, so the program loops through it as it would for a person.
    if (pending_.front().wait_s > 0) {
        clock_.advance(pending_.front().wait_s);
        // Only the wait is used up; the key stays in front for the next call to type.
        pending_.front().wait_s = 0;
        return true;
    }
    // Keys struck at the same moment go in together, so they queue up behind each other.
    do {
        keyboard.type(pending_.front().key);
        pending_.pop_front();
    } while (!pending_.empty() && pending_.front().wait_s == 0);
    return true;
}

ScriptedKeyboard::Player RingedKeyPlayer::player() {
    // The function holds this, so the player object must outlive it. What act returns is dropped,
    // as a poll with nothing to answer must not end the playing.
    return [this](ScriptedKeyboard& keyboard) {
        act(keyboard);
        return true;
    };
}

}  // namespace sormilot::support
