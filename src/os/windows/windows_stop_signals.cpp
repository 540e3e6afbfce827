#include "os/windows/windows_stop_signals.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <utility>

#include "platform/os_services.h"

namespace sormilot {

namespace {

// The console calls its handlers on a thread of its own, and a handler takes no context, so the
// word of a stop and the wake to call are left where both sides find them.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<bool> stop_received{false};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::mutex wake_mutex;
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::function<void()> wake_on_stop;

BOOL WINAPI noteStop(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT: {
            stop_received = true;
            const std::lock_guard lock(wake_mutex);
            if (wake_on_stop) {
                wake_on_stop();
            }
            return TRUE;
        }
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
    setWake({});
}

bool WindowsStopSignals::received() const {
    return stop_received;
}

void WindowsStopSignals::setWake(std::function<void()> wake) {
    const std::lock_guard lock(wake_mutex);
    wake_on_stop = std::move(wake);
}

std::unique_ptr<StopSignals> catchStopSignals() {
    return std::make_unique<WindowsStopSignals>();
}

}  // namespace sormilot
