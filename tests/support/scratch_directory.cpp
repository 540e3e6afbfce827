/*
 * Creates a uniquely named directory on construction and deletes it on destruction, beside helpers
 * that read and write whole files as bytes.
 */
#include "support/scratch_directory.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sormilot::testing {

ScratchDirectory::ScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sormilot-test-XXXXXX").string();
    // mkdtemp writes the real name over the six X in place, so it needs a writable buffer.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch directory");
    }
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // With an error code given, a failed removal does not throw from the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string readFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace sormilot::testing
