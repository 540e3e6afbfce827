#include "backends/web/web_directory_locks.h"

#include "backends/web/web_page.h"
#include "text/file_error.h"

namespace sormilot {

namespace {

class WebHeldLock final : public HeldLock {
  public:
    WebHeldLock() = default;
    ~WebHeldLock() override { sormilot_unlock_directory(); }
    WebHeldLock(const WebHeldLock&) = delete;
    WebHeldLock& operator=(const WebHeldLock&) = delete;
};

}  // namespace

std::unique_ptr<HeldLock> WebDirectoryLocks::tryLock(const std::filesystem::path& directory) {
    switch (sormilot_try_lock_directory(directory.c_str())) {
        case kSormilotLocked:
            return std::make_unique<WebHeldLock>();
        case kSormilotLockBusy:
            return nullptr;
        default:
            throw FileError(FileError::Reason::Io,
                            "cannot lock " + directory.string() +
                                ": the browser gave no lock or could not read its storage");
    }
}

}  // namespace sormilot
