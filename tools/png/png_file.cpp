/*
 * Builds PNG images in memory and writes bytes to disk. Both picture functions lay out rows that
 * each begin with a filter byte, then pass them to one assembler, which adds the signature,
 * header, optional palette, compressed data and end chunk in that order. Indexed pictures take
 * their colours from the screen palette, while RGBA images carry them in each pixel. Errors from
 * zlib or the file are thrown as exceptions.
 */
#include "png_file.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>
#include <vector>

#include "screen/palette.h"

namespace sormilot::png {

namespace {

// PNG stores numbers with the high byte first: 640 is 0x280 and comes out as 00 00 02 80.
void appendBig32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// The length counts the data alone, but the checksum covers the type as well, hence the joined
// string. Four bytes are read from type, so it must have at least that many.
void appendChunk(std::string& out, const char* type, const std::string& data) {
    appendBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    const auto* bytes = reinterpret_cast<const Bytef*>(typed.data());
    appendBig32(out, static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(typed.size()))));
}

// Rows that already begin with their filter byte (0, none), compressed at the best level so
// that the same picture always gives the same bytes.
std::string compressed(const std::vector<std::uint8_t>& rows) {
    // compressBound gives the worst case; compress2 then replaces size with the real length, to
    // which the string is cut.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, rows.data(),
                  static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("zlib could not compress the image");
    }
    out.resize(size);
    return out;
}

std::string png(int width, int height, std::uint8_t bit_depth, std::uint8_t colour_type,
                const std::string& palette, const std::vector<std::uint8_t>& rows) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBig32(header, static_cast<std::uint32_t>(width));
    appendBig32(header, static_cast<std::uint32_t>(height));
    // The three zeros are deflate compression, the standard filter method and no interlacing.
    header += {static_cast<char>(bit_depth), static_cast<char>(colour_type), 0, 0, 0};
    appendChunk(out, "IHDR", header);
    if (!palette.empty()) {
        appendChunk(out, "PLTE", palette);
    }
    appendChunk(out, "IDAT", compressed(rows));
    appendChunk(out, "IEND", "");
    return out;
}

}  // namespace

std::string indexedPicture(const Framebuffer& framebuffer, int scale) {
    const int width = kScreenWidth_px * scale;
    const int height = kScreenHeight_px * scale;
    std::string palette;
    for (const std::uint32_t rgb : kPaletteRgb) {
        palette += {static_cast<char>(rgb >> 16), static_cast<char>((rgb >> 8) & 0xFF),
                    static_cast<char>(rgb & 0xFF)};
    }
    // Four bits a pixel, two pixels a byte, the left one in the high half.
    const int row_bytes = (width + 1) / 2;
    std::vector<std::uint8_t> rows;
    rows.reserve(static_cast<std::size_t>(row_bytes + 1) * height);
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);
        for (int x = 0; x < width; x += 2) {
            const int high = framebuffer.at(x / scale, y / scale);
            // At an odd width the last byte has no right-hand pixel, so its low half is filled
            // with 0. Dividing by scale repeats pixels: at scale 2, x = 0 and 1 both read column
            // 0.
            const int low = x + 1 < width ? framebuffer.at((x + 1) / scale, y / scale) : 0;
            // Palette indexes must stay below 16, or the low one would spill into its neighbour.
            rows.push_back(static_cast<std::uint8_t>(high << 4 | low));
        }
    }
    // Depth 4 with colour type 3 means palette indexes of four bits.
    return png(width, height, 4, 3, palette, rows);
}

std::string rgbaImage(int width, int height, std::span<const std::uint32_t> pixels) {
    std::vector<std::uint8_t> rows;
    rows.reserve(static_cast<std::size_t>(width * 4 + 1) * height);
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);
        for (int x = 0; x < width; ++x) {
            // Pixels are packed as 0xRRGGBBAA, row by row, and the span must hold at least width *
            // height of them.
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
            for (int shift = 24; shift >= 0; shift -= 8) {
                rows.push_back(static_cast<std::uint8_t>((pixel >> shift) & 0xFF));
            }
        }
    }
    // Colour type 6 is RGBA at 8 bits a channel; the empty palette leaves PLTE out.
    return png(width, height, 8, 6, "", rows);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing first flushes the buffer, so the check below also catches errors that appear only
    // then.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace sormilot::png
