#pragma once

#include <memory>
#include <utility>

#include "platform/directory_locks.h"

namespace sormilot {

// A held lock that `release` lets go when it is destroyed.
template <class Release>
class ReleasedLock final : public HeldLock {
  public:
    explicit ReleasedLock(Release release) : release_(std::move(release)) {}
    ~ReleasedLock() override { release_(); }
    ReleasedLock(const ReleasedLock&) = delete;
    ReleasedLock& operator=(const ReleasedLock&) = delete;

  private:
    Release release_;
};

template <class Release>
std::unique_ptr<HeldLock> heldUntilDestroyed(Release release) {
    return std::make_unique<ReleasedLock<Release>>(std::move(release));
}

}  // namespace sormilot
