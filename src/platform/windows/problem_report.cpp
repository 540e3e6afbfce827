#include "platform/problem_report.h"

#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/file_open.h"
#include "platform/windows/wide_text.h"

namespace sormilot {

namespace {

constexpr char kLogFileName[] = "sormilot.log";

// A GUI program has a stderr only when whoever started it handed one over.
bool haveStandardError() {
    return _get_osfhandle(_fileno(stderr)) >= 0;
}

std::string reportLine(std::string_view line) {
    return "sormilot: " + std::string(line) + "\n";
}

void writeTo(std::FILE* file, const std::string& text) {
    std::fputs(text.c_str(), file);
    std::fflush(file);
}

}  // namespace

void reportProblem(std::string_view line) {
    const std::string text = reportLine(line);
    if (haveStandardError()) {
        writeTo(stderr, text);
        return;
    }
    // Started from the desktop: the line waits in the working directory, beside the list.
    if (std::FILE* log = openFile(kLogFileName, "a")) {
        writeTo(log, text);
        std::fclose(log);
    }
}

void reportStartupFailure(std::string_view line) {
    if (haveStandardError()) {
        writeTo(stderr, reportLine(line));
        return;
    }
    const std::wstring text = wideText("sormilot could not start: " + std::string(line));
    MessageBoxW(nullptr, text.c_str(), L"sormilot", MB_OK | MB_ICONERROR);
}

}  // namespace sormilot
