/*
 * Checks where the game keeps the X library's compose cache: in a folder of its own under the
 * cache home, and nowhere if the user has a cache already. composeCacheFolder decides from the
 * values passed in, while keepComposeCache works on the real environment, makes the folder and
 * names it in XCOMPOSECACHE.
 */
#include "backends/sdl/compose_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/temp_directory.h"

namespace sormilot {
namespace {

TEST(ComposeCache, IsTheGamesOwnOnlyWhereTheUserHasNone) {
    const TempDirectory root;
    const std::string home = root.path().string();
    const std::string cache_home = root.file("cache").string();
    using Folder = std::optional<std::filesystem::path>;

    // The three values stand for XCOMPOSECACHE, HOME and XDG_CACHE_HOME, in that order.
    EXPECT_EQ(composeCacheFolder({nullptr, home.c_str(), nullptr}),
              Folder(root.file(".cache") / "sormilot" / "compose"));
    EXPECT_EQ(composeCacheFolder({nullptr, home.c_str(), cache_home.c_str()}),
              Folder(root.file("cache") / "sormilot" / "compose"));
    // A relative cache home counts as none.
    EXPECT_EQ(composeCacheFolder({nullptr, home.c_str(), "cache"}),
              Folder(root.file(".cache") / "sormilot" / "compose"));
    // A cache home alone is not enough: without HOME there is no folder.
    EXPECT_EQ(composeCacheFolder({nullptr, nullptr, cache_home.c_str()}), std::nullopt);
    EXPECT_EQ(composeCacheFolder({"/somewhere/else", home.c_str(), nullptr}), std::nullopt);
    std::filesystem::create_directory(root.file(".compose-cache"));
    EXPECT_EQ(composeCacheFolder({nullptr, home.c_str(), nullptr}), std::nullopt);
}

#if defined(__unix__)
TEST(ComposeCache, IsMadeForTheUserAloneAndNamedToTheXLibrary) {
    const TempDirectory root;
    const char* old_home = std::getenv("HOME");
    // Copied, since the setenv below may invalidate the pointer from getenv.
    const std::string saved_home = old_home == nullptr ? "" : old_home;
    setenv("HOME", root.path().c_str(), 1);
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XCOMPOSECACHE");

    keepComposeCache();
    const std::filesystem::path folder = root.file(".cache") / "sormilot" / "compose";
    const char* named = std::getenv("XCOMPOSECACHE");
    EXPECT_EQ(std::string(named == nullptr ? "" : named), folder.string());
    // The comparison is exact, 0700, so any right for group or others fails it.
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);

    unsetenv("XCOMPOSECACHE");
    setenv("HOME", saved_home.c_str(), 1);
}
#endif

}  // namespace
}  // namespace sormilot
