#include "support/temp_directory.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace sormilot {

TempDirectory::TempDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sormilot-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDirectory::writeFile(std::string_view name,
                                               std::string_view bytes) const {
    const std::filesystem::path target = file(name);
    std::ofstream out(target, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + target.string());
    }
    return target;
}

std::string TempDirectory::readFile(std::string_view name) const {
    std::ifstream in(file(name), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file(name).string());
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace sormilot
