/*
 * Checks the conversion from window to picture on images built in memory, without a game window.
 * scaledWindow paints a known pattern at a chosen scale and pictureIn has to read it back; the
 * other tests cover the refusal of a small window and the nearest-colour search on its own.
 */
#include "screen_capture.h"

#include <gtest/gtest.h>

#include "screen/palette.h"

namespace sormilot::e2e {
namespace {

// A window of the given size showing the picture scaled by `scale`, centred, black around it,
// where the pixel at (x, y) of the picture has colour (x + 2y) mod 16.
RgbImage scaledWindow(int width, int height, int scale) {
    RgbImage image{width, height, std::vector<std::uint32_t>(width * height, 0)};
    const int left_px = (width - scale * kScreenWidth_px) / 2;
    const int top_px = (height - scale * kScreenHeight_px) / 2;
    for (int y = 0; y < kScreenHeight_px * scale; ++y) {
        for (int x = 0; x < kScreenWidth_px * scale; ++x) {
            // Dividing by the scale gives each picture pixel a block of scale x scale. A step
            // right changes the colour by 1 and a step down by 2, so a reading one pixel off
            // either way shows.
            const int colour = (x / scale + 2 * (y / scale)) % kColourCount;
            image.pixels[(top_px + y) * width + left_px + x] = kPaletteRgb[colour];
        }
    }
    return image;
}

TEST(ScreenCapture, ReadsThePictureBackFromAnyWholeScaleAndCentring) {
    struct Case {
        int width, height, scale;
    };
    // The left and top margins come to 0 and 0, 0 and 32, 320 and 60, 40 and 30.
    for (const Case& window :
         {Case{640, 480, 1}, Case{1280, 1024, 2}, Case{1920, 1080, 2}, Case{2000, 1500, 3}}) {
        std::string why_not;
        const auto picture =
            pictureIn(scaledWindow(window.width, window.height, window.scale), why_not);
        ASSERT_NE(picture, nullptr) << why_not;
        int wrong = 0;
        for (int y = 0; y < kScreenHeight_px; ++y) {
            for (int x = 0; x < kScreenWidth_px; ++x) {
                wrong += picture->at(x, y) != (x + 2 * y) % kColourCount;
            }
        }
        EXPECT_EQ(wrong, 0) << window.width << "x" << window.height;
    }
}

TEST(ScreenCapture, RefusesAWindowSmallerThanThePicture) {
    std::string why_not;
    // One missing column is enough: 639 / 640 is 0 in whole numbers.
    RgbImage small{639, 480, std::vector<std::uint32_t>(639 * 480, 0)};
    EXPECT_EQ(pictureIn(small, why_not), nullptr);
    EXPECT_NE(why_not.find("639x480"), std::string::npos) << why_not;
}

TEST(ScreenCapture, NearColoursMapToTheirPaletteIndex) {
    EXPECT_EQ(paletteIndexOf(0xFFFF55), 14);
    // One off in each channel, a squared distance of 3 from 0xFFFF55.
    EXPECT_EQ(paletteIndexOf(0xFEFE56), 14);
    EXPECT_EQ(paletteIndexOf(0x0000AB), 1);
    EXPECT_EQ(paletteIndexOf(0x000000), 0);
}

}  // namespace
}  // namespace sormilot::e2e
