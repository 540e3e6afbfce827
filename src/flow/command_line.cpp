/*
 * Parses the arguments in one pass into a CommandLine and builds the usage and version texts. The
 * pass only notes help and version requests and the first complaint; the action is chosen after
 * it, so the order of the arguments does not affect that choice. The language codes in the usage
 * line and in the complaints come from the same list.
 */
#include "flow/command_line.h"

#include <optional>

#include "sormilot_version.h"

namespace sormilot {

namespace {

constexpr std::string_view kLanguageOption = "--language";

// The codes of every language, as the usage and the complaints name them: "fi|en".
std::string languageCodes() {
    std::string codes;
    for (const Language language : kLanguages) {
        if (!codes.empty()) {
            codes += '|';
        }
        codes += textsOf(language).code;
    }
    return codes;
}

// No code at all means that the option stood last. A bad code leaves the language as it was, and a
// good one does not clear an earlier complaint.
void takeLanguage(CommandLine& line, std::optional<std::string_view> code) {
    const std::optional<Language> language = code ? languageOfCode(*code) : std::nullopt;
    if (language) {
        line.language = *language;
    } else if (line.problem.empty()) {
        line.problem =
            code ? "unknown language '" + std::string(*code) + "' (" + languageCodes() + ")"
                 : "option '--language' needs a language (" + languageCodes() + ")";
    }
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
    CommandLine line;
    bool help = false;
    bool version = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == kLanguageOption) {
            const bool given = i + 1 < arguments.size();
            // Takes the next argument whatever it looks like and steps over it: in `--language
            // --help` the second word is read as a code, not as a request for help.
            takeLanguage(line, given ? std::optional(arguments[++i]) : std::nullopt);
        } else if (argument.starts_with(std::string(kLanguageOption) + "=")) {
            // The 1 skips the equals sign; an empty rest still counts as a given code, not a
            // missing one.
            takeLanguage(line, argument.substr(kLanguageOption.size() + 1));
        } else if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--windowed") {
            line.window_mode = WindowMode::Windowed;
        } else if (line.problem.empty()) {
            // Parsing goes on after a complaint, so a later --help is still seen.
            line.problem = argument.starts_with("-")
                               ? "unknown option '" + std::string(argument) + "'"
                               : "unexpected argument '" + std::string(argument) + "'";
        }
    }
    // Help wins over version, and both over a complaint, which stays in `problem` even so.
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
    // Only the first line takes its codes from languageCodes(); the option lines below spell out
    // each language and must be kept in step by hand.
    return "Usage: sormilot [--windowed] [--language " + languageCodes() +
           "]\n"
           "       sormilot --help | --version\n"
           "\n"
           "A typing-reaction test for touch typists: the game rings the eight home-row\n"
           "keys one at a time, at random, and times how fast you strike each. It starts\n"
           "full screen; Alt+Enter switches between full screen and a window.\n"
           "\n"
           "Options:\n"
           "  --windowed        start in a window instead of full screen\n"
           "  --language fi     the screens in Finnish (the default)\n"
           "  --language en     the screens in English\n"
           "  -h, --help        show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "The top-ten list is kept in the file sormilot.top in the directory the game is\n"
           "started in; it is read and written after every test.\n";
}

std::string versionText() {
    return std::string("sormilot ") + kSormilotVersion + "\n";
}

}  // namespace sormilot
