#pragma once

#include <filesystem>

#include "platform/clock.h"
#include "platform/directory_locks.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/keyboard_layout.h"
#include "platform/problem_report.h"
#include "platform/random.h"
#include "platform/waiter.h"
#include "screen/screen.h"

namespace sormilot {

// Everything the game takes from the machine; the game never sees a backend's own types.
struct Platform {
    Screen& screen;
    Keyboard& keyboard;
    KeyboardLayout& layout;
    Clock& clock;
    Random& random;
    // Where the top-ten file lives: the working directory, or a test's own folder.
    std::filesystem::path directory;
    FileSystem& files;
    DirectoryLocks& locks;
    Waiter& waiter;
    ProblemReport& problems;
};

}  // namespace sormilot
