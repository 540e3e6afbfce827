/*
 * Reads a file byte by byte and writes one line by line through C stdio, in binary mode so that
 * line ends pass unchanged, and turns failures into FileError. The reader keeps its latest byte so
 * that putBack() can offer it once more, and once ended it stays ended. The writer reports a
 * failed last flush only from close(); its destructor closes the file without a word, so a caller
 * who must know that the data went out calls close() first.
 */
#include "platform/text_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_open.h"

namespace sormilot {

namespace {

constexpr int kEndOfFileByte = 26;

std::string describe(const char* action, const std::filesystem::path& path, int error) {
    return std::string(action) + " " + path.string() + ": " + std::strerror(error);
}

}  // namespace

TextFileReader::TextFileReader(const std::filesystem::path& path)
    : file_(openFile(path, "rb")), path_(path) {
    if (file_ == nullptr) {
        // Saved at once, because building the message may change errno. ENOTDIR means that a part
        // of the path is not a directory, so the file cannot exist and counts as missing too.
        const int error = errno;
        const bool missing = error == ENOENT || error == ENOTDIR;
        throw FileError(missing ? FileError::Reason::NotFound : FileError::Reason::Io,
                        describe("cannot open", path, error));
    }
}

TextFileReader::~TextFileReader() {
    std::fclose(file_);
}

std::optional<std::uint8_t> TextFileReader::readByte() {
    if (put_back_) {
        put_back_ = false;
        return last_;
    }
    // Cleared before the read, so that at the end the result is empty and putBack() has nothing to
    // give back.
    last_.reset();
    // Without this flag a reader stopped by a byte 26 would go on to the bytes behind it.
    if (ended_) {
        return last_;
    }
    const int byte = std::getc(file_);
    if (byte == EOF) {
        if (std::ferror(file_)) {
            throw FileError(FileError::Reason::Io, describe("cannot read", path_, errno));
        }
        ended_ = true;
    } else if (byte == kEndOfFileByte) {
        // Everything after the end-of-file mark stays unread.
        ended_ = true;
    } else {
        last_ = static_cast<std::uint8_t>(byte);
    }
    return last_;
}

void TextFileReader::putBack() {
    // Does nothing before the first read or after the end. Called twice in a row, it still gives
    // the byte back only once.
    put_back_ = last_.has_value();
}

TextFileWriter::TextFileWriter(const std::filesystem::path& path)
    : file_(openFile(path, "wb")), path_(path) {
    if (file_ == nullptr) {
        throw FileError(FileError::Reason::Io, describe("cannot create", path, errno));
    }
}

TextFileWriter::~TextFileWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void TextFileWriter::writeLine(std::string_view bytes) {
    if (file_ == nullptr) {
        throw FileError(FileError::Reason::Io, "cannot write " + path_.string() + ": closed");
    }
    static constexpr char kLineEnd[] = {'\r', '\n'};
    // An empty view may have a null data(), so the first fwrite is skipped and only the line end
    // is written.
    const bool empty = bytes.empty();
    if ((!empty && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) ||
        std::fwrite(kLineEnd, 1, sizeof kLineEnd, file_) != sizeof kLineEnd) {
        throw FileError(FileError::Reason::Io, describe("cannot write", path_, errno));
    }
}

void TextFileWriter::close() {
    if (file_ == nullptr) {
        return;
    }
    // The member is emptied first, so that even after a throw neither the destructor nor a second
    // close() touches this FILE again.
    std::FILE* file = std::exchange(file_, nullptr);
    const bool flushed = std::fflush(file) == 0;
    // Kept because fclose() may overwrite errno; the file is closed even when the flush failed.
    const int flush_error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!flushed || !closed) {
        throw FileError(FileError::Reason::Io,
                        describe("cannot write", path_, flushed ? errno : flush_error));
    }
}

}  // namespace sormilot
