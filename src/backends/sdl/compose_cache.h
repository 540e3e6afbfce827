#pragma once

#include <filesystem>
#include <optional>

namespace sormilot {

// The X library reads the locale's Compose table (half a megabyte of text, the dead keys'
// rules) at every start, about 10 ms, unless it may keep what it read in a cache folder of the
// user's: one it is told of (XCOMPOSECACHE) or ~/.compose-cache where that exists. It keeps no
// cache for root.
struct ComposeCacheSources {
    const char* named = nullptr;       // XCOMPOSECACHE
    const char* home = nullptr;        // HOME
    const char* cache_home = nullptr;  // XDG_CACHE_HOME
};

// The game's own cache folder, in the user's cache folder; nothing where the user already
// has one or there is no home.
std::optional<std::filesystem::path> composeCacheFolder(const ComposeCacheSources& sources);

// Makes that folder, for the user alone, and names it to the X library; the table it keeps
// there is the same, so dead keys compose as before. Before SDL_Init, while the process has one
// thread.
void keepComposeCache();

}  // namespace sormilot
