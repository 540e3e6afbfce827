/*
 * Starts a program as a child process with chosen arguments, environment, directory and output
 * files, follows it to its end and reads its figures from /proc. The constructor prepares
 * everything in the parent, forks, and learns over a close-on-exec pipe whether the exec worked.
 * From then on waitForExit is the one place that reaps the child and stores status_; running, stop
 * and the destructor go through it, and signals are sent only while status_ is empty.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace sormilot::e2e {

namespace {

using namespace std::chrono_literals;

ExitStatus decode(int wait_status) {
    if (WIFSIGNALED(wait_status)) {
        return {ExitStatus::Kind::Signalled, WTERMSIG(wait_status)};
    }
    return {ExitStatus::Kind::Exited, WEXITSTATUS(wait_status)};
}

// The map holds each name once, so an option replaces the inherited value, and an option without a
// value removes the name. Entries split at the first equals sign: A=b=c is A with the value b=c.
std::vector<std::string> environmentFor(const ProcessOptions& options) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos) {
            merged[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : options.environment) {
        if (value) {
            merged[name] = *value;
        } else {
            merged.erase(name);
        }
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : merged) {
        result.push_back(name + "=" + value);
    }
    return result;
}

// The pointers lead into the strings themselves, so the vector must outlive them unchanged. The
// null at the end is how exec finds the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Tells the parent why the child could not become the program.
[[noreturn]] void failInChild(int error_pipe) {
    const int code = errno;
    [[maybe_unused]] ssize_t written = write(error_pipe, &code, sizeof code);
    _exit(127);
}

// Makes descriptor 2 what the options ask for; false when it cannot. Async-signal-safe.
bool setUpStandardError(ErrorStream stream, const char* stderr_path) {
    switch (stream) {
        case ErrorStream::File: {
            const int err = open(stderr_path, O_WRONLY | O_CREAT | O_APPEND, 0644);
            return err >= 0 && dup2(err, 2) >= 0;
        }
        case ErrorStream::Closed:
            return close(2) == 0;
        case ErrorStream::BrokenPipe: {
            // With the reading end closed, a write to descriptor 2 raises SIGPIPE or fails with
            // EPIPE.
            int broken[2];
            return pipe(broken) == 0 && close(broken[0]) == 0 && dup2(broken[1], 2) >= 0;
        }
    }
    return false;
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void execChild(const char* program, char** argv, char** envp, const char* directory,
                            const char* stdout_path, const char* stderr_path,
                            ErrorStream stderr_stream, int inherited_fd, pid_t parent,
                            int error_pipe) {
    // The order matters: a parent that died before prctl would never trigger the signal, so its
    // pid is compared afterwards.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
        _exit(127);
    }
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(stdout_path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
        !setUpStandardError(stderr_stream, stderr_path)) {
        failInChild(error_pipe);
    }
    if (inherited_fd >= 0 && fcntl(inherited_fd, F_SETFD, 0) != 0) {
        failInChild(error_pipe);
    }
    // Comes after the output files are opened, so their relative paths start from the parent's
    // directory, while a relative program path with a slash starts from the new one.
    if (chdir(directory) != 0) {
        failInChild(error_pipe);
    }
    if (std::strchr(program, '/') != nullptr) {
        execve(program, argv, envp);
    } else {
        execvpe(program, argv, envp);
    }
    failInChild(error_pipe);
}

}  // namespace

std::string ExitStatus::describe() const {
    if (kind == Kind::Signalled) {
        return std::string("killed by signal ") + std::to_string(code) + " (" + strsignal(code) +
               ")";
    }
    return "exit status " + std::to_string(code);
}

ChildProcess::ChildProcess(const ProcessOptions& options) {
    if (options.argv.empty()) {
        throw std::invalid_argument("no program to start");
    }
    // These copies are made before fork, since allocating memory between fork and exec is not
    // async-signal-safe.
    std::vector<std::string> argv_texts = options.argv;
    std::vector<std::string> env_texts = environmentFor(options);
    std::vector<char*> argv = pointersTo(argv_texts);
    std::vector<char*> envp = pointersTo(env_texts);
    const std::string directory = options.working_directory.string();
    const std::string stdout_path = options.stdout_path.string();
    const std::string stderr_path = options.stderr_path.string();

    int error_pipe[2];
    if (pipe2(error_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        const int code = errno;
        close(error_pipe[0]);
        close(error_pipe[1]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(code));
    }
    if (pid_ == 0) {
        close(error_pipe[0]);
        execChild(argv[0], argv.data(), envp.data(), directory.c_str(), stdout_path.c_str(),
                  stderr_path.c_str(), options.stderr_stream, options.inherited_fd.value_or(-1),
                  parent, error_pipe[1]);
    }
    // Without this the read below would never see the pipe's end, as a successful exec closes only
    // the child's copy. The read then returns 0, while a failure delivers the errno.
    close(error_pipe[1]);
    int child_errno = 0;
    const ssize_t got = read(error_pipe[0], &child_errno, sizeof child_errno);
    close(error_pipe[0]);
    if (got == static_cast<ssize_t>(sizeof child_errno)) {
        // Reaps the failed child here, since a constructor that throws gets no destructor call.
        waitForExit(5s);
        throw std::runtime_error("cannot start " + options.argv[0] + ": " +
                                 std::strerror(child_errno));
    }
}

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::running() {
    return !waitForExit(0ms).has_value();
}

// The status is kept because a child can be reaped only once; later calls return it at once.
// waitpid is tried before the deadline is checked, so a timeout of 0 still makes one poll.
std::optional<ExitStatus> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int wait_status = 0;
        const pid_t done = waitpid(pid_, &wait_status, WNOHANG);
        if (done == pid_) {
            status_ = decode(wait_status);
        } else if (done < 0 && errno != EINTR) {
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
        } else if (std::chrono::steady_clock::now() >= deadline) {
            break;
        } else {
            std::this_thread::sleep_for(2ms);
        }
    }
    return status_;
}

// Once the child is reaped its pid may belong to another process, so nothing is sent then.
void ChildProcess::sendSignal(int signal_number) {
    if (!status_) {
        kill(pid_, signal_number);
    }
}

ExitStatus ChildProcess::stop(std::chrono::milliseconds grace) {
    if (waitForExit(0ms)) {
        return *status_;
    }
    kill(pid_, SIGTERM);
    if (waitForExit(grace)) {
        return *status_;
    }
    kill(pid_, SIGKILL);
    // SIGKILL cannot be caught, so this waits without a limit, a second at a time.
    while (!waitForExit(1s)) {
    }
    return *status_;
}

ExitStatus runToEnd(const ProcessOptions& options, std::chrono::milliseconds timeout) {
    ChildProcess child(options);
    if (auto status = child.waitForExit(timeout)) {
        return *status;
    }
    // A timeout is reported as SIGKILL, even where SIGTERM was enough to stop the child.
    child.stop();
    return {ExitStatus::Kind::Signalled, SIGKILL};
}

// The name may itself hold spaces and parentheses, so fields are counted from the last closing
// one. With 100 ticks a second, 250 user and 50 system ticks give 3.0.
double cpuSeconds(pid_t pid) {
    const std::string stat = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const auto name_end = stat.rfind(')');
    if (name_end == std::string::npos) {
        throw std::runtime_error("no such process: " + std::to_string(pid));
    }
    // After the name: state, then fields 4 to 13, then utime and stime in clock ticks.
    std::istringstream fields(stat.substr(name_end + 2));
    std::string skipped;
    for (int field = 3; field <= 13; ++field) {
        fields >> skipped;
    }
    long user_ticks = 0;
    long system_ticks = 0;
    fields >> user_ticks >> system_ticks;
    return static_cast<double>(user_ticks + system_ticks) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

long voluntarySwitches(pid_t pid) {
    long switches = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::istringstream status(readWholeFile(task.path() / "status"));
        std::string line;
        while (std::getline(status, line)) {
            // Matched from the start of the line, as nonvoluntary_ctxt_switches ends in the same
            // words.
            if (line.starts_with("voluntary_ctxt_switches:")) {
                switches += std::stol(line.substr(line.find(':') + 1));
            }
        }
    }
    return switches;
}

std::optional<std::filesystem::path> findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(directory) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// A file that cannot be opened gives an empty string, the same as an empty file; cpuSeconds relies
// on this to notice a missing process.
std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace sormilot::e2e
