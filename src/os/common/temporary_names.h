#pragma once

#include <cstdint>
#include <filesystem>

namespace sormilot {

// The folder that holds `file`: "." for a bare name.
std::filesystem::path directoryOf(const std::filesystem::path& file);

// The temporaries of a file lie beside it, named "<its name>.tmp-<process id>-<n>", so that a
// sweep knows them and another process never takes the same name.
std::filesystem::path temporaryName(const std::filesystem::path& file, unsigned long process,
                                    int attempt);

// Whether `candidate` is named as a temporary of `file`: a name that only starts like one
// ("sormilot.top.tmp-notes") is someone else's file.
bool isTemporaryOf(const std::filesystem::path& candidate, const std::filesystem::path& file);

// A lock file let go is first moved out of its name's way (on Windows), to
// "<its name>.gone<process id>-<16 hex digits of chance>": no copy on any PC takes the same
// name, and one that a killed process left is known to a sweep.
std::filesystem::path asideName(const std::filesystem::path& lock_file, unsigned long process,
                                std::uint64_t chance);

// Whether `candidate` is named as `lock_file` moved aside.
bool isAsideOf(const std::filesystem::path& candidate, const std::filesystem::path& lock_file);

}  // namespace sormilot
