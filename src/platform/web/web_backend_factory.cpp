#include "platform/backend.h"
#include "platform/web/web_page.h"
#include "platform/web/web_platform.h"

namespace sormilot {

WebPlatform::~WebPlatform() {
    sormilot_ended();
}

// A page cannot start in full screen: the browser allows it only at a click or a key.
std::unique_ptr<Backend> makeBackend(WindowMode /*window_mode*/) {
    return std::make_unique<WebPlatform>();
}

}  // namespace sormilot
