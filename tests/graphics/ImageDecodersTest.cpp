// Tests of the BMP, TGA and GIF decoders and the GIF LZW decoder, against ImageMagick's decoding.
//
// The fixtures in tests/graphics/fixtures and their ImageMagick-decoded references (*.rgba, used when
// convert is absent) are made by tests/graphics/fixtures/make-fixtures.sh.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ImageReference.h"
#include "graphics/GifLzwDecoder.h"
#include "graphics/ImageDecoders.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/VCBitmap.h"
#include "support/TestSupport.h"

namespace {

using imagetest::FixturePath;

// An open standard-I/O stream over bytes in memory (the default file system reads it like a file).
class MemoryFile {
public:
    // fmemopen may refuse a length of zero, so empty input gets an empty temporary file instead,
    // which reports end of file on the first read.
    explicit MemoryFile(const std::string& bytes) : bytes_(bytes) {
        file_ = bytes_.empty() ? std::tmpfile() : fmemopen(bytes_.data(), bytes_.size(), "rb");
    }
    // The stream is closed before bytes_ is destroyed, since members go after the destructor body.
    // The null check covers a failed open, as fclose must not be given null.
    ~MemoryFile() {
        if (file_ != nullptr)
            std::fclose(file_);
    }
    // The stream is lent: it stays owned by this object, and a decoder must neither close it nor
    // keep it. Null means that opening failed.
    FileHandle* Get() const { return file_; }

private:
    // The open stream reads straight from this copy, so it must not be changed or resized while
    // file_ is open.
    std::string bytes_;
    FileHandle* file_ = nullptr;
};

using FileDecoder = bool (*)(FileHandle*, bool, DecodedImage&);

// A stream that failed to open also gives false, so the refusal tests compare image.error as well
// as the result.
bool DecodeBytes(FileDecoder decoder, const std::string& bytes, DecodedImage& image,
                 bool headerOnly = false) {
    MemoryFile file(bytes);
    return file.Get() != nullptr && decoder(file.Get(), headerOnly, image);
}

// Tests that patch the returned bytes assert the size first, because the Put and Get helpers do no
// bounds checks.
std::string Fixture(const std::string& name) {
    return testsupport::ReadFileBytes(FixturePath(name));
}

// Low byte first, as BMP, TGA and GIF store numbers: 40000 is 0x9c40 and becomes 40 9c. Bits above
// the sixteenth are dropped, and both bytes must already exist.
void Put16(std::string& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xff);
}

// The low half goes first, which keeps all four bytes in little-endian order.
void Put32(std::string& bytes, size_t at, uint32_t value) {
    Put16(bytes, at, value & 0xffff);
    Put16(bytes, at + 2, value >> 16);
}

// Starts at the highest address, which holds the most significant byte. The cast to uint8_t stops
// a char of 0x80 or more from being sign-extended over the bytes already gathered.
uint32_t Get32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Bringing images to one row order and four channels lets them be compared even when their buffers
// are laid out differently.
std::string DecodedRgba(const DecodedImage& image) {
    return imagetest::ToTopDownRgba(image.pixels.get(), image.width, image.height, image.hasAlpha ? 4 : 3);
}

// Bitmaps here decode with no display, as tools and tests do: the pixels stay.
class HeadlessTest : public ::testing::Test {
protected:
    // The current display is global state, so it is saved here and put back in TearDown; otherwise
    // later tests in the same process would run without one.
    void SetUp() override {
        saved_ = GetCurrentDisplay();
        SetCurrentDisplay(nullptr);
    }
    void TearDown() override { SetCurrentDisplay(saved_); }

private:
    // Borrowed, never deleted here; null when no display was current.
    ShapeDisplay* saved_ = nullptr;
};

// ---- Fixtures against ImageMagick

struct FixtureCase {
    // A file name within the fixture directory, also used to build the test's name.
    const char* name;
    // Expected from GetType after loading, and also what selects the ImageMagick options.
    int32_t type;
    int32_t hasAlpha;
};

// Test listings show the fixture's name rather than the record's bytes.
void PrintTo(const FixtureCase& c, std::ostream* out) { *out << c.name; }

