#pragma once

#include <memory>

#include "platform/directory_locks.h"
#include "platform/file_system.h"
#include "platform/stop_signals.h"
#include "platform/time_of_day.h"

namespace sormilot {

// What the game takes from the operating system itself. Each OS folder defines
// makeOsServices() and catchStopSignals(), each in a file of its own so that a backend can take
// one from a folder and the other from its own; the build links one of each.
struct OsServices {
    std::unique_ptr<FileSystem> files;
    std::unique_ptr<DirectoryLocks> locks;
    std::unique_ptr<TimeOfDay> time_of_day;
};

OsServices makeOsServices();

// Catches the stop signals from now until the object is destroyed.
std::unique_ptr<StopSignals> catchStopSignals();

}  // namespace sormilot
