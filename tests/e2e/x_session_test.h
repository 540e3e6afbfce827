#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/missing_tool.h"
#include "x_session.h"

namespace sormilot::e2e {

// A test with its own X server; skipped, never passed, where no X server can run (failed under
// CI).
class XSessionTest : public ::testing::Test {
  protected:
    void SetUp() override { startSession({}); }

    // For a test that needs a screen of its own kind; call it from SetUp, or at the start of
    // the test in place of the default session.
    void startSession(const XSessionOptions& options) {
        session_.reset();
        std::string why_not;
        session_ = XSession::start(why_not, options);
        if (!session_) {
            SORMILOT_MISSING_TOOL("no X server for the end-to-end tests: " + why_not);
        }
    }

    XSession& session() { return *session_; }

  private:
    std::unique_ptr<XSession> session_;
};

}  // namespace sormilot::e2e