// A TGA header can place the first pixel in any corner. The option makes ImageMagick apply that
// orientation, so the reference is upright like the decoded image.
const char* ReferenceOptions(int32_t type) {
    return type == BitmapTypeTga ? "-auto-orient" : "";
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from HeadlessTest.
class DecoderFixtureTest : public HeadlessTest, public ::testing::WithParamInterface<FixtureCase> {};

// Unlike the tests below, this one goes through VCBitmap::LoadFile with a real path, so
// recognising the type is covered along with decoding.
TEST_P(DecoderFixtureTest, DecodesLikeImageMagick) {
    const FixtureCase& c = GetParam();
    const std::string path = FixturePath(c.name);
    VCBitmap bitmap;
    // The pixels are read back below, so the load has to ask for them to be kept.
    ASSERT_TRUE(bitmap.LoadFile(path, BitmapLoadKeepPixels)) << bitmap.GetLastError();
    EXPECT_EQ(bitmap.GetType(), c.type);
    EXPECT_EQ(bitmap.HasAlpha(), c.hasAlpha);
    ASSERT_NE(bitmap.GetPixels(), nullptr);
    const std::string reference = imagetest::ReferenceRgba(path, ReferenceOptions(c.type));
    // The reference has 4 bytes a pixel whatever the source depth. Checking the length first
    // reports a wrong size on its own rather than as a long dump of differing bytes.
    ASSERT_EQ(reference.size(), static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight() * 4);
    // The bitmap's own 3 or 4 bytes a pixel tell the conversion how to walk the buffer.
    EXPECT_EQ(imagetest::ToTopDownRgba(bitmap.GetPixels(), bitmap.GetWidth(), bitmap.GetHeight(),
                                       bitmap.BytesPerPixel()),
              reference);
}

// Only the three 32-bit fixtures expect alpha; the GIF fixtures expect none.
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
        // GoogleTest accepts only letters, digits and underscores in these names, so bmp1.bmp
        // becomes bmp1_bmp. The results must stay distinct, and the cast is needed because isalnum
        // is undefined for negative values.
        std::string name = info.param.name;
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// ---- BMP

TEST(BmpDecoderTest, TopDownRowsGiveTheSameImageAsBottomUp) {
    const std::string original = Fixture("bmp24.bmp");
    ASSERT_GT(original.size(), 54u);
    // The pixel data offset, stored at byte 10 of the file header.
    const uint32_t dataStart = Get32(original, 10);
    const int32_t width = 13, height = 7;
    // Rounds a row up to whole 32-bit words: 312 bits become 10 words, or 40 bytes, the last of
    // them padding.
    const size_t rowBytes = (width * 24 + 31) / 32 * 4;
    std::string topDown = original;
    // Stored as 0xfffffff9, that is -7: the sign says that the top row comes first, and the
    // decoder must still report a height of 7.
    Put32(topDown, 22, static_cast<uint32_t>(-height));
    // Reverses the stored rows to match the new sign, row 0 receiving row 6. The source is the
    // original, since topDown is being overwritten as the loop runs.
    for (int32_t r = 0; r < height; ++r)
        topDown.replace(dataStart + r * rowBytes, rowBytes, original, dataStart + (height - 1 - r) * rowBytes,
                        rowBytes);
    DecodedImage bottomUpImage, topDownImage;
    ASSERT_TRUE(DecodeBytes(DecodeBmpFile, original, bottomUpImage));
    ASSERT_TRUE(DecodeBytes(DecodeBmpFile, topDown, topDownImage));
    EXPECT_EQ(topDownImage.height, height);
    EXPECT_EQ(DecodedRgba(topDownImage), DecodedRgba(bottomUpImage));
}

TEST(BmpDecoderTest, PixelsStartAtTheFileHeadersDataOffset) {
    // Writers may leave a gap between the palette and the pixels; the offset in the file header says where.
    const std::string original = Fixture("bmp8.bmp");
    ASSERT_GT(original.size(), 54u);
    const uint32_t dataStart = Get32(original, 10);
    std::string gapped = original;
    // Everything from the first pixel on moves 20 bytes later, and the nonzero filler would spoil
    // the picture if it were decoded.
    gapped.insert(dataStart, std::string(20, '\x55'));
    // The header must follow the move, or it would point at the filler.
    Put32(gapped, 10, dataStart + 20);
    DecodedImage expected, actual;
    ASSERT_TRUE(DecodeBytes(DecodeBmpFile, original, expected));
    ASSERT_TRUE(DecodeBytes(DecodeBmpFile, gapped, actual));
    EXPECT_EQ(DecodedRgba(actual), DecodedRgba(expected));
}

TEST(BmpDecoderTest, OneBitRowsWriteOnlyTheImageWidth) {
    // 10 pixels from 2 bytes of bits: the 6 padding bits of the second byte are not pixels.
    DecodedImage image;
    ASSERT_TRUE(DecodeBytes(DecodeBmpFile, Fixture("bmp1.bmp"), image));
    EXPECT_EQ(image.width, 10);
    EXPECT_EQ(image.height, 5);
    EXPECT_EQ(image.hasAlpha, 0);
}

// A row of the refusal table, describing one change to an otherwise decodable file.
struct BmpHeaderCase {
    const char* label;
    size_t offset;  // where the patch goes; SIZE_MAX: cut the file to `value` bytes
    int width;      // 2 or 4 bytes
    // Either the number written at offset or, for a cut, the length that remains.
    uint32_t value;
    const char* error;
};

TEST(BmpDecoderTest, RejectsWhatItCannotDecode) {
    // 0x4142 is written as the bytes 42 41, "BA". 16385 is one past the largest side, 0xfffffff0
    // is -16 when read as signed, and 0x80000000 has no positive 32-bit counterpart. The cuts at
    // 10 and 30 bytes fall short of the 14-byte file header and of the 54 bytes that both headers
    // take.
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
    ASSERT_GT(original.size(), 54u);
    for (const BmpHeaderCase& c : cases) {
        std::string bytes = original;
        // SIZE_MAX cannot be a real offset, so it has to be tested before any patch is written.
        if (c.offset == SIZE_MAX)
            bytes.resize(c.value);
        else if (c.width == 2)
            Put16(bytes, c.offset, c.value);
        else
            Put32(bytes, c.offset, c.value);
        DecodedImage image;
        EXPECT_FALSE(DecodeBytes(DecodeBmpFile, bytes, image)) << c.label;
        EXPECT_EQ(image.error, c.error) << c.label;
        // A refused file must leave no buffer behind, so callers can rely on null after a failure.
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
    ASSERT_TRUE(DecodeBytes(DecodeBmpFile, original, full));
    ASSERT_TRUE(DecodeBytes(DecodeBmpFile, cut, partial));
    // In memory the rows are packed, 39 bytes each, while the cut above counts padded file rows of
    // 40.
    const size_t memoryRow = 13 * 3;
    // 117 bytes, the three complete rows. They lie at the start of the buffer because a bottom-up
    // file is kept in its stored row order.
    EXPECT_EQ(std::memcmp(partial.pixels.get(), full.pixels.get(), memoryRow * 3), 0);
    // The part of the fourth row that arrived: 10 bytes hold 3 whole pixels.
    EXPECT_EQ(std::memcmp(partial.pixels.get() + memoryRow * 3, full.pixels.get() + memoryRow * 3, 9), 0);
    // The remaining 273 - 117 - 9 = 147 bytes, including the pixel of which only one byte arrived.
    const std::vector<uint8_t> zeros(memoryRow * 7 - memoryRow * 3 - 9, 0);
    EXPECT_EQ(std::memcmp(partial.pixels.get() + memoryRow * 3 + 9, zeros.data(), zeros.size()), 0);
}

// ---- TGA

TEST(TgaDecoderTest, SkipsTheIdFieldAndAnUnusedColourMap) {
    const std::string original = Fixture("tga24raw.tga");
    ASSERT_GT(original.size(), 18u);
    std::string withId = original;
    // Byte 0 is the length of the ID field, which sits directly after the 18-byte header; it must
    // match the five characters inserted there.
    withId[0] = 5;
    withId.insert(18, "abcde");
    std::string withMap = original;
    withMap[1] = 1;        // a colour map is present
    Put16(withMap, 5, 2);  // two entries
    withMap[7] = 24;       // of 24 bits
    // Two entries of 24 bits take 6 bytes. The image type in byte 2 is unchanged, so the pixels
    // are still true colour and the map only has to be stepped over.
    withMap.insert(18, std::string(6, '\x77'));
    DecodedImage expected, idImage, mapImage;
    ASSERT_TRUE(DecodeBytes(DecodeTgaFile, original, expected));
    ASSERT_TRUE(DecodeBytes(DecodeTgaFile, withId, idImage));
    ASSERT_TRUE(DecodeBytes(DecodeTgaFile, withMap, mapImage));
    EXPECT_EQ(DecodedRgba(idImage), DecodedRgba(expected));
    EXPECT_EQ(DecodedRgba(mapImage), DecodedRgba(expected));
}

TEST(TgaDecoderTest, RejectsWhatItCannotDecode) {
    // Each patch is an offset and a byte: 2 is the image type, 12 and 13 the width, 16 the bits a
    // pixel. The width needs two patches because either byte alone could leave it nonzero.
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
        std::string bytes = Fixture("tga24raw.tga");
        ASSERT_GT(bytes.size(), 18u);
        for (const auto& [offset, value] : c.patches)
            bytes[offset] = static_cast<char>(value);
        DecodedImage image;
        EXPECT_FALSE(DecodeBytes(DecodeTgaFile, bytes, image)) << c.label;
        EXPECT_EQ(image.error, c.error) << c.label;
    }
}

TEST(TgaDecoderTest, RunLengthPacketsStopAtTheImageEnd) {
    // A 2 x 2 image followed by one run packet of 128 pixels and a raw packet of 128 pixels.
    std::string bytes(18, '\0');
    // Type 10 is run-length coded true colour. The rest of the header stays zero apart from the
    // size and depth, so there is no ID field and no colour map.
    bytes[2] = 10;
    Put16(bytes, 12, 2);
    Put16(bytes, 14, 2);
    bytes[16] = 24;
    // The high bit of 0xff marks a run and the low seven bits give its length less one, so 128
    // pixels are announced where 4 fit.
    bytes += "\xff\x01\x02\x03";
    // With the high bit clear, 0x7f announces 128 literal pixels. The image is already full, so
    // none of the 9s that follow may reach it.
    bytes += '\x7f';
    bytes += std::string(128 * 3, '\x09');
    DecodedImage image;
    ASSERT_TRUE(DecodeBytes(DecodeTgaFile, bytes, image));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(image.pixels[i * 3], 3);  // blue, green, red in the file
        EXPECT_EQ(image.pixels[i * 3 + 2], 1);
    }
}

