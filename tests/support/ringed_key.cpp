#include "support/ringed_key.h"

#include <stdexcept>
#include <vector>

#include "platform/cp437.h"
#include "platform/font.h"
#include "platform/palette.h"
#include "support/text_grid.h"

namespace sormilot::support {

namespace {

using namespace colours;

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

const std::string_view kHomeLetters = "ASDFJKLÖ"_cp437;

std::optional<std::uint8_t> codeInCell(const Framebuffer& framebuffer, int row, int col,
                                       int colour) {
    const TextGrid::Cell cell = TextGrid::readCell(framebuffer, row, col);
    if (!cell.readable || (cell.code != ' ' && cell.colour != colour)) {
        return std::nullopt;
    }
    return cell.code;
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

std::optional<SeenTarget> readRingedKey(const Framebuffer& framebuffer) {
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

}  // namespace sormilot::support
