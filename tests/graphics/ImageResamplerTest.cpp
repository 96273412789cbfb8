// Tests of the area-averaging resampler on small cases worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/ImageResampler.h"

namespace {

// Runs one resize and hands back the whole destination image, so a test can compare every byte at
// once. Source and result are tightly packed rows of interleaved channels, top-left pixel first,
// with no padding at row ends.
std::vector<uint8_t> Resample(int32_t sourceWidth, int32_t sourceHeight, int32_t bytesPerPixel,
                              const std::vector<uint8_t>& source, int32_t width, int32_t height) {
    // The 0xee (238) filler is a value no test here expects, so a byte the resampler skips shows
    // up as a mismatch.
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * bytesPerPixel, 0xee);
    // A refused call doesn't stop the test: the filler is returned, and the caller's own
    // comparison then fails as well.
    EXPECT_TRUE(
        ImageResampler(sourceWidth, sourceHeight, bytesPerPixel, source.data(), width, height, out.data()));
    return out;
}

TEST(ImageResamplerTest, HalvingTruncatesTheMeanOfEachBlock) {
    // Blocks {1, 2, 3, 5} = 11 / 4 = 2.75 -> 2; {0, 0, 0, 3} -> 0; {255 x 4} -> 255; {10, 20, 30, 41} -> 25.
    const std::vector<uint8_t> source = {
        1,   2,   0,  0,   //
        3,   5,   0,  3,   //
        255, 255, 10, 20,  //
        255, 255, 30, 41,  //
    };
    // The first two blocks tell truncation from rounding: 2.75 and 0.75 would round to 3 and 1.
    EXPECT_EQ(Resample(4, 4, 1, source, 2, 2), (std::vector<uint8_t>{2, 0, 255, 25}));
}

TEST(ImageResamplerTest, HalvingKeepsChannelsApart) {
    std::vector<uint8_t> source(4 * 4 * 4);
    // Steps by whole pixels of four bytes. Three channels are constant but different, so any
    // mixing between neighbouring channels would change them.
    for (size_t i = 0; i < source.size(); i += 4) {
        source[i] = 10;
        source[i + 1] = 20;
        source[i + 2] = static_cast<uint8_t>(i);  // 0, 4, 8, ... 60 across the image
        source[i + 3] = 255;
    }
    const std::vector<uint8_t> out = Resample(4, 4, 4, source, 2, 2);
    // Top-left block: pixels 0, 1, 4, 5 -> third channel (0 + 4 + 16 + 20) / 4 = 10.
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 20);
    EXPECT_EQ(out[2], 10);
    EXPECT_EQ(out[3], 255);
}

TEST(ImageResamplerTest, ThreeToTwoWeighsTheOneAndAHalfWindow) {
    // Each destination pixel covers 1.5 x 1.5 source pixels: weights 1, 0.5 and 0.25, divided by 2.25.
    const std::vector<uint8_t> source = {
        10, 20, 30,  //
        40, 50, 60,  //
        70, 80, 90,  //
    };
    // (10 + 20/2 + 40/2 + 50/4) / 2.25 = 23.3; (20/2 + 30 + 50/4 + 60/2) / 2.25 = 36.7;
    // (40/2 + 50/4 + 70 + 80/2) / 2.25 = 63.3; (50/4 + 60/2 + 80/2 + 90) / 2.25 = 76.7.
    EXPECT_EQ(Resample(3, 3, 1, source, 2, 2), (std::vector<uint8_t>{23, 36, 63, 76}));
}

TEST(ImageResamplerTest, UpscalingSplitsPixelsByCoverage) {
    // 2 x 2 to 3 x 3: the middle column and row straddle two source pixels equally.
    const std::vector<uint8_t> source = {
        0, 100,    //
        100, 200,  //
    };
    // Each destination pixel spans 2/3 of a source pixel per axis; the middle one takes 1/3 from
    // each side, so the centre is (0 + 100 + 100 + 200) / 4 = 100.
    EXPECT_EQ(Resample(2, 2, 1, source, 3, 3),
              (std::vector<uint8_t>{0, 50, 100, 50, 100, 150, 100, 150, 200}));
    // Whole multiples repeat the pixels.
    EXPECT_EQ(Resample(2, 1, 1, {7, 9}, 4, 2), (std::vector<uint8_t>{7, 7, 9, 9, 7, 7, 9, 9}));
}

TEST(ImageResamplerTest, UniformAreasKeepTheirValue) {
    // Ratios that are not exact in binary must not let rounding pull a flat colour one level down.
    const struct {
        int32_t sourceWidth, sourceHeight, width, height;
    } cases[] = {{7, 5, 3, 2}, {10, 10, 3, 7}, {3, 3, 10, 10}, {1, 1, 5, 3}, {100, 1, 3, 1}, {13, 11, 13, 3}};
    for (const auto& c : cases) {
        for (uint8_t value : {uint8_t{1}, uint8_t{128}, uint8_t{255}}) {
            // Three-byte pixels give row lengths such as 7 x 3 = 21 bytes, so rows can't be
            // assumed to start on four-byte boundaries.
            const std::vector<uint8_t> source(static_cast<size_t>(c.sourceWidth) * c.sourceHeight * 3, value);
            const std::vector<uint8_t> out =
                Resample(c.sourceWidth, c.sourceHeight, 3, source, c.width, c.height);
            EXPECT_EQ(out, std::vector<uint8_t>(out.size(), value))
                << c.sourceWidth << "x" << c.sourceHeight << " to " << c.width << "x" << c.height << " of "
                << int{value};
        }
    }
}

TEST(ImageResamplerTest, RefusesBadArgumentsWithoutWriting) {
    const std::vector<uint8_t> source(16, 1);
    std::vector<uint8_t> out(16, 0xee);
    EXPECT_FALSE(ImageResampler(4, 4, 0, source.data(), 2, 2, out.data()));
    // Five bytes per pixel would need 80 source bytes, but only 16 exist, so the refusal must come
    // before any pixel is read.
    EXPECT_FALSE(ImageResampler(4, 4, 5, source.data(), 2, 2, out.data()));
    EXPECT_FALSE(ImageResampler(0, 4, 1, source.data(), 2, 2, out.data()));
    EXPECT_FALSE(ImageResampler(4, 4, 1, source.data(), 2, -1, out.data()));
    EXPECT_FALSE(ImageResampler(4, 4, 1, nullptr, 2, 2, out.data()));
    // One check covers all the calls above, since a pixel copied from the source would leave a 1
    // here.
    EXPECT_EQ(out, std::vector<uint8_t>(16, 0xee));
}

}  // namespace
