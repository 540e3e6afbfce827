#pragma once

#include <string>

namespace sormilot {

// The text of a number on screen and in files: a sign position (blank or "-"), at most
// 7 significant digits in fixed or exponent form, and one trailing blank. An infinity has the
// body "INF" and a NaN is " NAN ", which read back as 0.
std::string NumberText(float value);

}  // namespace sormilot
