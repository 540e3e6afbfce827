#include "backends/web/web_backend.h"
#include "backends/web/web_page.h"
#include "platform/backend.h"
#include "screen/palette.h"

namespace sormilot {

WebBackend::WebBackend() {
    sormilot_use_palette(kPaletteRgb.data(), static_cast<int>(kPaletteRgb.size()));
}

WebBackend::~WebBackend() {
    sormilot_ended();
}

// A page cannot start in full screen: the browser allows it only at a click or a key.
std::unique_ptr<Backend> makeBackend(WindowMode /*window_mode*/) {
    return std::make_unique<WebBackend>();
}

}  // namespace sormilot
