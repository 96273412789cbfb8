// Image formats told by their signatures, decoding from memory by the sniffed format, the shared pixel-count
// limit of every decoder, and the BMP, TGA and GIF fixtures against ImageMagick's decoding.
//
// The fixtures in tests/graphics/fixtures and their ImageMagick-decoded references (*.rgba, used when
// convert is absent) are made by tests/graphics/fixtures/make-fixtures.sh.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/BmpDecoder.h"
#include "graphics/GifDecoder.h"
#include "graphics/ImageFileIO.h"
#include "graphics/ImageFormat.h"
#include "graphics/ImageReference.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/TgaDecoder.h"
#include "graphics/VCBitmap.h"
#include "support/TestSupport.h"

namespace {

using imagetest::Bytes;
using imagetest::DecodedRgba;
using imagetest::Fixture;
using imagetest::FixturePath;
using imagetest::Put16;
using imagetest::Put32;

using MemoryDecoder = bool (*)(const uint8_t*, size_t, bool, DecodedImage&);

// Bitmaps here decode with no display, as tools and tests do: the pixels stay.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = GetCurrentDisplay();
        SetCurrentDisplay(nullptr);
    }
    void TearDown() override { SetCurrentDisplay(saved_); }

private:
    ShapeDisplay* saved_ = nullptr;
};

// ---- Fixtures against ImageMagick

struct FixtureCase {
    const char* name;
    int32_t type;
    int32_t hasAlpha;
};

// Test listings show the fixture's name rather than the record's bytes.
void PrintTo(const FixtureCase& c, std::ostream* out) {
    *out << c.name;
}

const char* ReferenceOptions(int32_t type) {
    return type == BitmapTypeTga ? "-auto-orient" : "";
}

