#pragma once

#include <span>
#include <string>
#include <string_view>

#include "game/texts.h"
#include "platform/window_mode.h"

namespace sormilot {

// What the options on the command line ask for.
struct CommandLine {
    enum class Action {
        Play,
        ShowHelp,
        ShowVersion,
        Misuse,  // an option the program does not know; `problem` says which
    };

    Action action = Action::Play;
    WindowMode window_mode = WindowMode::FullScreen;
    Language language = Language::Finnish;
    std::string problem;
};

// The arguments after the program's name. --help and --version win over the options before
// and after them; the first unknown argument, or a language the game does not speak, makes
// the whole line a misuse. `--language en` and `--language=en` are alike; the last one counts.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

// The usage text for --help and for a misuse.
std::string usageText();

// "sormilot 1.2.3" with the build's version.
std::string versionText();

}  // namespace sormilot
