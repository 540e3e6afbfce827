#include <io.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shlobj.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "os/windows/wide_text.h"
#include "os/windows/windows_file_system.h"
#include "platform/os_services.h"
#include "text/file_error.h"

namespace sormilot {

namespace {

constexpr wchar_t kLogFileName[] = L"sormilot.log";
// The log keeps the newest lines only, so that it never grows without end.
constexpr std::size_t kLogLines = 100;
// Lines are short: the newest hundred lie well within the file's last bytes.
constexpr long kLogTail_bytes = 64 * 1024;

// A GUI program has a stderr only when whoever started it handed one over.
bool haveStandardError() {
    return _get_osfhandle(_fileno(stderr)) >= 0;
}

bool haveStandardOutput() {
    return _get_osfhandle(_fileno(stdout)) >= 0;
}

void writeLine(std::FILE* file, const std::string& line) {
    std::fprintf(file, "sormilot: %s\n", line.c_str());
    std::fflush(file);
}

// "2026-12-24 18:05:09", the local time.
std::string dateAndTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth,
                  now.wDay, now.wHour, now.wMinute, now.wSecond);
    return text;
}

// The last lines of the log, without their line ends; none where it cannot be read.
std::deque<std::string> lastLogLines(const std::filesystem::path& file) {
    std::deque<std::string> lines;
    std::FILE* log = _wfopen(file.c_str(), L"rb");
    if (log == nullptr) {
        return lines;
    }
    const bool cut = std::fseek(log, -kLogTail_bytes, SEEK_END) == 0;
    if (!cut) {
        std::rewind(log);
    }
    std::string bytes;
    char buffer[4096];
    for (std::size_t count = 0; (count = std::fread(buffer, 1, sizeof buffer, log)) > 0;) {
        bytes.append(buffer, count);
    }
    std::fclose(log);
    std::size_t start = 0;
    if (cut) {
        // The first line was cut at the seek.
        start = bytes.find('\n');
        start = start == std::string::npos ? bytes.size() : start + 1;
    }
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end;
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// False where the log cannot be written there.
bool appendToLogAt(const std::filesystem::path& file, const std::string& dated_line) {
    std::deque<std::string> lines = lastLogLines(file);
    lines.push_back(dated_line);
    while (lines.size() > kLogLines) {
        lines.pop_front();
    }
    std::string bytes;
    for (const std::string& kept : lines) {
        bytes += kept + "\r\n";
    }
    try {
        WindowsFileSystem().replace(file, bytes, std::nullopt);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

// %LOCALAPPDATA%\sormilot\sormilot.log, its folder made; nothing where there is no such folder.
std::optional<std::filesystem::path> logInTheUsersFolder() {
    PWSTR local = nullptr;
    const bool found = SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local));
    std::optional<std::filesystem::path> file;
    if (found) {
        file = std::filesystem::path(local) / L"sormilot" / kLogFileName;
    }
    CoTaskMemFree(local);
    std::error_code ignored;
    if (file) {
        std::filesystem::create_directories(file->parent_path(), ignored);
    }
    return file;
}

// Started from the desktop, the line waits in the working directory, beside the list, with the
// time it was written. Where that folder cannot be written (a standard user's game under
// Program Files, read-only media), the line goes to the user's own folder of the game.
void appendToLog(const std::string& line) {
    const std::string dated_line = dateAndTime() + " sormilot: " + line;
    if (appendToLogAt(kLogFileName, dated_line)) {
        return;
    }
    if (const auto users_log = logInTheUsersFolder()) {
        // Nowhere is left to tell of it when this fails too; the game goes on.
        appendToLogAt(*users_log, dated_line);
    }
}

// On stderr when there is one, else in the log.
class WindowsProblemReport final : public ProblemReport {
  public:
    void report(const std::string& line) override {
        if (haveStandardError()) {
            writeLine(stderr, line);
        } else {
            appendToLog(line);
        }
    }
};

// The console of the program that started this one, such as cmd.exe's, or the one this
// program already has (Wine gives one to a GUI program); false where there is none. The
// console's code page does not matter: the text goes as UTF-16.
bool writeToConsole(const std::string& text) {
    const bool attached = AttachConsole(ATTACH_PARENT_PROCESS);
    if (!attached && GetLastError() != ERROR_ACCESS_DENIED) {
        return false;
    }
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    bool written = false;
    if (console != INVALID_HANDLE_VALUE) {
        // The console breaks lines at "\r\n"; a bare "\n" leaves the cursor in its column.
        std::wstring wide;
        for (const wchar_t unit : wideText(text)) {
            wide += unit == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, unit);
        }
        DWORD count = 0;
        written =
            WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &count, nullptr);
        CloseHandle(console);
    }
    if (attached) {
        FreeConsole();
    }
    return written;
}

}  // namespace

std::unique_ptr<ProblemReport> makeProblemReport() {
    return std::make_unique<WindowsProblemReport>();
}

void reportFatalProblem(const std::string& line) {
    if (haveStandardError()) {
        writeLine(stderr, line);
        return;
    }
    const std::wstring text = wideText("sormilot joutui lopettamaan.\n\nSyy: " + line);
    MessageBoxW(nullptr, text.c_str(), L"sormilot", MB_OK | MB_ICONERROR);
}

// A GUI program has no console of its own: the answer goes to a redirected output, to the
// console it was started from, or into a message box.
void showOptionAnswer(const std::string& text) {
    if (haveStandardOutput()) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    if (writeToConsole(text)) {
        return;
    }
    const std::wstring wide = wideText(text);
    MessageBoxW(nullptr, wide.c_str(), L"sormilot", MB_OK | MB_ICONINFORMATION);
}

}  // namespace sormilot
