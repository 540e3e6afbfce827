/*
 * Makes a new POSIX file system, folder locks and wall clock at each call and hands them over as
 * one bundle.
 */
#include "os/posix/posix_directory_locks.h"
#include "os/posix/posix_file_system.h"
#include "os/posix/posix_time_of_day.h"
#include "platform/os_services.h"

namespace sormilot {

OsServices makeOsServices() {
    return OsServices{std::make_unique<PosixFileSystem>(), std::make_unique<PosixDirectoryLocks>(),
                      std::make_unique<PosixTimeOfDay>()};
}

}  // namespace sormilot
