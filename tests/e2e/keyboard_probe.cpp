/*
 * Turns a picture of the keyboard into the number of its ringed home key, and such a number into
 * the key name to strike, so that a test can poll the screen and answer what it sees.
 */
#include "keyboard_probe.h"

#include <array>
#include <stdexcept>

#include "support/ringed_key.h"

namespace sormilot::e2e {

std::optional<int> ringedHomeKey(const Framebuffer& picture) {
    try {
        const std::optional<support::SeenTarget> seen = support::readRingedKey(picture);
        return seen ? std::optional<int>(seen->key) : std::nullopt;
    } catch (const std::logic_error&) {
        return std::nullopt;  // more than one ring, or a ring drawn without its letter yet
    }
}

std::string keyNameOfHomeKey(int home_key) {
    static const std::array<std::string, 8> kNames = {"a", "s", "d", "f",
                                                      "j", "k", "l", "odiaeresis"};
    if (home_key < 1 || home_key > 8) {
        throw std::out_of_range("no home key " + std::to_string(home_key));
    }
    // Home keys count from 1, so key 8 reads index 7, "odiaeresis".
    return kNames[home_key - 1];
}

}  // namespace sormilot::e2e
