#include "backends/sdl/sdl_window.h"

#include <gtest/gtest.h>

namespace sormilot {
namespace {

TEST(PictureArea, TakesTheLargestWholeScaleCentred) {
    struct Case {
        int width_px, height_px;
        PictureArea expected;
    };
    const Case cases[] = {
        {640, 480, {1, 0, 0}},
        {1280, 960, {2, 0, 0}},
        {1920, 1080, {2, 320, 60}},
        {1366, 768, {1, 363, 144}},
        {3840, 2160, {4, 640, 120}},
        {1279, 959, {1, 319, 239}},
        // A window smaller than the picture keeps scale 1 and crops it evenly.
        {600, 400, {1, -20, -40}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pictureArea(c.width_px, c.height_px), c.expected)
            << c.width_px << "x" << c.height_px;
    }
}

}  // namespace
}  // namespace sormilot
