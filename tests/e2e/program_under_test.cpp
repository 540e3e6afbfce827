#include "program_under_test.h"

#include <cstdlib>

#include "child_process.h"

namespace sormilot::e2e {

std::filesystem::path programUnderTest() {
    const char* chosen = std::getenv("SORMILOT_E2E_PROGRAM");
    return chosen != nullptr && chosen[0] != '\0' ? std::filesystem::path(chosen)
                                                  : std::filesystem::path(SORMILOT_BINARY);
}

bool runsUnderWine(const std::filesystem::path& program) {
    return program.extension() == ".exe";
}

std::vector<std::string> commandFor(const std::filesystem::path& program) {
    const std::string absolute = std::filesystem::absolute(program).string();
    if (runsUnderWine(program)) {
        // Debian's Wine needs a fixed page that a randomised heap now and then takes, and then
        // ends at once; without address randomisation the heap stays below it.
        return {"setarch", "-R", "wine", absolute};
    }
    return {absolute};
}

void waitForHelpersOf(const std::filesystem::path& program) {
    if (!runsUnderWine(program)) {
        return;
    }
    // The program has ended: its helpers are ended too rather than waited out, and the server
    // with them.
    for (const char* step : {"-k", "-w"}) {
        ProcessOptions server;
        server.argv = {"wineserver", step};
        runToEnd(server, std::chrono::seconds(30));
    }
}

}  // namespace sormilot::e2e
