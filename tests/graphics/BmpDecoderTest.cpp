// The BMP decoder over bytes in memory: row orders, data offsets, bit depths, refusals and short files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/BmpDecoder.h"
#include "graphics/ImageReference.h"

namespace {

using imagetest::Bytes;
using imagetest::DecodedRgba;
using imagetest::Fixture;
using imagetest::Get32;
using imagetest::Put16;
using imagetest::Put32;

// Decodes the whole image unless headerOnly is passed; a refusal shows as false with its text in
// image.error.
bool Decode(const std::string& bytes, DecodedImage& image, bool headerOnly = false) {
    return DecodeBmp(Bytes(bytes), bytes.size(), headerOnly, image);
}

TEST(BmpDecoderTest, TopDownRowsGiveTheSameImageAsBottomUp) {
    const std::string original = Fixture("bmp24.bmp");
    ASSERT_GT(original.size(), 54u);
    // Bytes 10 to 13 of the file header give the offset of the pixel data, which is where the row
    // copies below begin.
    const uint32_t dataStart = Get32(original, 10);
    const int32_t width = 13, height = 7;
    // File rows are padded to 4 bytes: 13 * 24 = 312 bits, (312 + 31) / 32 = 10 words, so 40 bytes
    // for 39 bytes of pixels.
    const size_t rowBytes = (width * 24 + 31) / 32 * 4;
    std::string topDown = original;
    // A negative height, here -7, marks the rows as stored top first.
    Put32(topDown, 22, static_cast<uint32_t>(-height));
    // Row r takes row 6 - r from the untouched original; copying within topDown would read rows
    // that were already overwritten.
    for (int32_t r = 0; r < height; ++r)
        topDown.replace(dataStart + r * rowBytes, rowBytes, original, dataStart + (height - 1 - r) * rowBytes,
                        rowBytes);
    DecodedImage bottomUpImage, topDownImage;
    ASSERT_TRUE(Decode(original, bottomUpImage));
    ASSERT_TRUE(Decode(topDown, topDownImage));
    EXPECT_EQ(topDownImage.height, height);
    EXPECT_EQ(DecodedRgba(topDownImage), DecodedRgba(bottomUpImage));
}

TEST(BmpDecoderTest, PixelsStartAtTheFileHeadersDataOffset) {
    // Writers may leave a gap between the palette and the pixels; the offset in the file header says where.
    const std::string original = Fixture("bmp8.bmp");
    ASSERT_GT(original.size(), 54u);
    const uint32_t dataStart = Get32(original, 10);
    std::string gapped = original;
    // The filler is nonzero, so reading it as pixels would change the decoded image.
    gapped.insert(dataStart, std::string(20, '\x55'));
    Put32(gapped, 10, dataStart + 20);
    DecodedImage expected, actual;
    ASSERT_TRUE(Decode(original, expected));
    ASSERT_TRUE(Decode(gapped, actual));
    EXPECT_EQ(DecodedRgba(actual), DecodedRgba(expected));
}

TEST(BmpDecoderTest, OneBitRowsWriteOnlyTheImageWidth) {
    // 10 pixels from 2 bytes of bits: the 6 padding bits of the second byte are not pixels.
    DecodedImage image;
    ASSERT_TRUE(Decode(Fixture("bmp1.bmp"), image));
    EXPECT_EQ(image.width, 10);
    EXPECT_EQ(image.height, 5);
    EXPECT_EQ(image.hasAlpha, 0);
}

// One damaged header: the patch is applied to a fresh copy of a file that decodes, so the patched
// field alone causes the refusal.
struct BmpHeaderCase {
    const char* label;
    size_t offset;  // where the patch goes; SIZE_MAX: cut the file to `value` bytes
    int width;      // 2 or 4 bytes
    uint32_t value;
    const char* error;
};

TEST(BmpDecoderTest, RejectsWhatItCannotDecode) {
    // The offsets name header fields: 14 info header size, 18 width, 22 height, 28 bits a pixel,
    // 30 compression. The most negative height needs its own case because negating it does not fit
    // in 32 bits.
    const BmpHeaderCase cases[] = {
        {"not BM", 0, 2, 0x4142, "Not a BMP format."},
        {"info header size 20", 14, 4, 20, "Unsupport BMP info header."},
        {"run-length compression", 30, 4, 1, "Compressed file format is not supported yet."},
        {"16 bits a pixel", 28, 2, 16, "Only support 32 or 24-bit bitmap."},
        {"0 bits a pixel", 28, 2, 0, "Only support 32 or 24-bit bitmap."},
        {"3 bits a pixel", 28, 2, 3, "Only support 32 or 24-bit bitmap."},
        {"width beyond the cap", 18, 4, 16385, "Image size out of range."},
        {"height beyond the cap", 22, 4, 0x7fffffff, "Image size out of range."},
        {"most negative height", 22, 4, 0x80000000, "Image size out of range."},
        {"zero width", 18, 4, 0, "Image size out of range."},
        {"negative width", 18, 4, 0xfffffff0, "Image size out of range."},
        {"cut inside the file header", SIZE_MAX, 0, 10, "Not a BMP format."},
        {"cut inside the info header", SIZE_MAX, 0, 30, "Not a BMP format."},
    };
    const std::string original = Fixture("bmp24.bmp");
    // With more than 54 bytes present, every patch stays inside the string; the furthest one ends
    // at byte 34.
    ASSERT_GT(original.size(), 54u);
    for (const BmpHeaderCase& c : cases) {
        std::string bytes = original;
        if (c.offset == SIZE_MAX)
            bytes.resize(c.value);
        else if (c.width == 2)
            Put16(bytes, c.offset, c.value);
        else
            Put32(bytes, c.offset, c.value);
        // A new image for each case keeps an error left by the previous one from satisfying the
        // checks.
        DecodedImage image;
        EXPECT_FALSE(Decode(bytes, image)) << c.label;
        EXPECT_EQ(image.error, c.error) << c.label;
        EXPECT_EQ(image.pixels, nullptr) << c.label;
    }
}

TEST(BmpDecoderTest, ShortFileKeepsTheRowsReadAndZeroesTheRest) {
    const std::string original = Fixture("bmp24.bmp");
    ASSERT_GT(original.size(), 54u);
    const uint32_t dataStart = Get32(original, 10);
    const size_t rowBytes = (13 * 24 + 31) / 32 * 4;
    // Three whole rows and part of the fourth.
    const std::string cut = original.substr(0, dataStart + rowBytes * 3 + 10);
    DecodedImage full, partial;
    ASSERT_TRUE(Decode(original, full));
    ASSERT_TRUE(Decode(cut, partial));
    // Rows in memory carry no padding: 39 bytes here against 40 in the file.
    const size_t memoryRow = 13 * 3;
    // The first rows of the file are also the first rows in memory, so what arrived before the cut
    // sits at the start of the buffer.
    EXPECT_EQ(std::memcmp(partial.pixels.get(), full.pixels.get(), memoryRow * 3), 0);
    // The part of the fourth row that arrived: 10 bytes hold 3 whole pixels.
    EXPECT_EQ(std::memcmp(partial.pixels.get() + memoryRow * 3, full.pixels.get() + memoryRow * 3, 9), 0);
    // 273 bytes in all, less 117 for three rows and 9 for three pixels, leaves 147. The tenth byte
    // that arrived belongs to an incomplete pixel, which must read as zero too.
    const std::vector<uint8_t> zeros(memoryRow * 7 - memoryRow * 3 - 9, 0);
    EXPECT_EQ(std::memcmp(partial.pixels.get() + memoryRow * 3 + 9, zeros.data(), zeros.size()), 0);
}

}  // namespace
