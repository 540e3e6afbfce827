/*
 * Finds the ringed home key and the count of correct keys from the pixels of a test screen.
 * readRingedKey collects the runs of yellow along one pixel row, matches the middle of the only
 * run to a cell of HomeKeyTable, then takes the count from correctKeysOnBar and checks the label
 * through a TextGrid. No yellow gives nothing, while a picture that contradicts itself throws.
 */
#include "support/ringed_key.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "screen/palette.h"
#include "support/text_grid.h"
#include "text/cp437.h"
#include "typing/keyboard_picture.h"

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
        // A gap of a single pixel starts a new band: yellow at 100, 101 and 103 gives {100, 101}
        // and {103, 103}.
        if (bands.empty() || bands.back().right_px != x - 1) {
            bands.push_back({x, x});
        } else {
            bands.back().right_px = x;
        }
    }
    return bands;
}

}  // namespace

const std::string_view kHomeLetters = "ASDFJKLÖ"_cp437;

std::optional<SeenTarget> readRingedKey(const Framebuffer& framebuffer) {
    const std::vector<Band> bands = yellowBands(framebuffer);
    if (bands.empty()) {
        return std::nullopt;
    }
    if (bands.size() > 1) {
        throw std::logic_error("more than one home key is ringed");
    }
    const int middle_px = (bands[0].left_px + bands[0].right_px) / 2;
    const auto ringed =
        std::find_if(HomeKeyTable.begin(), HomeKeyTable.end(), [&](const HomeKey& key) {
            // Both comparisons are strict, so a middle exactly on a cell's edge matches neither
            // neighbour.
            return key.cell_left_px < middle_px && middle_px < key.cell_right_px;
        });
    const std::optional<int> correct = correctKeysOnBar(framebuffer);
    if (ringed == HomeKeyTable.end() || !correct) {
        throw std::logic_error("a yellow band off the home keys, or without a progress bar");
    }
    const TextGrid::Cell label = TextGrid(framebuffer).cell(kHomeLetterRow, ringed->text_col);
    if (!label.readable || label.colour != kYellow || label.code == ' ') {
        throw std::logic_error("a ringed key without its yellow label");
    }
    return SeenTarget{static_cast<int>(ringed - HomeKeyTable.begin()) + 1, *correct};
}

std::optional<int> correctKeysOnBar(const Framebuffer& framebuffer) {
    // The first pixel is green even at a count of 0, which tells an empty bar from no bar.
    if (framebuffer.at(kBarLeft_px, kBarRow_px) != kLightGreen) {
        return std::nullopt;
    }
    int right_px = kBarLeft_px;
    // The walk stops at 348 at the latest, so the highest count is (348 - 51) / 3 = 99.
    while (right_px < kBarRight_px && framebuffer.at(right_px + 1, kBarRow_px) == kLightGreen) {
        ++right_px;
    }
    // Green up to 57 gives (57 - 51) / 3 = 2; an end at 58 leaves a remainder of 1 and counts as
    // nothing.
    if ((right_px - kBarLeft_px) % 3 != 0) {
        return std::nullopt;
    }
    return (right_px - kBarLeft_px) / 3;
}

}  // namespace sormilot::support
