#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "screen/framebuffer.h"

namespace sormilot::png {

// A PNG of the framebuffer, each pixel made `scale` x `scale`, in the 16 palette colours.
std::string indexedPicture(const Framebuffer& framebuffer, int scale);

// A PNG of straight RGBA pixels (0xRRGGBBAA), row after row.
std::string rgbaImage(int width, int height, std::span<const std::uint32_t> pixels);

// Throws std::runtime_error when the file cannot be written.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace sormilot::png