// ---- GIF

// The GIF87a fixture with its global colour table moved into the image as a local table, and a global
// table of black left in its place.
std::string WithLocalPalette(const std::string& gif) {
    // The low three bits give the table size: a value of 3 means 2 << 3 = 16 colours, or 48 bytes.
    // The cast avoids a negative number when the top flag is set.
    const int flags = static_cast<uint8_t>(gif[10]);
    const size_t tableBytes = (size_t{2} << (flags & 7)) * 3;
    const std::string table = gif.substr(13, tableBytes);
    std::string out = gif;
    // With the global table all black, a decoder that ignored the local one would give a black
    // image and fail the comparison.
    out.replace(13, tableBytes, std::string(tableBytes, '\0'));
    const size_t image = 13 + tableBytes;  // a GIF87a file starts with its image
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(out[image], ',');
    // The last byte of the 10-byte image descriptor: 0x80 announces a local table and the low bits
    // repeat its size. The other flags are cleared, among them the interlace flag, so this suits
    // only images stored in plain row order.
    out[image + 9] = static_cast<char>(0x80 | (flags & 7));
    // The local table belongs between the descriptor and the compressed data.
    out.insert(image + 10, table);
    return out;
}

TEST(GifDecoderTest, LocalPaletteReplacesTheGlobalOne) {
    const std::string original = Fixture("gif87.gif");
    // Header, 16 colours and one image descriptor: 13 + 48 + 10 = 71 bytes, enough for the
    // indexing in WithLocalPalette.
    ASSERT_GT(original.size(), 13u + 16 * 3 + 10);
    DecodedImage expected, actual;
    ASSERT_TRUE(DecodeBytes(DecodeGifFile, original, expected));
    ASSERT_TRUE(DecodeBytes(DecodeGifFile, WithLocalPalette(original), actual));
    EXPECT_EQ(DecodedRgba(actual), DecodedRgba(expected));
}

