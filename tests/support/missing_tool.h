#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace sormilot::support {

// Where CI is set, every tool a test needs must run, so a machine that lacks one cannot pass.
inline bool everyToolRequired() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

}  // namespace sormilot::support

// Ends a test whose tool cannot start: skipped, not passed, and failed where CI is set.
#define SORMILOT_MISSING_TOOL(reason)                                                    \
    do {                                                                                 \
        if (::sormilot::support::everyToolRequired()) {                                  \
            GTEST_FAIL() << (reason) << " (CI is set, so a test that cannot run fails)"; \
        }                                                                                \
        GTEST_SKIP() << (reason);                                                        \
    } while (false)
