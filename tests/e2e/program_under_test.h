#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sormilot::e2e {

// The program the tests drive: the native build, or the one that SORMILOT_E2E_PROGRAM names,
// such as the Windows build's sormilot.exe.
std::filesystem::path programUnderTest();

// A Windows program runs under Wine.
bool runsUnderWine(const std::filesystem::path& program);

// The command line that starts the program, absolute as it starts in a directory of its own.
std::vector<std::string> commandFor(const std::filesystem::path& program);

// What the program needs in its environment on top of the test's own: for a Windows program,
// the Wine prefix this test was given, if it was given one, and the locale in which Wine reads
// the keyboard layout right. Nothing for a native program.
std::map<std::string, std::optional<std::string>> environmentFor(
    const std::filesystem::path& program);

// Wine's helper processes outlive a program by seconds and stay tied to its X display; the
// next program, on another display, must not meet them. Call it once the program has ended;
// it does nothing for a native program.
void waitForHelpersOf(const std::filesystem::path& program);

}  // namespace sormilot::e2e
