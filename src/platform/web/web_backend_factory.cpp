#include "platform/backend.h"
#include "platform/web/web_page.h"
#include "platform/web/web_platform.h"

namespace sormilot {

WebPlatform::~WebPlatform() {
    sormilot_ended();
}

std::unique_ptr<Backend> makeBackend() {
    return std::make_unique<WebPlatform>();
}

}  // namespace sormilot
