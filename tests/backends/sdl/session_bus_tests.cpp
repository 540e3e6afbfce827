#include "backends/sdl/session_bus.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_directory.h"

namespace sormilot {
namespace {

// The bus library and its search are Unix's: the path's folders are split at colons.
#if defined(__unix__)
// A bus is left to the bus library's own search wherever that search could find one.
TEST(SessionBus, IsSparedOnlyWhereNoSourceCouldGiveOne) {
    const TempDirectory root;
    for (const char* folder : {"bin", "path-a", "path-b", "runtime-with-bus", "runtime-empty"}) {
        std::filesystem::create_directory(root.file(folder));
    }
    root.writeFile("runtime-with-bus/bus", "");
    const std::string path_a = root.file("path-a").string();
    const std::string path_b = root.file("path-b").string();
    const std::string empty_path = path_a + ":" + path_b;
    const std::string with_bus = root.file("runtime-with-bus").string();
    const std::string without_bus = root.file("runtime-empty").string();

    EXPECT_TRUE(noSessionBusCanBeFound({nullptr, without_bus.c_str(), empty_path.c_str()},
                                       root.file("bin")));
    EXPECT_TRUE(noSessionBusCanBeFound({nullptr, nullptr, empty_path.c_str()}, root.file("bin")));
    EXPECT_FALSE(noSessionBusCanBeFound(
        {"unix:path=/run/user/1000/bus", nullptr, empty_path.c_str()}, root.file("bin")));
    EXPECT_FALSE(
        noSessionBusCanBeFound({nullptr, with_bus.c_str(), empty_path.c_str()}, root.file("bin")));

    // The launcher, where the bus library runs it first or anywhere on the path.
    root.writeFile("path-b/dbus-launch", "");
    EXPECT_FALSE(noSessionBusCanBeFound({nullptr, nullptr, empty_path.c_str()}, root.file("bin")));
    EXPECT_TRUE(noSessionBusCanBeFound({nullptr, nullptr, path_a.c_str()}, root.file("bin")));
    root.writeFile("bin/dbus-launch", "");
    EXPECT_FALSE(noSessionBusCanBeFound({nullptr, nullptr, path_a.c_str()}, root.file("bin")));
}
#endif

}  // namespace
}  // namespace sormilot
