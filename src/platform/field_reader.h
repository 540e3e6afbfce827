#pragma once

#include <string>

#include "platform/text_file.h"

namespace sormilot {

// Reads the next number field; throws FileError(EndOfFile) when no field begins before the end
// and FileError(Overflow) for a magnitude beyond the float range. A field with no number is 0.
float readNumberField(TextFileReader& file);

// Reads the next text field, plain or in double quotes; throws FileError(EndOfFile) like above.
std::string readTextField(TextFileReader& file);

}  // namespace sormilot
