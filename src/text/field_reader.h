#pragma once

#include <cstddef>
#include <string>

#include "text/text_file.h"

namespace sormilot {

// Bytes kept of one field; a longer field is still read to its end, its further bytes dropped.
inline constexpr std::size_t kFieldByteLimit = std::size_t{1} << 20;

// Reads the next number field; throws FileError(EndOfFile) when no field begins before the end
// and FileError(Overflow) for a magnitude beyond the float range. A field with no number is 0.
float readNumberField(TextFileReader& file);

// Reads the next text field, plain or in double quotes; throws FileError(EndOfFile) like above.
std::string readTextField(TextFileReader& file);

}  // namespace sormilot
