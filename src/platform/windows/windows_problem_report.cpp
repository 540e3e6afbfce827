#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/os_services.h"
#include "platform/windows/wide_text.h"

namespace sormilot {

namespace {

constexpr wchar_t kLogFileName[] = L"sormilot.log";

// A GUI program has a stderr only when whoever started it handed one over.
bool haveStandardError() {
    return _get_osfhandle(_fileno(stderr)) >= 0;
}

void writeLine(std::FILE* file, const std::string& line) {
    std::fprintf(file, "sormilot: %s\n", line.c_str());
    std::fflush(file);
}

// On stderr when there is one; started from the desktop, the line waits in the working
// directory, beside the list.
class WindowsProblemReport final : public ProblemReport {
  public:
    void report(const std::string& line) override {
        if (haveStandardError()) {
            writeLine(stderr, line);
        } else if (std::FILE* log = _wfopen(kLogFileName, L"a")) {
            writeLine(log, line);
            std::fclose(log);
        }
    }
};

}  // namespace

std::unique_ptr<ProblemReport> makeProblemReport() {
    return std::make_unique<WindowsProblemReport>();
}

void reportStartupFailure(const std::string& line) {
    if (haveStandardError()) {
        writeLine(stderr, line);
        return;
    }
    const std::wstring text = wideText("sormilot could not start: " + line);
    MessageBoxW(nullptr, text.c_str(), L"sormilot", MB_OK | MB_ICONERROR);
}

}  // namespace sormilot
