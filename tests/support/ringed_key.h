#pragma once

#include <optional>
#include <string_view>

#include "screen/framebuffer.h"

namespace sormilot::support {

// The home letters of the keys 1-8, in code page 437: A S D F J K L Ö.
extern const std::string_view kHomeLetters;

// A ringed home key as a person sees it on the test screen.
struct SeenTarget {
    int key = 0;             // 1-8 for A S D F J K L Ö, read from where the ring stands
    int correct_so_far = 0;  // read from the progress bar's length: 0 for a test's first target
    bool operator==(const SeenTarget&) const = default;
};

// The ringed key and the bar on the test screen now, read as a person reads them; nothing when
// no key is ringed. Throws std::logic_error when more than one is, or a ring has no yellow label
// (whatever the layout's label is).
std::optional<SeenTarget> readRingedKey(const Framebuffer& framebuffer);

// The correct keys that the progress bar counts: while target k + 1 is asked for, its green
// runs from x 51 to exactly 51 + 3k. Nothing when no bar is drawn, or it ends between counts.
std::optional<int> correctKeysOnBar(const Framebuffer& framebuffer);

}  // namespace sormilot::support
