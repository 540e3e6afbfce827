#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/process_setup.h"

namespace sormilot {

namespace {

// A standard descriptor that the parent closed would be taken by the next file the program
// opens, such as the display's connection, and a problem line written to "stderr" would then
// go into it. /dev/null holds the place instead.
void fillClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free descriptor is this one, as those below it are open.
            open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
    }
}

}  // namespace

// A POSIX system gives a sleeping process its fine timers without asking, and what is set here
// stays for the life of the process.
std::unique_ptr<ProcessSetup> applyProcessSetup() {
    fillClosedStandardDescriptors();
    // A problem line to a pipe that nobody reads any more fails (EPIPE) instead of ending the
    // game.
    std::signal(SIGPIPE, SIG_IGN);
    return nullptr;
}

}  // namespace sormilot
