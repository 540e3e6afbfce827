#include "flow/command_line.h"

#include "sormilot_version.h"

namespace sormilot {

CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
    CommandLine line;
    bool help = false;
    bool version = false;
    for (const std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--windowed") {
            line.window_mode = WindowMode::Windowed;
        } else if (line.problem.empty()) {
            line.problem = argument.starts_with("-")
                               ? "unknown option '" + std::string(argument) + "'"
                               : "unexpected argument '" + std::string(argument) + "'";
        }
    }
    if (help) {
        line.action = CommandLine::Action::ShowHelp;
    } else if (version) {
        line.action = CommandLine::Action::ShowVersion;
    } else if (!line.problem.empty()) {
        line.action = CommandLine::Action::Misuse;
    }
    return line;
}

std::string usageText() {
    return "Usage: sormilot [--windowed]\n"
           "       sormilot --help | --version\n"
           "\n"
           "A typing-reaction test for touch typists, in Finnish: the game rings the eight\n"
           "home-row keys one at a time, at random, and times how fast you strike each.\n"
           "It starts full screen; Alt+Enter switches between full screen and a window.\n"
           "\n"
           "Options:\n"
           "  --windowed   start in a window instead of full screen\n"
           "  -h, --help   show this help and exit\n"
           "  --version    show the version and exit\n"
           "\n"
           "The top-ten list is kept in the file sormilot.top in the directory the game is\n"
           "started in; it is read and written after every test.\n";
}

std::string versionText() {
    return std::string("sormilot ") + kSormilotVersion + "\n";
}

}  // namespace sormilot