class DecoderFixtureTest : public HeadlessTest, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(DecoderFixtureTest, DecodesLikeImageMagick) {
    const FixtureCase& c = GetParam();
    const std::string path = FixturePath(c.name);
    VCBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFile(path, BitmapLoadKeepPixels)) << bitmap.GetLastError();
    EXPECT_EQ(bitmap.GetType(), c.type);
    EXPECT_EQ(bitmap.HasAlpha(), c.hasAlpha);
    ASSERT_NE(bitmap.GetPixels(), nullptr);
    const std::string reference = imagetest::ReferenceRgba(path, ReferenceOptions(c.type));
    ASSERT_EQ(reference.size(), static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight() * 4);
    EXPECT_EQ(imagetest::ToTopDownRgba(bitmap.GetPixels(), bitmap.GetWidth(), bitmap.GetHeight(),
                                       bitmap.BytesPerPixel()),
              reference);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DecoderFixtureTest,
    ::testing::Values(
        FixtureCase{"bmp1.bmp", BitmapTypeBmp, 0}, FixtureCase{"bmp4.bmp", BitmapTypeBmp, 0},
        FixtureCase{"bmp8.bmp", BitmapTypeBmp, 0}, FixtureCase{"bmp24.bmp", BitmapTypeBmp, 0},
        FixtureCase{"bmp32.bmp", BitmapTypeBmp, 1}, FixtureCase{"tga24raw.tga", BitmapTypeTga, 0},
        FixtureCase{"tga32raw_top.tga", BitmapTypeTga, 1}, FixtureCase{"tga24rle.tga", BitmapTypeTga, 0},
        FixtureCase{"tga24rle_top.tga", BitmapTypeTga, 0}, FixtureCase{"tga32rle.tga", BitmapTypeTga, 1},
        FixtureCase{"tga24raw_righttoleft.tga", BitmapTypeTga, 0},
        FixtureCase{"gif_interlaced.gif", BitmapTypeGif, 0},
        FixtureCase{"gif_interlaced5.gif", BitmapTypeGif, 0}, FixtureCase{"gif_plain.gif", BitmapTypeGif, 0},
        FixtureCase{"gif87.gif", BitmapTypeGif, 0}),
    [](const ::testing::TestParamInfo<FixtureCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// ---- Signatures

TEST(ImageFormatTest, SignaturesTellTheFormatWhateverTheName) {
    const struct {
        std::string bytes;
        ImageFormat format;
    } cases[] = {
        {Fixture("base.png"), ImageFormat::Png},
        {Fixture("jpeg_plain.jpg"), ImageFormat::Jpeg},
        {Fixture("webp_lossy.webp"), ImageFormat::Webp},
        {Fixture("gif87.gif"), ImageFormat::Gif},
        {Fixture("gif_plain.gif"), ImageFormat::Gif},
        {Fixture("bmp24.bmp"), ImageFormat::Bmp},
        {Fixture("tga24raw.tga"), ImageFormat::Unknown},  // TGA has no signature
        {"GIF88a", ImageFormat::Unknown},
        {"RIFF\x10\0\0\0WAVE", ImageFormat::Unknown},
        {"RIFF\x10\0\0\0WEB", ImageFormat::Unknown},  // too short for the form type
        {"\x89PNG\r\n\x1a", ImageFormat::Unknown},    // one byte short
        {"B", ImageFormat::Unknown},
        {"", ImageFormat::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SniffImageFormat(Bytes(c.bytes), c.bytes.size()), c.format) << c.bytes.substr(0, 12);
    EXPECT_EQ(SniffImageFormat(nullptr, 10), ImageFormat::Unknown);
}

// ---- Decoding from memory

struct MemoryCase {
    const char* name;
    int32_t hasAlpha;
    int tolerance;  // largest byte difference allowed against ImageMagick
};

void PrintTo(const MemoryCase& c, std::ostream* out) {
    *out << c.name;
}

class DecodeImageBytesTest : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(DecodeImageBytesTest, DecodesLikeImageMagickInBitmapOrder) {
    const MemoryCase& c = GetParam();
    const std::string bytes = Fixture(c.name);
    ASSERT_FALSE(bytes.empty());
    DecodedImage header;
    ASSERT_TRUE(DecodeImageBytes(Bytes(bytes), bytes.size(), true, header)) << header.error;
    EXPECT_EQ(header.pixels, nullptr);
    DecodedImage image;
    ASSERT_TRUE(DecodeImageBytes(Bytes(bytes), bytes.size(), false, image)) << image.error;
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.width, header.width);
    EXPECT_EQ(image.height, header.height);
    EXPECT_EQ(image.hasAlpha, c.hasAlpha);
    EXPECT_LE(imagetest::MaxDifference(DecodedRgba(image), imagetest::ReferenceRgba(FixturePath(c.name))),
              c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DecodeImageBytesTest,
                         ::testing::Values(MemoryCase{"bmp8.bmp", 0, 0}, MemoryCase{"bmp32.bmp", 1, 0},
                                           MemoryCase{"gif_interlaced.gif", 0, 0},
                                           MemoryCase{"gif87.gif", 0, 0}, MemoryCase{"base_alpha.png", 1, 0},
                                           MemoryCase{"png_palette_trns.png", 1, 0},
                                           MemoryCase{"jpeg_progressive.jpg", 0, 2},
                                           MemoryCase{"webp_lossless.webp", 1, 0},
                                           MemoryCase{"webp_lossy.webp", 0, 2}),
                         [](const ::testing::TestParamInfo<MemoryCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(DecodeImageBytesTest, UnknownAndBrokenDataFailWithoutPixels) {
    std::string brokenPng = Fixture("base.png");
    brokenPng.resize(brokenPng.size() / 2);
    const std::string cases[] = {"",
                                 "plain text, not a picture",
                                 Fixture("tga24raw.tga"),
                                 std::string("\xff\xd8\xff\xe0garbage", 11),
                                 brokenPng,
                                 "RIFF\x04\0\0\0WEBPVP8 "};
    for (const std::string& bytes : cases) {
        DecodedImage image;
        EXPECT_FALSE(DecodeImageBytes(Bytes(bytes), bytes.size(), false, image)) << bytes.substr(0, 12);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_FALSE(image.error.empty());
    }
}

// ---- One pixel-count limit for every decoder

// A PNG of the given size: the fixture's header patched, with its checksum made right again so only the
// size is wrong.
std::string PngOfSize(uint32_t width, uint32_t height) {
    std::string png = Fixture("base.png");
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    png.replace(29, 4, imagetest::BigEndianCrc(png.substr(12, 17)));
    return png;
}

// The JPEG fixture with its frame header declaring the given size.
std::string JpegOfSize(uint32_t width, uint32_t height) {
    std::string jpeg = Fixture("jpeg_plain.jpg");
    const size_t frame = jpeg.find("\xff\xc0");
    const char size[4] = {static_cast<char>(height >> 8), static_cast<char>(height & 0xff),
                          static_cast<char>(width >> 8), static_cast<char>(width & 0xff)};
    jpeg.replace(frame + 5, 4, size, 4);
    return jpeg;
}

// A lossless WebP header (RIFF, VP8L chunk, 14-bit sides) and nothing of the image.
std::string WebpOfSize(uint32_t width, uint32_t height) {
    std::string chunk = "VP8L";
    std::string data(1, '\x2f');
    const uint32_t bits = (width - 1) | ((height - 1) << 14);
    for (int i = 0; i < 4; ++i)
        data += static_cast<char>(bits >> (8 * i));
    data += std::string(11, '\0');
    std::string webp = "RIFF";
    std::string body = "WEBP" + chunk;
    imagetest::PutLittleEndian(body, static_cast<uint32_t>(data.size()), 4);
    body += data;
    imagetest::PutLittleEndian(webp, static_cast<uint32_t>(body.size()), 4);
    return webp + body;
}

// A BMP header (24 bits a pixel) of the given size with no pixel data.
std::string BmpOfSize(uint32_t width, uint32_t height) {
    std::string bmp = imagetest::MakeBmp(1, 1);
    Put32(bmp, 18, width);
    Put32(bmp, 22, height);
    return bmp;
}

// A raw 24-bit TGA header of the given size with no pixel data.
std::string TgaOfSize(uint32_t width, uint32_t height) {
    std::string tga(18, '\0');
    tga[2] = 2;
    Put16(tga, 12, width);
    Put16(tga, 14, height);
    tga[16] = 24;
    return tga;
}

// A GIF of a few dozen bytes: header, logical screen, an image descriptor of the given size and a tiny
// LZW stream.
std::string GifOfSize(uint32_t width, uint32_t height) {
    std::string gif("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13);
    gif += ',';
    gif += std::string(4, '\0');
    imagetest::PutLittleEndian(gif, width, 2);
    imagetest::PutLittleEndian(gif, height, 2);
    gif += '\0';  // no local palette, not interlaced
    gif += std::string("\x02\x02\x44\x01\x00;", 6);
    return gif;
}

struct LimitCase {
    const char* format;
    MemoryDecoder decode;
    std::string (*make)(uint32_t width, uint32_t height);
};

bool DecodePngImage(const uint8_t* data, size_t size, bool headerOnly, DecodedImage& image) {
    int32_t channels = 0, rowBytes = 0;
    return ImageFileIO::DecodePng(data, size, image.width, image.height, channels, rowBytes, headerOnly,
                                  image.pixels, true);
}
bool DecodeJpegImage(const uint8_t* data, size_t size, bool headerOnly, DecodedImage& image) {
    int32_t channels = 0, rowBytes = 0, orientation = 0;
    return ImageFileIO::DecodeJpeg(data, size, image.width, image.height, channels, rowBytes, headerOnly,
                                   image.pixels, orientation, true);
}
bool DecodeWebpImage(const uint8_t* data, size_t size, bool headerOnly, DecodedImage& image) {
    int32_t channels = 0, rowBytes = 0;
    return ImageFileIO::DecodeWebp(data, size, image.width, image.height, channels, rowBytes, headerOnly,
                                   image.pixels, true);
}

TEST(ImageSizeLimitTest, EveryDecoderRefusesTooManyPixelsFromTheHeaderAlone) {
    static_assert(ImageSizeAllowed(6000, 4000));  // a 24-megapixel photo
    static_assert(ImageSizeAllowed(8192, 4096));  // exactly the limit
    static_assert(!ImageSizeAllowed(8192, 4097));
    static_assert(!ImageSizeAllowed(16385, 1));
    static_assert(!ImageSizeAllowed(0, 5));
    const LimitCase cases[] = {
        {"BMP", DecodeBmp, BmpOfSize},         {"TGA", DecodeTga, TgaOfSize},
        {"GIF", DecodeGif, GifOfSize},         {"PNG", DecodePngImage, PngOfSize},
        {"JPEG", DecodeJpegImage, JpegOfSize}, {"WebP", DecodeWebpImage, WebpOfSize},
    };
    const struct {
        uint32_t width, height;
        bool allowed;
    } sizes[] = {
        {16384, 16384, false},  // 1 GiB of RGBA from a few dozen bytes
        {16384, 2049, false},   // every side within its own cap, the area just beyond the limit
        {8192, 4097, false},
        {8192, 4096, true},  // exactly the limit: the header reads, nothing is allocated yet
        {6000, 4000, true},
    };
    for (const LimitCase& c : cases) {
        for (const auto& size : sizes) {
            const std::string bytes = c.make(size.width, size.height);
            DecodedImage header;
            const bool read = c.decode(Bytes(bytes), bytes.size(), true, header);
            EXPECT_EQ(read, size.allowed) << c.format << " " << size.width << " x " << size.height;
            if (read) {
                EXPECT_EQ(header.width, static_cast<int32_t>(size.width)) << c.format;
                EXPECT_EQ(header.height, static_cast<int32_t>(size.height)) << c.format;
            }
            if (!size.allowed) {
                // Refused before any pixels: a whole decode fails the same way.
                DecodedImage image;
                EXPECT_FALSE(c.decode(Bytes(bytes), bytes.size(), false, image)) << c.format;
                EXPECT_EQ(image.pixels, nullptr) << c.format;
            }
        }
    }
}

// ---- Every truncation point and garbage

class TruncationTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TruncationTest, EveryCutFailsOrDecodesWithoutHarm) {
    const std::string name = GetParam();
    const std::string whole = Fixture(name);
    ASSERT_FALSE(whole.empty());
    const MemoryDecoder decoder = name.ends_with(".bmp")   ? DecodeBmp
                                  : name.ends_with(".tga") ? DecodeTga
                                                           : DecodeGif;
    for (size_t size = 0; size < whole.size(); ++size) {
        // Each cut is a buffer of its own size, so under the sanitizers any read past the data or the image
        // stops the test here.
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
        DecodedImage image;
        if (!decoder(cut.data(), cut.size(), false, image)) {
            EXPECT_EQ(image.pixels, nullptr) << name << " cut at " << size;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TruncationTest,
                         ::testing::Values("bmp1.bmp", "bmp4.bmp", "bmp8.bmp", "bmp32.bmp", "tga24rle.tga",
                                           "tga32raw_top.tga", "gif_interlaced5.gif", "gif87.gif"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace
