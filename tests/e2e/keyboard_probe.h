#pragma once

#include <optional>
#include <string>

#include "screen/framebuffer.h"

namespace sormilot::e2e {

// The home key (1-8: A S D F J K L Ö) that wears the yellow ring in the test's keyboard
// picture, found as a player sees it; nullopt when no key, or more than one, is ringed.
std::optional<int> ringedHomeKey(const Framebuffer& picture);

// The xdotool key name that strikes a home key on the Finnish layout ("a" ... "odiaeresis").
std::string keyNameOfHomeKey(int home_key);

}  // namespace sormilot::e2e
