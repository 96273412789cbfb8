// The TGA decoder over bytes in memory: ID fields, colour maps, refusals and run-length packets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/ImageReference.h"
#include "graphics/TgaDecoder.h"

namespace {

using imagetest::Bytes;
using imagetest::DecodedRgba;
using imagetest::Fixture;
using imagetest::Get32;
using imagetest::Put16;
using imagetest::Put32;

// Hands the decoder the string's own length, so zero bytes inside a header count as data. With
// headerOnly left false the pixels are decoded too.
bool Decode(const std::string& bytes, DecodedImage& image, bool headerOnly = false) {
    return DecodeTga(Bytes(bytes), bytes.size(), headerOnly, image);
}

TEST(TgaDecoderTest, SkipsTheIdFieldAndAnUnusedColourMap) {
    const std::string original = Fixture("tga24raw.tga");
    ASSERT_GT(original.size(), 18u);
    std::string withId = original;
    // Byte 0 gives the length of the ID field, which sits right after the 18-byte header. The
    // count and the five inserted bytes must agree, or the decoder would start reading pixels at
    // the wrong offset.
    withId[0] = 5;
    withId.insert(18, "abcde");
    std::string withMap = original;
    withMap[1] = 1;        // a colour map is present
    Put16(withMap, 5, 2);  // two entries
    withMap[7] = 24;       // of 24 bits
    // Two entries of 24 bits take 2 * 3 = 6 bytes. The image type stays true-colour, so these
    // bytes have to be stepped over and not used; read as pixels they would shift the whole
    // picture.
    withMap.insert(18, std::string(6, '\x77'));
    DecodedImage expected, idImage, mapImage;
    ASSERT_TRUE(Decode(original, expected));
    ASSERT_TRUE(Decode(withId, idImage));
    ASSERT_TRUE(Decode(withMap, mapImage));
    EXPECT_EQ(DecodedRgba(idImage), DecodedRgba(expected));
    EXPECT_EQ(DecodedRgba(mapImage), DecodedRgba(expected));
}

TEST(TgaDecoderTest, RejectsWhatItCannotDecode) {
    // Each case patches header bytes as pairs of offset and value: 2 is the image type, 16 the
    // bits per pixel, 12 and 13 the width with its low byte first.
    const struct {
        const char* label;
        std::vector<std::pair<size_t, uint8_t>> patches;
        const char* error;
    } cases[] = {
        {"colour-mapped image", {{2, 1}}, "TGA: unsupported compression method."},
        {"grey image", {{2, 3}}, "TGA: unsupported compression method."},
        {"16 bits a pixel", {{16, 16}}, "only support 24-bit RGB or 32-bit RGBA TGA file."},
        {"zero width", {{12, 0}, {13, 0}}, "Image size out of range."},
        {"width 65535", {{12, 0xff}, {13, 0xff}}, "Image size out of range."},
    };
    for (const auto& c : cases) {
        // A new copy for each case keeps one case's patches out of the next.
        std::string bytes = Fixture("tga24raw.tga");
        ASSERT_GT(bytes.size(), 18u);
        for (const auto& [offset, value] : c.patches)
            bytes[offset] = static_cast<char>(value);
        DecodedImage image;
        EXPECT_FALSE(Decode(bytes, image)) << c.label;
        // The message is compared as a whole, so rewording it in the decoder means changing this
        // table as well.
        EXPECT_EQ(image.error, c.error) << c.label;
    }
}

TEST(TgaDecoderTest, RunLengthPacketsStopAtTheImageEnd) {
    // A 2 x 2 image followed by one run packet of 128 pixels and a raw packet of 128 pixels.
    std::string bytes(18, '\0');
    bytes[2] = 10;
    Put16(bytes, 12, 2);
    Put16(bytes, 14, 2);
    bytes[16] = 24;
    // In 0xff the top bit marks a run and the low seven bits hold 127, meaning 127 + 1 = 128
    // pixels of the one colour that follows. Only four fit the image.
    bytes += "\xff\x01\x02\x03";
    // With the top bit clear, 0x7f announces 128 raw pixels, and the next line supplies their 384
    // bytes.
    bytes += '\x7f';
    bytes += std::string(128 * 3, '\x09');
    DecodedImage image;
    ASSERT_TRUE(Decode(bytes, image));
    for (int i = 0; i < 4; ++i) {
        // The file's 1, 2, 3 come out as 3, 2, 1. A 9 here would mean the raw packet had
        // overwritten pixels of a finished image.
        EXPECT_EQ(image.pixels[i * 3], 3);  // blue, green, red in the file
        EXPECT_EQ(image.pixels[i * 3 + 2], 1);
    }
}

}  // namespace
