/*
 * Hands out a file's bytes singly from a refilled buffer, with one byte of put-back, until the
 * physical end or a byte 26 ends reading for good.
 */
#include "text/text_file.h"

#include <utility>

namespace sormilot {

namespace {

constexpr std::uint8_t kEndOfFileByte = 26;

}  // namespace

TextFileReader::TextFileReader(std::unique_ptr<ReadableFile> file, std::size_t byte_limit)
    : file_(std::move(file)), byte_limit_(byte_limit) {}

bool TextFileReader::refill() {
    next_ = 0;
    filled_ = file_->read(buffer_);
    return filled_ > 0;
}

std::optional<std::uint8_t> TextFileReader::readByte() {
    if (put_back_) {
        put_back_ = false;
        return last_;
    }
    // Emptied first, so that after the end putBack() has nothing to repeat.
    last_.reset();
    if (ended_) {
        return last_;
    }
    if (next_ == filled_ && !refill()) {
        ended_ = true;
        return last_;
    }
    // Tested only once a further byte is at hand, so a file of exactly the limit still ends
    // normally.
    if (bytes_taken_ == byte_limit_) {
        throw FileError(FileError::Reason::TooLarge, "more than " + std::to_string(byte_limit_) +
                                                         " bytes, more than a list holds");
    }
    ++bytes_taken_;
    const std::uint8_t byte = buffer_[next_++];
    if (byte == kEndOfFileByte) {
        // Everything after the end-of-file mark stays unread.
        ended_ = true;
    } else {
        last_ = byte;
    }
    return last_;
}

void TextFileReader::putBack() {
    put_back_ = last_.has_value();
}

}  // namespace sormilot
