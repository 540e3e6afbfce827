/*
 * Turns the raw RGB pixels of a captured window back into the game's palette picture, and that
 * picture into text for failure messages. pictureIn works out the scale and margins, samples one
 * window pixel for each picture pixel and maps its colour through paletteIndexOf. A Screenshot
 * holds such a picture and reads it through a TextGrid; describe passes each row through utf8,
 * since the grid's text is code page 437.
 */
#include "screen_capture.h"

#include <array>
#include <cstdio>
#include <limits>
#include <utility>

#include "screen/palette.h"
#include "text/cp437_text.h"

namespace sormilot::e2e {

int paletteIndexOf(std::uint32_t rgb) {
    int best = 0;
    long best_distance = std::numeric_limits<long>::max();
    for (int index = 0; index < kColourCount; ++index) {
        long distance = 0;
        for (int shift : {0, 8, 16}) {
            const long delta = static_cast<long>((rgb >> shift) & 0xFF) -
                               static_cast<long>((kPaletteRgb[index] >> shift) & 0xFF);
            distance += delta * delta;
        }
        // Strictly less, so the lower index wins a tie.
        if (distance < best_distance) {
            best = index;
            best_distance = distance;
        }
    }
    return best;
}

std::unique_ptr<Framebuffer> pictureIn(const RgbImage& image, std::string& why_not) {
    // Whole scales only: 1920 x 1080 gives min(3, 2) = 2, hence margins of 320 and 60 below. A
    // window one pixel short of 640 x 480 in either direction gives 0.
    const int scale = std::min(image.width / kScreenWidth_px, image.height / kScreenHeight_px);
    if (scale < 1) {
        why_not = "the window is " + std::to_string(image.width) + "x" +
                  std::to_string(image.height) + ", smaller than the picture";
        return nullptr;
    }
    const int left_px = (image.width - scale * kScreenWidth_px) / 2;
    const int top_px = (image.height - scale * kScreenHeight_px) / 2;
    // Sampling each scaled pixel in its middle forgives a renderer that centres one pixel off.
    const int middle_px = scale / 2;
    auto picture = std::make_unique<Framebuffer>();
    // A run of one colour reuses the last index instead of searching the palette again. The
    // starting pair has to agree: palette entry 0 with index 0.
    std::uint32_t last_rgb = kPaletteRgb[0];
    int last_index = 0;
    for (int y = 0; y < kScreenHeight_px; ++y) {
        for (int x = 0; x < kScreenWidth_px; ++x) {
            const std::uint32_t rgb =
                image.at(left_px + x * scale + middle_px, top_px + y * scale + middle_px);
            if (rgb != last_rgb) {
                last_rgb = rgb;
                last_index = paletteIndexOf(rgb);
            }
            picture->set(x, y, static_cast<std::uint8_t>(last_index));
        }
    }
    return picture;
}

std::string Screenshot::describe() const {
    std::string out;
    const TextGrid grid(*pixels_);
    for (int row = 1; row <= kTextRows; ++row) {
        const std::string line = grid.line(row);
        if (line.empty()) {
            continue;
        }
        char label[16];
        std::snprintf(label, sizeof label, "row %2d |", row);
        out += label + utf8(line) + "\n       |";
        for (int col = 1; col <= static_cast<int>(line.size()); ++col) {
            const int colour = grid.colour(row, col);
            // The colour picks one of 16 hex digits, so it must lie in 0 to 15.
            out.push_back(line[col - 1] == ' ' && colour == 0 ? ' ' : "0123456789abcdef"[colour]);
        }
        out += "\n";
    }
    return out.empty() ? "(the screen is blank)\n"
                       : "each row's text, with its cells' colours in hex below it:\n" + out;
}

std::string utf8(std::string_view cp437_text) {
    std::string out;
    for (const char byte : cp437_text) {
        // Where char is signed, a code such as 0x99 (Ö) would be negative and pass for a control
        // code below.
        const auto code = static_cast<std::uint8_t>(byte);
        if (code < 0x20 || code == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            out += escaped;
        } else {
            out += utf8FromCp437(std::string_view(&byte, 1));
        }
    }
    return out;
}

}  // namespace sormilot::e2e
