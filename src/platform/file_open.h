#pragma once

#include <cstdio>
#include <filesystem>

namespace sormilot {

// std::fopen for any path the file system can hold, whatever its characters.
std::FILE* openFile(const std::filesystem::path& path, const char* mode);

}  // namespace sormilot