TEST(GifDecoderTest, FileWithoutAnImageLoadsWithNoPixels) {
    // The explicit length of 13 keeps the zero bytes, at which a plain literal would end. In the
    // last case a sub-block announces 16 bytes and only 3 follow.
    const std::string cases[] = {
        std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13) + "!\xf9\x04\x00\x00\x00\x00" + '\0' + ";",
        std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13),
        // The file ends inside an extension's sub-blocks.
        std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13) + "!\xfe\x10" + "abc",
    };
    for (const std::string& bytes : cases) {
        DecodedImage image;
        // Success does not promise pixels for a GIF, so callers have to check the pointer as well
        // as the result.
        EXPECT_TRUE(DecodeBytes(DecodeGifFile, bytes, image));
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 0);
    }
}

TEST(GifDecoderTest, RejectsBadHeadersAndHugeImages) {
    DecodedImage image;
    EXPECT_FALSE(DecodeBytes(DecodeGifFile, "GIF88a\x01\x00\x01\x00\x00\x00\x00", image));
    EXPECT_EQ(image.error, "GIF: invalid header.");
    std::string huge = Fixture("gif87.gif");
    // The 13 header bytes and 48 bytes of colours put the image descriptor at 61.
    const size_t descriptor = 13 + 16 * 3;
    ASSERT_GT(huge.size(), descriptor + 10);
    ASSERT_EQ(huge[descriptor], ',');
    // Width is at 5 in the image descriptor. The screen size in the file header is left alone, so
    // the limit has to be applied to the image's own size.
    Put16(huge, descriptor + 5, 40000);
    DecodedImage hugeImage;
    EXPECT_FALSE(DecodeBytes(DecodeGifFile, huge, hugeImage));
    EXPECT_EQ(hugeImage.error, "Image size out of range.");
}

