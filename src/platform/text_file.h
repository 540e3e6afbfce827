#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sormilot {

// A failing file service never returns normally; it throws this.
class FileError : public std::runtime_error {
  public:
    enum class Reason { NotFound, EndOfFile, Overflow, Io };

    FileError(Reason reason, const std::string& what) : std::runtime_error(what), reason_(reason) {}
    Reason reason() const { return reason_; }

  private:
    Reason reason_;
};

// Sequential reading of one text file. The file ends at its physical end or at a byte 26.
class TextFileReader {
  public:
    // A missing file throws FileError(NotFound).
    explicit TextFileReader(const std::filesystem::path& path);
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // The next byte, or nothing once the file has ended.
    std::optional<std::uint8_t> readByte();
    // The byte just read is read again by the next readByte().
    void putBack();

  private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::optional<std::uint8_t> last_;
    bool put_back_ = false;
    bool ended_ = false;
};

// Sequential writing of one text file, created or emptied when opened.
class TextFileWriter {
  public:
    explicit TextFileWriter(const std::filesystem::path& path);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // The bytes, then CR LF.
    void writeLine(std::string_view bytes);
    // Writes out what is pending; closing a closed writer does nothing.
    void close();

  private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
};

}  // namespace sormilot
