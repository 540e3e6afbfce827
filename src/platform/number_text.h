#pragma once

#include <string>

namespace sormilot {

// The text of a number on screen and in files: a sign position (blank or "-"), at most
// 7 significant digits in fixed or exponent form, and one trailing blank.
std::string NumberText(float value);

}  // namespace sormilot
