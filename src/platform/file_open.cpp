/*
 * Hands the path's native string to std::fopen, which returns null on failure.
 */
#include "platform/file_open.h"

namespace sormilot {

std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

}  // namespace sormilot
