#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sormilot::e2e {

// How a process ended.
struct ExitStatus {
    enum class Kind { Exited, Signalled };
    Kind kind = Kind::Exited;
    int code = 0;  // the exit status, or the signal number

    bool exitedWith(int status) const { return kind == Kind::Exited && code == status; }
    std::string describe() const;
};

// What the program gets as its standard error.
enum class ErrorStream {
    File,        // the file stderr_path names
    Closed,      // no descriptor 2 at all, as some launchers leave it
    BrokenPipe,  // a pipe whose reader has gone, so that every write fails
};

struct ProcessOptions {
    std::vector<std::string> argv;  // argv[0] is looked up on PATH when it has no slash
    std::filesystem::path working_directory = ".";
    // Set (a value) or removed (nullopt) on top of this process's environment.
    std::map<std::string, std::optional<std::string>> environment;
    std::filesystem::path stdout_path = "/dev/null";
    std::filesystem::path stderr_path = "/dev/null";
    ErrorStream stderr_stream = ErrorStream::File;
    // A descriptor the child keeps open under the same number (Xvfb's -displayfd).
    std::optional<int> inherited_fd;
};

// A started program, ended by its PID at the latest when this object goes away. The child is
// also killed if the test process dies, so no X server or game outlives a crashed test.
class ChildProcess {
  public:
    // Throws std::runtime_error when the program cannot be started.
    explicit ChildProcess(const ProcessOptions& options);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    bool running();
    // The status once it has ended within the timeout; nullopt while it still runs.
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout);
    void sendSignal(int signal_number);
    // SIGTERM, then SIGKILL if it has not ended within the grace time.
    ExitStatus stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

  private:
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
};

// Runs a program to its end; one that outlasts the timeout is stopped and reported as failed.
ExitStatus runToEnd(const ProcessOptions& options, std::chrono::milliseconds timeout);

// The processor time (user and system) a running process has used so far, in seconds.
double cpuSeconds(pid_t pid);

// How often the threads of a running process have gone to sleep so far, each sleep a wake-up.
long voluntarySwitches(pid_t pid);

// Where a program of that name would be started from, if it is installed.
std::optional<std::filesystem::path> findOnPath(const std::string& name);

std::string readWholeFile(const std::filesystem::path& path);

}  // namespace sormilot::e2e
