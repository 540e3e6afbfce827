/*
 * Runs parseCommandLine over tables of argument lists and compares the outcome with the expected
 * action, the setting under test and the exact problem text. A row holds one command line, so a
 * new rule for the options is tested by adding a row. The last test searches the usage and version
 * texts for the words a player needs.
 */
#include "flow/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace sormilot {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, ReadsEachOptionAndRefusesWhatItDoesNotKnow) {
    struct Case {
        std::vector<std::string_view> arguments;
        Action action;
        WindowMode mode;
        std::string problem;
    };
    // The problem text is compared whatever the action is: "--bogus --help" must give ShowHelp and
    // still report '--bogus'. After "--windowed -x -y" the first mistake, '-x', is the one
    // reported, and the Windowed chosen before it stays.
    const Case cases[] = {
        {{}, Action::Play, WindowMode::FullScreen, ""},
        {{"--windowed"}, Action::Play, WindowMode::Windowed, ""},
        {{"--help"}, Action::ShowHelp, WindowMode::FullScreen, ""},
        {{"-h"}, Action::ShowHelp, WindowMode::FullScreen, ""},
        {{"--version"}, Action::ShowVersion, WindowMode::FullScreen, ""},
        // Help wins wherever it stands, also over a mistake beside it.
        {{"--bogus", "--help"},
         Action::ShowHelp,
         WindowMode::FullScreen,
         "unknown option '--bogus'"},
        {{"--version", "--help"}, Action::ShowHelp, WindowMode::FullScreen, ""},
        {{"--windowed", "-x", "-y"}, Action::Misuse, WindowMode::Windowed, "unknown option '-x'"},
        {{"sormilot.top"},
         Action::Misuse,
         WindowMode::FullScreen,
         "unexpected argument 'sormilot.top'"},
        // An option is its whole word: no abbreviations, no values.
        {{"--window"}, Action::Misuse, WindowMode::FullScreen, "unknown option '--window'"},
        {{"--windowed=yes"},
         Action::Misuse,
         WindowMode::FullScreen,
         "unknown option '--windowed=yes'"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.arguments);
        // The empty list needs its own label, since arguments[0] on an empty vector is undefined
        // behaviour.
        const std::string shown = c.arguments.empty() ? "(none)" : std::string(c.arguments[0]);
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.window_mode, c.mode) << shown;
        EXPECT_EQ(line.problem, c.problem) << shown;
    }
}

TEST(CommandLine, ChoosesTheLanguageOfTheScreensFinnishUnlessTold) {
    struct Case {
        std::vector<std::string_view> arguments;
        Action action;
        Language language;
        std::string problem;
    };
    // A repeated option takes its last value, so "en" and then "fi" gives Finnish. A refused value
    // leaves the language Finnish. "--language" with nothing after it lacks a value, while
    // "--language=" has an empty one and is reported as the unknown language ''.
    const Case cases[] = {
        {{}, Action::Play, Language::Finnish, ""},
        {{"--language", "en"}, Action::Play, Language::English, ""},
        {{"--language=en", "--windowed"}, Action::Play, Language::English, ""},
        {{"--language", "fi"}, Action::Play, Language::Finnish, ""},
        {{"--language", "en", "--language", "fi"}, Action::Play, Language::Finnish, ""},
        {{"--language"},
         Action::Misuse,
         Language::Finnish,
         "option '--language' needs a language (fi|en)"},
        {{"--language", "sv"}, Action::Misuse, Language::Finnish, "unknown language 'sv' (fi|en)"},
        {{"--language", "EN"}, Action::Misuse, Language::Finnish, "unknown language 'EN' (fi|en)"},
        {{"--language="}, Action::Misuse, Language::Finnish, "unknown language '' (fi|en)"},
        {{"--language", "xx", "--help"},
         Action::ShowHelp,
         Language::Finnish,
         "unknown language 'xx' (fi|en)"},
    };
    for (const Case& c : cases) {
        std::string shown;
        // The label joins the whole list, because nearly all rows begin with the same option.
        for (const std::string_view argument : c.arguments) {
            shown += std::string(argument) + " ";
        }
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.language, c.language) << shown;
        EXPECT_EQ(line.problem, c.problem) << shown;
    }
}

TEST(CommandLine, UsageNamesEveryOptionAndTheTopTenFile) {
    const std::string usage = usageText();
    // Each part is looked for on its own, so the order and layout of the usage text may change
    // freely.
    for (const char* part :
         {"--windowed", "--language fi", "--language en", "--help", "--version", "sormilot.top"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    EXPECT_TRUE(versionText().starts_with("sormilot ")) << versionText();
}

}  // namespace
}  // namespace sormilot
