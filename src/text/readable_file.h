#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sormilot {

// Which file of the disk a name led to, as the system tells files apart (device and inode, or
// volume and file index). Nothing there is an identity of its own, so that a file that appears
// under a name where none was differs from it.
struct FileIdentity {
    bool present = false;
    std::uint64_t device = 0;
    std::uint64_t index = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// One file open for reading, from its start; the file system opens it, a text reader reads it.
class ReadableFile {
  public:
    virtual ~ReadableFile() = default;

    // Fills the front of `buffer` and returns how many bytes it took; 0 only at the end.
    // Throws FileError(Io).
    virtual std::size_t read(std::span<std::uint8_t> buffer) = 0;

    // The file that was opened; a file that lives only in memory has none.
    virtual FileIdentity identity() const { return {}; }
};

}  // namespace sormilot
