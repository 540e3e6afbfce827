#include "backends/sdl/session_bus.h"

#include <SDL.h>

#include <cstdlib>
#include <system_error>

namespace sormilot {

namespace {

constexpr std::string_view kLauncher = "dbus-launch";

bool anythingAt(const std::filesystem::path& path) {
    std::error_code error;
    // What cannot be looked at (no right to the folder) may be there: the search is then left
    // to the bus library.
    return std::filesystem::symlink_status(path, error).type() !=
           std::filesystem::file_type::not_found;
}

// The search of an exec by name: each entry of the path, an empty one the working folder.
bool launcherOnPath(std::string_view path) {
    for (;;) {
        const std::size_t colon = path.find(':');
        const std::string_view entry = path.substr(0, colon);
        if (anythingAt(std::filesystem::path(entry.empty() ? "." : entry) / kLauncher)) {
            return true;
        }
        if (colon == std::string_view::npos) {
            return false;
        }
        path.remove_prefix(colon + 1);
    }
}

}  // namespace

bool noSessionBusCanBeFound(const SessionBusSources& sources,
                            const std::filesystem::path& bin_dir) {
    if (sources.address != nullptr) {
        return false;
    }
    if (sources.runtime_dir != nullptr && sources.runtime_dir[0] != '\0' &&
        anythingAt(std::filesystem::path(sources.runtime_dir) / "bus")) {
        return false;
    }
    // With no PATH an exec by name searches the system's default folders.
    return !anythingAt(bin_dir / kLauncher) &&
           !launcherOnPath(sources.path != nullptr ? sources.path : "/bin:/usr/bin");
}

void spareFruitlessBusSearch() {
#if defined(__unix__)
    const SessionBusSources sources{std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                                    std::getenv("XDG_RUNTIME_DIR"), std::getenv("PATH")};
    if (noSessionBusCanBeFound(sources)) {
        // Nothing can listen on /dev/null: the connection is refused without a fork.
        SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 0);
    }
#endif
}

}  // namespace sormilot
