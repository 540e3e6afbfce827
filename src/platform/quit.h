#pragma once

namespace sormilot {

// Thrown by a backend when the user closes the window or the process is told to stop;
// main() catches it and ends the program with status 0.
struct QuitRequested {};

}  // namespace sormilot
