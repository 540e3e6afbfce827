#include "support/ringed_key_player.h"

#include <algorithm>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/font.h"
#include "platform/palette.h"

namespace sormilot::support {

namespace {

using namespace colours;

const std::string_view kHomeLetters = "ASDFJKLÖ"_cp437;
// What a person looks at: the top of the yellow band, below the home row's upper grid line.
constexpr int kBandRow_px = 90;
constexpr int kKeyboardLeft_px = 96;
constexpr int kKeyboardRight_px = 470;
constexpr int kBarRow_px = 410;
constexpr int kBarLeft_px = 51;
constexpr int kBarRight_px = 348;

struct Band {
    int left_px;
    int right_px;
};

std::vector<Band> yellowBands(const Framebuffer& framebuffer) {
    std::vector<Band> bands;
    for (int x = kKeyboardLeft_px; x <= kKeyboardRight_px; ++x) {
        if (framebuffer.at(x, kBandRow_px) != kYellow) {
            continue;
        }
        if (bands.empty() || bands.back().right_px != x - 1) {
            bands.push_back({x, x});
        } else {
            bands.back().right_px = x;
        }
    }
    return bands;
}

std::optional<int> barRight(const Framebuffer& framebuffer) {
    if (framebuffer.at(kBarLeft_px, kBarRow_px) != kLightGreen) {
        return std::nullopt;
    }
    int right_px = kBarLeft_px;
    while (right_px < kBarRight_px && framebuffer.at(right_px + 1, kBarRow_px) == kLightGreen) {
        ++right_px;
    }
    return right_px;
}

}  // namespace

std::optional<std::uint8_t> codeInCell(const Framebuffer& framebuffer, int row, int col,
                                       int colour) {
    Glyph drawn{};
    for (int dy = 0; dy < kGlyphHeight_px; ++dy) {
        for (int dx = 0; dx < kGlyphWidth_px; ++dx) {
            const int pixel =
                framebuffer.at((col - 1) * kGlyphWidth_px + dx, (row - 1) * kGlyphHeight_px + dy);
            if (pixel != 0 && pixel != colour) {
                return std::nullopt;
            }
            if (pixel == colour) {
                drawn[dy] |= static_cast<std::uint8_t>(0x80 >> dx);
            }
        }
    }
    const auto& glyphs = cp437Glyphs();
    for (int code = 32; code < 256; ++code) {
        if (glyphs[code] == drawn) {
            return static_cast<std::uint8_t>(code);
        }
    }
    return std::nullopt;
}

bool readsAt(const Framebuffer& framebuffer, int row, int col, std::string_view text, int colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto wanted = static_cast<std::uint8_t>(text[i]);
        if (wanted == ' ') {
            continue;
        }
        if (codeInCell(framebuffer, row, col + static_cast<int>(i), colour) != wanted) {
            return false;
        }
    }
    return true;
}

std::optional<SeenTarget> RingedKeyPlayer::read(const Framebuffer& framebuffer) {
    const std::vector<Band> bands = yellowBands(framebuffer);
    if (bands.empty()) {
        return std::nullopt;
    }
    if (bands.size() > 1) {
        throw std::logic_error("more than one home key is ringed");
    }
    const int letter_col = (bands[0].left_px + bands[0].right_px) / 2 / kGlyphWidth_px + 1;
    const auto letter = codeInCell(framebuffer, 7, letter_col, kYellow);
    const std::size_t place =
        letter ? kHomeLetters.find(static_cast<char>(*letter)) : std::string_view::npos;
    const auto bar_right_px = barRight(framebuffer);
    if (place == std::string_view::npos || !bar_right_px) {
        throw std::logic_error("a yellow band without a yellow home letter or a progress bar");
    }
    return SeenTarget{static_cast<int>(place) + 1, (*bar_right_px - kBarLeft_px) / 3};
}

bool RingedKeyPlayer::endMessageShown(const Framebuffer& framebuffer) {
    return readsAt(framebuffer, 20, 5, "Testi päättyi! Paina enteriä jatkaaksesi..."_cp437,
                   kLightGreen);
}

KeyText RingedKeyPlayer::letterOf(int key, LetterCase letter_case) {
    const char capital = kHomeLetters.at(static_cast<std::size_t>(key - 1));
    if (letter_case == LetterCase::Upper) {
        return KeyText(1, capital);
    }
    return KeyText(1,
                   capital == "Ö"_cp437[0] ? "ö"_cp437[0] : static_cast<char>(capital - 'A' + 'a'));
}

std::vector<RingedKeyPlayer::PlannedKey> RingedKeyPlayer::plan(const SeenTarget& seen) const {
    const Answer answer = strategy_ ? strategy_(seen) : Answer{};
    const std::size_t strokes = answer.keys_before.size() + (answer.strike_letter ? 1 : 0);
    const double gap_s = answer.delay_s / static_cast<double>(std::max<std::size_t>(strokes, 1));
    std::vector<PlannedKey> keys;
    for (const KeyText& key : answer.keys_before) {
        keys.push_back({gap_s, key});
    }
    double letter_wait_s = gap_s;
    if (answer.strike_letter) {
        keys.push_back({gap_s, letterOf(seen.key, answer.letter_case)});
        letter_wait_s = 0;
    }
    for (const KeyText& key : answer.keys_after) {
        keys.push_back({letter_wait_s, key});
        letter_wait_s = 0;
    }
    return keys;
}

bool RingedKeyPlayer::act(ScriptedKeyboard& keyboard) {
    const Framebuffer& framebuffer = screen_.framebuffer();
    const std::optional<SeenTarget> seen = read(framebuffer);
    if (!seen) {
        answered_.reset();
        pending_.clear();
        return false;
    }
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
    return [this](ScriptedKeyboard& keyboard) {
        act(keyboard);
        return true;
    };
}

}  // namespace sormilot::support
