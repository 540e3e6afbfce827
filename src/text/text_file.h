#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "text/file_error.h"
#include "text/readable_file.h"

namespace sormilot {

// No list file comes near this; reading a larger one stops here, whatever it is.
inline constexpr std::size_t kTextFileByteLimit = std::size_t{1} << 20;

// Sequential reading of one text file. The file ends at its physical end or at a byte 26.
class TextFileReader {
  public:
    explicit TextFileReader(std::unique_ptr<ReadableFile> file,
                            std::size_t byte_limit = kTextFileByteLimit);

    // The next byte, or nothing once the file has ended. Throws FileError(TooLarge) past the
    // byte limit and FileError(Io) when the file cannot be read.
    std::optional<std::uint8_t> readByte();
    // The byte just read is read again by the next readByte().
    void putBack();

  private:
    bool refill();

    std::unique_ptr<ReadableFile> file_;
    std::size_t byte_limit_;
    std::size_t bytes_taken_ = 0;
    std::array<std::uint8_t, 4096> buffer_{};
    std::size_t next_ = 0;
    std::size_t filled_ = 0;
    std::optional<std::uint8_t> last_;
    bool put_back_ = false;
    bool ended_ = false;
};

}  // namespace sormilot
