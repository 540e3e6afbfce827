/*
 * Checks the table of typing keys against its lookups: each entry must be found again by its USB
 * usage, by its code string and by its PC scan code. Keys that type no text must not be found.
 */
#include "backends/common/physical_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace sormilot {
namespace {

TEST(PhysicalKeys, EachUsageAndEachCodeNamesOneKey) {
    std::set<int> usages;
    std::set<std::string_view> codes;
    for (const PhysicalKey& key : typingKeys()) {
        // `second` is false when the value was already in the set, which catches duplicates.
        EXPECT_TRUE(usages.insert(key.usb_usage).second) << key.usb_usage;
        EXPECT_TRUE(codes.insert(key.code).second) << key.code;
        EXPECT_EQ(pcScanCodeOfUsbUsage(key.usb_usage), key.pc_scan_code) << key.code;
        EXPECT_EQ(pcScanCodeOfCode(key.code), key.pc_scan_code) << key.code;
        ASSERT_NE(typingKeyAt(key.pc_scan_code), nullptr) << key.code;
        // Compares scan codes, not entries, since Backslash and IntlHash share 43 and the lookup
        // returns one of them.
        EXPECT_EQ(typingKeyAt(key.pc_scan_code)->pc_scan_code, key.pc_scan_code) << key.code;
    }
    EXPECT_EQ(typingKeyAt(43)->code, "Backslash");      // not its ISO twin IntlHash
    EXPECT_EQ(typingKeyAt(28), nullptr);                // Enter
    EXPECT_EQ(pcScanCodeOfUsbUsage(40), std::nullopt);  // Enter types no text
    EXPECT_EQ(pcScanCodeOfCode("Enter"), std::nullopt);
    // The lookup is case-sensitive.
    EXPECT_EQ(pcScanCodeOfCode("keya"), std::nullopt);
}

// Where the fingers rest: the left hand's four keys and the right hand's.
TEST(PhysicalKeys, TheHomeRowIsScanCodes30To33And36To39) {
    const std::string_view home_row[] = {"KeyA", "KeyS", "KeyD", "KeyF",
                                         "KeyJ", "KeyK", "KeyL", "Semicolon"};
    // 34 and 35, the keys G and H, lie between the hands.
    const int scan_codes[] = {30, 31, 32, 33, 36, 37, 38, 39};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pcScanCodeOfCode(home_row[i]), scan_codes[i]) << home_row[i];
    }
}

}  // namespace
}  // namespace sormilot
