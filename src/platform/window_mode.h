#pragma once

namespace sormilot {

// How the program's window starts; Alt+Enter switches between the two while it runs.
enum class WindowMode {
    FullScreen,
    Windowed,
};

}  // namespace sormilot
