#pragma once

#include <string>
#include <string_view>

namespace sormilot {

// UTF-8 to the UTF-16 that Windows' wide calls take, and back.
std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);

// The system's own words for a Windows error code, in UTF-8.
std::string windowsErrorText(unsigned long error);

}  // namespace sormilot
