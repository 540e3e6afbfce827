#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sormilot {

// One file open for reading, from its start; the file system opens it, a text reader reads it.
class ReadableFile {
  public:
    virtual ~ReadableFile() = default;

    // Fills the front of `buffer` and returns how many bytes it took; 0 only at the end.
    // Throws FileError(Io).
    virtual std::size_t read(std::span<std::uint8_t> buffer) = 0;
};

}  // namespace sormilot
