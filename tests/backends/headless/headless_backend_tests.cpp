/*
 * Exercises the scripted keyboard and the clock of the headless backend together: keys are queued
 * with or without a due time, and a poll can move the clock on to the time a key waits for.
 */
#include <gtest/gtest.h>

#include "backends/headless/headless_backend.h"

namespace sormilot {
namespace {

TEST(HeadlessBackend, KeysComeOnePerPollInOrderAndWaitForTheirTime) {
    HeadlessBackend headless(".", 100.0);
    ScriptedKeyboard& keyboard = headless.keyboard();
    keyboard.typeText("ab");
    keyboard.type(keys::extended(keys::kScanUp), 105.0);
    EXPECT_EQ(keyboard.poll(), "a");
    EXPECT_EQ(keyboard.poll(), "b");
    EXPECT_EQ(keyboard.poll(), "");  // not due yet: the wait moves the clock to its time
    EXPECT_EQ(headless.clock().read(), 105.0f);
    EXPECT_EQ(keyboard.poll(), keys::extended(keys::kScanUp));
    EXPECT_EQ(keyboard.poll(), "");
}

TEST(HeadlessBackend, AKeyDueAfterMidnightArrivesWhenTheReadingsHaveStartedAgain) {
    HeadlessBackend headless(".", 86399.0, 0.25);
    // Due half a second past the 86400 seconds of a day, so the reading is 0.5 when it arrives;
    // the next is one step of 0.25 later.
    headless.keyboard().type("x", 86400.5);
    KeyText key;
    for (int poll = 0; poll < 10 && key.empty(); ++poll) {
        key = headless.keyboard().poll();
    }
    EXPECT_EQ(key, "x");
    EXPECT_EQ(headless.clock().read(), 0.5f);
    EXPECT_EQ(headless.clock().read(), 0.75f);
}

TEST(HeadlessBackend, WaitingForKeysTheScriptDoesNotHaveEndsTheTest) {
    HeadlessBackend headless;
    // The loop has no exit of its own, so only ScriptEnded can finish it.
    EXPECT_THROW(
        {
            while (true) {
                headless.keyboard().poll();
            }
        },
        ScriptEnded);
}

}  // namespace
}  // namespace sormilot