TEST(GifDecoderTest, HeaderOnlyGivesTheFirstImageSize) {
    DecodedImage image;
    // The size comes from the image, and no buffer may be handed out for it.
    ASSERT_TRUE(DecodeBytes(DecodeGifFile, Fixture("gif_interlaced.gif"), image, true));
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 23);
    EXPECT_EQ(image.pixels, nullptr);
}

// ---- Every truncation point and garbage

class TruncationTest : public ::testing::TestWithParam<const char*> {};

// Either outcome is accepted for a cut file, as a decoder may keep what arrived; the fixed rule is
// that a failure leaves no pixels.
TEST_P(TruncationTest, EveryCutFailsOrDecodesWithoutHarm) {
    const std::string name = GetParam();
    const std::string whole = Fixture(name);
    ASSERT_FALSE(whole.empty());
    // Chosen by suffix, with GIF as the fallback, so a fixture of another format would need its
    // own branch here.
    const FileDecoder decoder = name.ends_with(".bmp")   ? DecodeBmpFile
                                : name.ends_with(".tga") ? DecodeTgaFile
                                                         : DecodeGifFile;
    // Starts at 0, which takes the empty-file path of MemoryFile, and stops one byte short of the
    // whole file.
    for (size_t size = 0; size < whole.size(); ++size) {
        // Under the sanitizers any read past the data or the image would stop the test here.
        DecodedImage image;
        if (!DecodeBytes(decoder, whole.substr(0, size), image)) {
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

// ---- LZW

// Packs codes least significant bit first into GIF sub-blocks behind the minimum code size byte.
class CodeWriter {
public:
    // The size is only recorded for the first output byte. Clear codes, code widths and table
    // growth are left to the caller.
    explicit CodeWriter(int minimumSize) : minimumSize_(minimumSize) {}

    // The code goes above the bits still waiting. Codes 4, 1 and 6 at 3 bits each make 0x18c, so
    // 0x8c is emitted and one bit stays. The code must fit in width, as it is not masked, and
    // width must be the one the decoder will be using at that point.
    void Add(int code, int width) {
        bits_ |= static_cast<uint64_t>(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            data_.push_back(static_cast<char>(bits_ & 0xff));
            bits_ >>= 8;
            count_ -= 8;
        }
    }

    // To be called once, after the last Add: the leftover bits are not cleared, so a second call
    // would append them again.
    std::string Finish() {
        if (count_ > 0)
            data_.push_back(static_cast<char>(bits_ & 0xff));
        std::string out(1, static_cast<char>(minimumSize_));
        // A sub-block's length is a single byte, hence the limit of 255: 600 bytes are split into
        // 255, 255 and 90.
        for (size_t at = 0; at < data_.size(); at += 255) {
            const size_t size = std::min<size_t>(255, data_.size() - at);
            out += static_cast<char>(size);
            out += data_.substr(at, size);
        }
        // A block of length zero ends the data.
        out += '\0';
        return out;
    }

private:
    int minimumSize_;
    // Bits not yet emitted, lowest first; fewer than 8 remain between calls.
    uint64_t bits_ = 0;
    int count_ = 0;
    std::string data_;
};

// The buffer is filled with 0xee, which no test here encodes, so an index the decoder never wrote
// shows up in the comparison. The result is 0 on success or one of the GifLzw error codes.
int16_t Lzw(const std::string& bytes, std::vector<uint8_t>& output, int32_t width, int32_t height) {
    output.assign(static_cast<size_t>(width) * height, 0xee);
    MemoryFile file(bytes);
    return GifLzwDecode(file.Get(), output.data(), width, height);
}

TEST(GifLzwDecodeTest, CodeDefinedByItselfRepeatsThePreviousString) {
    // Size 2: clear 4, end 5, first free 6. Codes 1, then 6 (not yet defined: "1" + "1"), then 7 ("11" +
    // "1").
    CodeWriter writer(2);
    writer.Add(4, 3);
    writer.Add(1, 3);
    writer.Add(6, 3);
    writer.Add(7, 3);  // the table reached 8 entries: codes are 4 bits from here
    writer.Add(5, 4);
    std::vector<uint8_t> out;
    // The three strings have lengths 1, 2 and 3, exactly the 6 indices of the image.
    ASSERT_EQ(Lzw(writer.Finish(), out, 6, 1), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(6, 1));
}

TEST(GifLzwDecodeTest, RejectsCodesBeyondTheTableAndBadCodeSizes) {
    CodeWriter beyond(2);
    beyond.Add(4, 3);
    beyond.Add(1, 3);
    beyond.Add(7, 3);  // next free is 6: 7 cannot be decoded
    std::vector<uint8_t> out;
    EXPECT_EQ(Lzw(beyond.Finish(), out, 4, 4), GifLzwBadCode);
    // 1 is below the smallest size accepted, and 12 would need 13-bit codes from the start, beyond
    // the 12-bit limit. The explicit length keeps the zero terminator in the string.
    EXPECT_EQ(Lzw(std::string("\x01\x00", 2), out, 4, 4), GifLzwBadCodeSize);
    EXPECT_EQ(Lzw(std::string("\x0c\x00", 2), out, 4, 4), GifLzwBadCodeSize);
    // Empty input lacks even the code size byte, which is reported as end of file rather than as a
    // bad size.
    EXPECT_EQ(Lzw("", out, 4, 4), GifLzwEndOfFile);
}

TEST(GifLzwDecodeTest, UndefinedFirstCodeAfterClearIsTakenAsZero) {
    CodeWriter writer(2);
    writer.Add(4, 3);
    // The same 7 that is refused after an earlier code is tolerated directly after a clear, where
    // no previous string exists, and yields index 0.
    writer.Add(7, 3);
    writer.Add(2, 3);
    writer.Add(5, 3);
    std::vector<uint8_t> out;
    ASSERT_EQ(Lzw(writer.Finish(), out, 2, 1), 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 2}));
}

TEST(GifLzwDecodeTest, FullTableAndExcessOutputStayBounded) {
    // Each code is the one being defined, so strings grow by one and the table fills to 4096 entries; codes
    // then stay 12 bits wide without new entries. The data describes far more indices than the 64 x 64
    // buffer.
    CodeWriter writer(2);
    writer.Add(4, 3);
    writer.Add(1, 3);
    // Mirrors the decoder's table: with size 2 the first free entry after a clear is 6, and codes
    // start at 3 bits.
    int nextFree = 6, width = 3;
    for (int i = 0; i < 5000; ++i) {
        // Entries 6 to 4095 take 4090 rounds; the other 910 repeat the last entry, the longest
        // string.
        const int code = nextFree < 4096 ? nextFree : 4095;
        writer.Add(code, width);
        if (nextFree < 4096) {
            ++nextFree;
            // Checked after the code is written, so the wider size applies from the next code on:
            // reaching 8 gives 4 bits, 16 gives 5. At 4096 the width stays 12.
            if (nextFree == (1 << width) && width < 12)
                ++width;
        }
    }
    std::vector<uint8_t> out;
    // Strings of 1 to 90 indices total 4095, so only one index of the 91st string fits in the
    // 4096; the rest must be dropped without an error.
    ASSERT_EQ(Lzw(writer.Finish(), out, 64, 64), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(64 * 64, 1));
}

TEST(GifLzwDecodeTest, DataThatEndsEarlyKeepsWhatWasDecoded) {
    CodeWriter writer(2);
    writer.Add(4, 3);
    writer.Add(3, 3);
    writer.Add(2, 3);
    std::string bytes = writer.Finish();
    // The three codes take 9 bits, so the second byte ends in 7 zero bits that can be read as one
    // more code. That is why only the first two indices are checked.
    bytes.pop_back();  // no block terminator either
    std::vector<uint8_t> out;
    ASSERT_EQ(Lzw(bytes, out, 3, 1), 0);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 2);
}

}  // namespace
