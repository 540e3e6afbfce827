#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sormilot {

// A fresh directory of its own for one test, removed with everything in it at the end. The
// prefix of its name tells what left it behind when a test is killed.
class TempDirectory {
  public:
    explicit TempDirectory(std::string_view prefix = "sormilot-test-");
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(std::string_view name) const { return path_ / name; }

    // Writes `bytes` exactly as given into the file `name` and returns its path.
    std::filesystem::path writeFile(std::string_view name, std::string_view bytes) const;
    // The whole content of the file `name`.
    std::string readFile(std::string_view name) const;
    // The names of what the directory holds, sorted.
    std::vector<std::string> names() const;

  private:
    std::filesystem::path path_;
};

}  // namespace sormilot
