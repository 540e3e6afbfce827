/*
 * Converts text between UTF-8 and UTF-16 by asking Windows for the length first and then filling a
 * string of that size. Error messages take the same way back to UTF-8.
 */
#include "os/windows/wide_text.h"

#include <windows.h>

namespace sormilot {

std::wstring wideText(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    // Given an explicit size, the call counts no terminating null: the two bytes of "é" give a
    // length of 1.
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string utf8Text(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    std::string utf8(
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), static_cast<int>(utf8.size()),
                        nullptr, nullptr);
    return utf8;
}

std::string windowsErrorText(unsigned long error) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in text, hence the cast
    // and the LocalFree() after the copy.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length == 0 ? L"" : std::wstring(text, length);
    LocalFree(text);
    // "Access is denied.\r\n" becomes "Access is denied", fit to stand inside a longer line.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(error) : utf8Text(message);
}

}  // namespace sormilot
