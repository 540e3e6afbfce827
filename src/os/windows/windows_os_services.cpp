/*
 * Joins the Windows file system, directory locks and clock into one OsServices, which the caller
 * then owns.
 */
#include "os/windows/windows_directory_locks.h"
#include "os/windows/windows_file_system.h"
#include "os/windows/windows_time_of_day.h"
#include "platform/os_services.h"

namespace sormilot {

OsServices makeOsServices() {
    // Matched by position, so the order here must follow OsServices.
    return OsServices{std::make_unique<WindowsFileSystem>(),
                      std::make_unique<WindowsDirectoryLocks>(),
                      std::make_unique<WindowsTimeOfDay>()};
}

}  // namespace sormilot
