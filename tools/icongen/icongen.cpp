// Draws the program's icon, the ringed home-row key F of the test screen, at the usual icon
// sizes of a desktop's icon theme, and optionally as one Windows icon file holding them all.
// Usage: icongen OUTPUT_DIR [ICO_FILE]   (writes OUTPUT_DIR/NxN/apps/sormilot.png)

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "png_file.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "typing/keyboard_picture.h"

namespace {

using namespace sormilot;

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The key's cell with a few pixels of the grid around it.
constexpr int kMargin_px = 4;
constexpr TargetKey kIconKey = 4;  // F, the left index finger's home

// Samples per icon pixel along each axis; their mean gives smooth edges at small sizes.
constexpr int kSamples = 8;

std::vector<std::uint32_t> iconPixels(const Framebuffer& picture, int left_px, int top_px,
                                      int side_px, int size) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint32_t sum[3] = {0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const int px = left_px + (x * kSamples + sx) * side_px / (size * kSamples);
                    const int py = top_px + (y * kSamples + sy) * side_px / (size * kSamples);
                    const std::uint32_t rgb = kPaletteRgb[picture.at(px, py)];
                    sum[0] += rgb >> 16;
                    sum[1] += (rgb >> 8) & 0xFF;
                    sum[2] += rgb & 0xFF;
                }
            }
            constexpr std::uint32_t kCount = kSamples * kSamples;
            const std::uint32_t r = (sum[0] + kCount / 2) / kCount;
            const std::uint32_t g = (sum[1] + kCount / 2) / kCount;
            const std::uint32_t b = (sum[2] + kCount / 2) / kCount;
            pixels.push_back(r << 24 | g << 16 | b << 8 | 0xFF);
        }
    }
    return pixels;
}

void appendLittleEndian(std::string& bytes, std::uint32_t value, int byte_count) {
    for (int i = 0; i < byte_count; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// A Windows icon file of PNG images, which every Windows since Vista reads at any size; 256 is
// written as 0 in the directory's one-byte size fields.
std::string icoFile(const std::vector<std::pair<int, std::string>>& pngs) {
    std::string bytes;
    appendLittleEndian(bytes, 0, 2);  // reserved
    appendLittleEndian(bytes, 1, 2);  // an icon, not a cursor
    appendLittleEndian(bytes, static_cast<std::uint32_t>(pngs.size()), 2);
    constexpr std::uint32_t kHeader_bytes = 6;
    constexpr std::uint32_t kEntry_bytes = 16;
    auto offset = static_cast<std::uint32_t>(kHeader_bytes + kEntry_bytes * pngs.size());
    for (const auto& [size, png] : pngs) {
        appendLittleEndian(bytes, static_cast<std::uint32_t>(size % 256), 1);
        appendLittleEndian(bytes, static_cast<std::uint32_t>(size % 256), 1);
        appendLittleEndian(bytes, 0, 2);   // no palette, reserved
        appendLittleEndian(bytes, 1, 2);   // colour planes
        appendLittleEndian(bytes, 32, 2);  // bits per pixel
        appendLittleEndian(bytes, static_cast<std::uint32_t>(png.size()), 4);
        appendLittleEndian(bytes, offset, 4);
        offset += static_cast<std::uint32_t>(png.size());
    }
    for (const auto& entry : pngs) {
        bytes += entry.second;
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: icongen OUTPUT_DIR [ICO_FILE]\n");
        return 2;
    }
    try {
        Screen screen;
        const KeyLabels finnish;
        DrawTestScreen(screen, finnish, kFinnishTexts);
        ShowTarget(screen, kIconKey, finnish);
        const HomeKey& key = homeKey(kIconKey);
        const int left_px = key.cell_left_px - kMargin_px;
        const int top_px = kHomeCellTop_px - kMargin_px;
        const int side_px = key.cell_right_px - key.cell_left_px + 1 + 2 * kMargin_px;
        std::vector<std::pair<int, std::string>> pngs;
        for (const int size : kIconSizes) {
            const std::string name = std::to_string(size) + "x" + std::to_string(size);
            const auto pixels = iconPixels(screen.framebuffer(), left_px, top_px, side_px, size);
            pngs.emplace_back(size, png::rgbaImage(size, size, pixels));
            png::writeFile(std::filesystem::path(argv[1]) / name / "apps" / "sormilot.png",
                           pngs.back().second);
        }
        if (argc == 3) {
            png::writeFile(argv[2], icoFile(pngs));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "icongen: %s\n", error.what());
        return 1;
    }
    return 0;
}
