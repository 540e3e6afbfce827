/*
 * Takes the program from its arguments to an exit status. After the process setup the command line
 * is parsed, and help, version or misuse ends the run there. Otherwise a backend is made for the
 * chosen window mode, and its platform and a fresh state go to the game. All of this runs inside
 * runToExitStatus.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "flow/command_line.h"
#include "flow/exit_status.h"
#include "flow/game_flow.h"
#include "game/game_state.h"
#include "platform/backend.h"
#include "platform/os_services.h"
#include "platform/process_setup.h"

namespace {

// Gives the exit status when the command line ends the program before the game starts.
std::optional<int> handleCommandLine(const sormilot::CommandLine& line) {
    using Action = sormilot::CommandLine::Action;
    switch (line.action) {
        case Action::ShowHelp:
            sormilot::showOptionAnswer(sormilot::usageText());
            return 0;
        case Action::ShowVersion:
            sormilot::showOptionAnswer(sormilot::versionText());
            return 0;
        case Action::Misuse:
            std::fprintf(stderr, "sormilot: %s\n\n%s", line.problem.c_str(),
                         sormilot::usageText().c_str());
            return 2;
        case Action::Play:
            break;
    }
    return std::nullopt;
}

// Answers the command line or plays the game it asks for.
int play(int argc, char** argv) {
    const std::unique_ptr<sormilot::ProcessSetup> process = sormilot::applyProcessSetup();
    // Skips the program name; with argc 0 the min keeps the range empty instead of starting past
    // its end.
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const sormilot::CommandLine line = sormilot::parseCommandLine(arguments);
    // Tests whether a status is present, not its value: the 0 of help also returns here, before a
    // backend exists.
    if (const auto status = handleCommandLine(line)) {
        return *status;
    }
    const std::unique_ptr<sormilot::Backend> backend = sormilot::makeBackend(line.window_mode);
    sormilot::Platform platform = backend->platform();
    sormilot::GameState state;
    sormilot::RunGame(platform, state);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return sormilot::runToExitStatus([&] { return play(argc, argv); },
                                     sormilot::reportFatalProblem);
}
