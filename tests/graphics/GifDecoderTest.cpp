// The GIF decoder over bytes in memory: palettes, files without an image, refusals and header-only reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "graphics/GifDecoder.h"
#include "graphics/ImageReference.h"

namespace {

using imagetest::Bytes;
using imagetest::DecodedRgba;
using imagetest::Fixture;
using imagetest::Get32;
using imagetest::Put16;
using imagetest::Put32;

bool DecodeGifBytes(const std::string& bytes, DecodedImage& image, bool headerOnly = false) {
    return DecodeGif(Bytes(bytes), bytes.size(), headerOnly, image);
}

// The GIF87a fixture with its global colour table moved into the image as a local table, and a global
// table of black left in its place.
std::string WithLocalPalette(const std::string& gif) {
    const int flags = static_cast<uint8_t>(gif[10]);
    const size_t tableBytes = (size_t{2} << (flags & 7)) * 3;
    const std::string table = gif.substr(13, tableBytes);
    std::string out = gif;
    out.replace(13, tableBytes, std::string(tableBytes, '\0'));
    const size_t image = 13 + tableBytes;  // a GIF87a file starts with its image
    EXPECT_EQ(out[image], ',');
    out[image + 9] = static_cast<char>(0x80 | (flags & 7));
    out.insert(image + 10, table);
    return out;
}

TEST(GifDecoderTest, LocalPaletteReplacesTheGlobalOne) {
    const std::string original = Fixture("gif87.gif");
    ASSERT_GT(original.size(), 13u + 16 * 3 + 10);
    DecodedImage expected, actual;
    ASSERT_TRUE(DecodeGifBytes(original, expected));
    ASSERT_TRUE(DecodeGifBytes(WithLocalPalette(original), actual));
    EXPECT_EQ(DecodedRgba(actual), DecodedRgba(expected));
}

TEST(GifDecoderTest, FileWithoutAnImageLoadsWithNoPixels) {
    const std::string cases[] = {
        std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13) + "!\xf9\x04\x00\x00\x00\x00" + '\0' + ";",
        std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13),
        // The file ends inside an extension's sub-blocks.
        std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13) + "!\xfe\x10" + "abc",
    };
    for (const std::string& bytes : cases) {
        DecodedImage image;
        EXPECT_TRUE(DecodeGifBytes(bytes, image));
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 0);
    }
}

TEST(GifDecoderTest, RejectsBadHeadersAndHugeImages) {
    DecodedImage image;
    EXPECT_FALSE(DecodeGifBytes("GIF88a\x01\x00\x01\x00\x00\x00\x00", image));
    EXPECT_EQ(image.error, "GIF: invalid header.");
    std::string huge = Fixture("gif87.gif");
    const size_t descriptor = 13 + 16 * 3;
    ASSERT_GT(huge.size(), descriptor + 10);
    ASSERT_EQ(huge[descriptor], ',');
    // A side beyond 16384, and sides within it whose area is beyond the pixel limit (1 GiB of RGBA).
    for (const auto& [width, height] :
         {std::pair<uint32_t, uint32_t>{40000, 10}, {16384, 16384}, {16384, 2049}}) {
        Put16(huge, descriptor + 5, width);
        Put16(huge, descriptor + 7, height);
        for (const bool headerOnly : {true, false}) {
            DecodedImage hugeImage;
            EXPECT_FALSE(DecodeGifBytes(huge, hugeImage, headerOnly)) << width << " x " << height;
            EXPECT_EQ(hugeImage.error, "Image size out of range.");
            EXPECT_EQ(hugeImage.pixels, nullptr);
        }
    }
}

TEST(GifDecoderTest, HeaderOnlyGivesTheFirstImageSize) {
    DecodedImage image;
    ASSERT_TRUE(DecodeGifBytes(Fixture("gif_interlaced.gif"), image, true));
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 23);
    EXPECT_EQ(image.pixels, nullptr);
}

}  // namespace
