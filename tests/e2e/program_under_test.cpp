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

std::map<std::string, std::optional<std::string>> environmentFor(
    const std::filesystem::path& program) {
    if (!runsUnderWine(program)) {
        return {};
    }
    // Wine gives each key its PC scan code by matching the X layout against its own tables,
    // one byte per character in the locale's charset. A UTF-8 locale has no such byte for å, ä,
    // ö or §, and those keys come with scan codes no Windows program knows (SDL drops their key
    // downs, so Alt+ö is lost); Xlib's C locale reads them as Latin-1, and they match.
    return {{"LC_ALL", "C"}};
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
        server.environment = environmentFor(program);
        runToEnd(server, std::chrono::seconds(30));
    }
}

}  // namespace sormilot::e2e
