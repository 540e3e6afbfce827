#include "platform/stop_signals.h"

#include <windows.h>

#include <atomic>

namespace sormilot {

namespace {

// The console calls its handlers on a thread of its own.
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

// Nothing to put back: the handler is simply removed.
struct StopSignals::Previous {};

StopSignals::StopSignals() {
    // A parent may have started us with Ctrl+C ignored; it still ends the game.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(noteStop, TRUE);
}

StopSignals::~StopSignals() {
    SetConsoleCtrlHandler(noteStop, FALSE);
}

bool StopSignals::received() {
    return stop_received;
}

}  // namespace sormilot
