/*
 * Chooses a folder for the X library's Compose cache, prepares it and names it in the environment.
 * Any failure on the way leaves the variable unset, and the program goes on without the cache.
 */
#include "backends/sdl/compose_cache.h"

#include <SDL.h>

#include <cstdlib>
#include <system_error>

namespace sormilot {

std::optional<std::filesystem::path> composeCacheFolder(const ComposeCacheSources& sources) {
    if (sources.named != nullptr || sources.home == nullptr || sources.home[0] == '\0') {
        return std::nullopt;
    }
    const std::filesystem::path home(sources.home);
    std::error_code error;
    // The link itself is examined, so a dangling link counts as existing. A status that cannot be
    // read is not `not_found` either, and also leaves the choice to the user's setup.
    if (std::filesystem::symlink_status(home / ".compose-cache", error).type() !=
        std::filesystem::file_type::not_found) {
        return std::nullopt;
    }
    // A relative cache home is to be ignored, as the XDG rules say.
    const bool cache_home_usable =
        sources.cache_home != nullptr && std::filesystem::path(sources.cache_home).is_absolute();
    const std::filesystem::path cache =
        cache_home_usable ? std::filesystem::path(sources.cache_home) : home / ".cache";
    return cache / "sormilot" / "compose";
}

void keepComposeCache() {
#if defined(__unix__)
    const auto folder = composeCacheFolder(
        {std::getenv("XCOMPOSECACHE"), std::getenv("HOME"), std::getenv("XDG_CACHE_HOME")});
    if (!folder) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    // Asks whether the folder is there, since create_directories returns false for one that
    // already existed.
    if (!std::filesystem::is_directory(*folder, error)) {
        return;
    }
    // The X library takes no cache that another could write to.
    std::filesystem::permissions(*folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    if (!error) {
        // The final 0 keeps a value that is already set.
        SDL_setenv("XCOMPOSECACHE", folder->c_str(), 0);
    }
#endif
}

}  // namespace sormilot
