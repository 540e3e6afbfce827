/*
 * Runs the helper executable beside the test program and keeps its process handle for waiting,
 * killing and reading the exit code. A failed start leaves that handle null and stores the error,
 * so check started() before waitFor() or kill().
 */
#include "os/windows/windows_child.h"

#include <thread>

namespace sormilot {

namespace {

std::filesystem::path helperProgram() {
    std::wstring own(MAX_PATH, L'\0');
    // The call returns the length without the terminator, which trims the padding.
    own.resize(GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size())));
    return std::filesystem::path(own).parent_path() / L"sormilot_windows_child.exe";
}

// Quotes as the C runtime splits a command line: every argument here is a path or a word.
std::wstring commandLine(const std::vector<std::wstring>& arguments) {
    std::wstring line = L"\"" + helperProgram().wstring() + L"\"";
    for (const std::wstring& argument : arguments) {
        line += L" \"" + argument + L"\"";
    }
    return line;
}

}  // namespace

WindowsChild::WindowsChild(const std::vector<std::wstring>& arguments, bool with_std_handles) {
    std::wstring line = commandLine(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!with_std_handles) {
        // The handle fields stay null from the zeroed struct, so the child gets no standard
        // streams; DETACHED_PROCESS below also denies it the parent's console.
        startup.dwFlags = STARTF_USESTDHANDLES;
    }
    PROCESS_INFORMATION process{};
    const DWORD flags = with_std_handles ? 0 : DETACHED_PROCESS;
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                       &startup, &process)) {
        CloseHandle(process.hThread);
        process_ = process.hProcess;
    } else {
        start_error_ = GetLastError();
    }
}

WindowsChild::~WindowsChild() {
    if (process_ != nullptr) {
        // For a child that has already ended, termination fails and the wait returns at once.
        kill();
        CloseHandle(process_);
    }
}

std::optional<DWORD> WindowsChild::waitFor(std::chrono::milliseconds timeout) {
    if (WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

void WindowsChild::kill() {
    TerminateProcess(process_, 9);
    // TerminateProcess only starts the ending; tests inspect files and locks right after this
    // returns.
    WaitForSingleObject(process_, INFINITE);
}

bool waitForFile(const std::filesystem::path& path, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!std::filesystem::exists(path)) {
        // Checked only after a failed look, so even a zero timeout tests the path once.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace sormilot
