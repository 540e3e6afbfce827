#pragma once

#include <filesystem>
#include <string_view>

namespace sormilot {

// Where the session bus could come from when SDL asks for it at its start-up. With no bus
// named, the bus library forks and waits for `dbus-launch` (about 2 ms of every start) even
// where no such program exists and the answer can only be "none".
struct SessionBusSources {
    const char* address = nullptr;      // DBUS_SESSION_BUS_ADDRESS
    const char* runtime_dir = nullptr;  // XDG_RUNTIME_DIR, whose "bus" is the user's bus
    const char* path = nullptr;         // PATH, where `dbus-launch` is looked for
};

// True when no bus can be found: nothing is named, there is no user bus and no
// `dbus-launch` to start or find one. `bin_dir` is where the bus library looks first.
bool noSessionBusCanBeFound(const SessionBusSources& sources,
                            const std::filesystem::path& bin_dir = "/usr/bin");

// Names a bus that refuses at once where none can be found, so that SDL's start-up does not
// wait for a search that cannot succeed. Before SDL_Init, while the process has one thread.
void spareFruitlessBusSearch();

}  // namespace sormilot
