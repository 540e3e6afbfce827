/*
 * Runs the real binary once per command line with no display variables set, and checks its exit
 * status, standard output and standard error. Each run gets its own temporary directory, and both
 * streams come back as strings, so the tests share no state. Requested output is expected on
 * stdout with status 0, a misuse on stderr with status 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "support/temp_directory.h"

namespace sormilot::e2e {
namespace {

using namespace std::chrono_literals;

struct ProgramRun {
    ExitStatus status;
    std::string out;
    std::string err;
};

// Runs the program with no display at all: these options must not need one.
ProgramRun runWith(const std::vector<std::string>& arguments) {
    // The return statement reads both output files into strings before this object is destroyed,
    // so the result doesn't depend on the directory.
    TempDirectory directory("sormilot-e2e-cli-");
    ProcessOptions options;
    options.argv = {SORMILOT_BINARY};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.working_directory = directory.path();
    // nullopt removes a variable that the test process may have passed on; an empty value would
    // leave it set.
    options.environment = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
    options.stdout_path = directory.path() / "stdout";
    options.stderr_path = directory.path() / "stderr";
    const ExitStatus status = runToEnd(options, 10s);
    return {status, readWholeFile(options.stdout_path), readWholeFile(options.stderr_path)};
}

TEST(ProgramOptions, HelpAndVersionPrintAndEndWithStatusZero) {
    const ProgramRun help = runWith({"--help"});
    EXPECT_TRUE(help.status.exitedWith(0)) << help.status.describe();
    EXPECT_TRUE(help.out.starts_with("Usage: sormilot")) << help.out;
    EXPECT_EQ(help.err, "");

    const ProgramRun version = runWith({"--version"});
    EXPECT_TRUE(version.status.exitedWith(0)) << version.status.describe();
    EXPECT_EQ(version.out, "sormilot " SORMILOT_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

TEST(ProgramOptions, UnknownOptionGivesTheUsageOnStderrAndStatusTwo) {
    const ProgramRun run = runWith({"--fullscreen"});
    EXPECT_TRUE(run.status.exitedWith(2)) << run.status.describe();
    EXPECT_EQ(run.out, "");
    // Only the start is compared, because the usage text follows the error line.
    EXPECT_TRUE(run.err.starts_with("sormilot: unknown option '--fullscreen'\n")) << run.err;
    EXPECT_NE(run.err.find("Usage: sormilot"), std::string::npos) << run.err;
}

TEST(ProgramOptions, ALanguageTheGameDoesNotSpeakIsAMisuse) {
    const ProgramRun run = runWith({"--language", "sv"});
    EXPECT_TRUE(run.status.exitedWith(2)) << run.status.describe();
    EXPECT_TRUE(run.err.starts_with("sormilot: unknown language 'sv' (fi|en)\n")) << run.err;
    EXPECT_NE(run.err.find("--language en"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace sormilot::e2e
