#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace sormilot {

// A readable file whose bytes a test gives, handed out in reads of at most `chunk` bytes.
class MemoryFile final : public ReadableFile {
  public:
    explicit MemoryFile(std::string bytes, std::size_t chunk = 4096)
        : bytes_(std::move(bytes)), chunk_(chunk) {}

    std::size_t read(std::span<std::uint8_t> buffer) override {
        const std::size_t count = std::min({buffer.size(), bytes_.size() - at_, chunk_});
        std::memcpy(buffer.data(), bytes_.data() + at_, count);
        at_ += count;
        return count;
    }

  private:
    std::string bytes_;
    std::size_t chunk_;
    std::size_t at_ = 0;
};

inline std::unique_ptr<ReadableFile> memoryFile(std::string bytes, std::size_t chunk = 4096) {
    return std::make_unique<MemoryFile>(std::move(bytes), chunk);
}

}  // namespace sormilot
