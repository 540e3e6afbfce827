/*
 * Owns one randomly named directory under the system's temporary directory and writes, reads and
 * lists files in it. Construction either leaves path_ at a directory that this object created or
 * throws, so the destructor never removes one that was there before.
 */
#include "support/temp_directory.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace sormilot {

// A name nobody holds yet, found by trying; creating a directory is atomic on every system.
TempDirectory::TempDirectory(std::string_view prefix) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() /
                               (std::string(prefix) + std::to_string(random() % 1'000'000'000));
        // An existing directory gives false and leads to another name, whereas an error such as a
        // missing parent throws at once.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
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
    // The flush brings a late write error to light here, as the stream's destructor would swallow
    // it. A failed open is caught by the same test.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + target.string());
    }
    return target;
}

std::string TempDirectory::readFile(std::string_view name) const {
    std::ifstream in(file(name), std::ios::binary);
    // Tells a file that cannot be opened from an empty one, which gives an empty string.
    if (!in) {
        throw std::runtime_error("cannot read " + file(name).string());
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> TempDirectory::names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // The iterator promises no order, so tests could not compare the list without sorting.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace sormilot
