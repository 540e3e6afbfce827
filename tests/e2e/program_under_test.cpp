#include "program_under_test.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "child_process.h"

namespace sormilot::e2e {

namespace {

// Tests run side by side, each in a Wine prefix of its own: SORMILOT_WINE_PREFIXES names a
// folder of prefixes, one for each id of the ctest resource wine_prefix, and ctest hands this
// test one of them ("id:N,slots:1"). Without a pool the caller's WINEPREFIX stands.
std::optional<std::filesystem::path> winePrefixOfThisTest() {
    const char* pool = std::getenv("SORMILOT_WINE_PREFIXES");
    if (pool == nullptr) {
        return std::nullopt;
    }
    const char* given = std::getenv("CTEST_RESOURCE_GROUP_0_WINE_PREFIX");
    std::string_view id(given != nullptr ? given : "");
    if (!id.starts_with("id:")) {
        // Two tests in one prefix would end each other's programs.
        throw std::runtime_error(
            "SORMILOT_WINE_PREFIXES names a pool of Wine prefixes, but ctest gave this test "
            "none (ctest was given no file of resources)");
    }
    id.remove_prefix(3);
    return std::filesystem::path(pool) / id.substr(0, id.find(','));
}

}  // namespace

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
    // downs, so Alt+ö is lost). In the C locale they match, but what a key types comes to the
    // program through ASCII, which cuts ö down to v, so the picture would label the key V. A
    // Latin-1 locale, which the Windows tests make (SORMILOT_WINE_LOCALE, in the folder
    // SORMILOT_WINE_LOCPATH), gives both; without one, the C locale.
    std::map<std::string, std::optional<std::string>> environment{{"LC_ALL", "C"}};
    const char* locale = std::getenv("SORMILOT_WINE_LOCALE");
    const char* locale_path = std::getenv("SORMILOT_WINE_LOCPATH");
    if (locale != nullptr && locale_path != nullptr) {
        environment["LC_ALL"] = locale;
        environment["LOCPATH"] = locale_path;
    }
    if (const auto prefix = winePrefixOfThisTest()) {
        environment["WINEPREFIX"] = prefix->string();
    }
    return environment;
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
