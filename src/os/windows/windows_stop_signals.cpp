#include "os/windows/windows_stop_signals.h"

#include <windows.h>

#include <atomic>

#include "platform/os_services.h"

namespace sormilot {

namespace {

// The console calls its handlers on a thread of its own, and a handler takes no context, so the
// word of a stop is left where the program looks for it.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<bool> stop_received{false};

BOOL WINAPI noteStop(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            stop_received = true;
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

WindowsStopSignals::WindowsStopSignals() {
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(noteStop, TRUE);
}

WindowsStopSignals::~WindowsStopSignals() {
    SetConsoleCtrlHandler(noteStop, FALSE);
}

bool WindowsStopSignals::received() const {
    return stop_received;
}

std::unique_ptr<StopSignals> catchStopSignals() {
    return std::make_unique<WindowsStopSignals>();
}

}  // namespace sormilot
