#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "backends/common/frame_presenter.h"
#include "platform/directory_locks.h"
#include "platform/problem_report.h"
#include "platform/waiter.h"

namespace sormilot {

// The lock of a directory across every page of the site: a Web Lock, since emscripten's
// flock() only pretends. Taking it also reads the directory again from IndexedDB, as each
// page holds its own copy of it in memory and another page may have saved since.
class WebDirectoryLocks final : public DirectoryLocks {
  public:
    std::unique_ptr<HeldLock> tryLock(const std::filesystem::path& directory) override;
};

// A problem is shown in a line below the picture and written to the console.
class WebProblemReport final : public ProblemReport {
  public:
    void report(const std::string& line) override;
};

// Yields to the page, which keeps taking keys meanwhile; what was drawn is shown first.
class WebWaiter final : public Waiter {
  public:
    explicit WebWaiter(FramePresenter& presenter) : presenter_(presenter) {}

    void waitFor(std::chrono::milliseconds duration) override;

  private:
    FramePresenter& presenter_;
};

}  // namespace sormilot
