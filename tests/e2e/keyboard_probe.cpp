#include "keyboard_probe.h"

#include <array>
#include <stdexcept>

namespace sormilot::e2e {

namespace {

constexpr int kRingColour = 14;
constexpr int kCellTop_px = 88;
constexpr int kCellBottom_px = 120;
constexpr int kCellWidth_px = 32;
// Place of each home key in the middle key row, where A is place 1.
constexpr std::array<int, 8> kPlaceOfHomeKey = {1, 2, 3, 4, 7, 8, 9, 10};

bool ringed(const Framebuffer& picture, int place) {
    const int left_px = 32 * place + 75;
    const int right_px = left_px + kCellWidth_px;
    const int middle_y_px = (kCellTop_px + kCellBottom_px) / 2;
    // Two pixels into the 5-pixel band on three sides; the outermost pixel is a grid line.
    return picture.at(left_px + 2, middle_y_px) == kRingColour &&
           picture.at(right_px - 2, middle_y_px) == kRingColour &&
           picture.at(left_px + kCellWidth_px / 2, kCellTop_px + 2) == kRingColour;
}

}  // namespace

std::optional<int> ringedHomeKey(const Framebuffer& picture) {
    std::optional<int> found;
    for (int key = 1; key <= 8; ++key) {
        if (ringed(picture, kPlaceOfHomeKey[key - 1])) {
            if (found) {
                return std::nullopt;
            }
            found = key;
        }
    }
    return found;
}

std::string keyNameOfHomeKey(int home_key) {
    static const std::array<std::string, 8> kNames = {"a", "s", "d", "f",
                                                      "j", "k", "l", "odiaeresis"};
    if (home_key < 1 || home_key > 8) {
        throw std::out_of_range("no home key " + std::to_string(home_key));
    }
    return kNames[home_key - 1];
}

}  // namespace sormilot::e2e
