#include "platform/file_open.h"

#include <string>

namespace sormilot {

// The narrow fopen would read the name in the ANSI code page and miss many folder names.
std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
    const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wide_mode.c_str());
}

}  // namespace sormilot
