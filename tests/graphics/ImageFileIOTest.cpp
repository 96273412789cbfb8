// Tests of PNG, JPEG and WebP reading and writing against ImageMagick, and of saving through the file system.
//
// The fixtures and their ImageMagick-decoded references are made by tests/graphics/fixtures/make-fixtures.sh.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/IFileSystem.h"
#include "graphics/ExifOrientation.h"
#include "graphics/ImageFileBytes.h"
#include "graphics/ImageFileIO.h"
#include "graphics/ImageReference.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

using testsupport::ScopedFileSystem;

using imagetest::ExifBlock;
using imagetest::FixturePath;
using imagetest::JpegWithApp1;
using testsupport::FileExists;
using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

// One reader call's outcome. The defaults matter as much as the results: orientation starts at -1
// and is handed only to the JPEG readers, so it stays -1 for PNG and WebP. The unique_ptr makes
// the struct move-only, so helpers return it by value and tests keep one Loaded per call.
struct Loaded {
    bool ok = false;
    int32_t width = 0, height = 0, channels = 0, rowBytes = 0, orientation = -1;
    std::unique_ptr<uint8_t[]> pixels;

    // Top-down RGBA of rows loaded without flipping.
    std::string Rgba() const {
        // Brings 3- and 4-channel images to one layout so that they can be compared with the
        // reference bytes. It needs decoded pixels: after a header-only or failed load the pointer
        // is null while height may not be zero.
        std::string out;
        for (int32_t y = 0; y < height; ++y) {
            // Rows are stepped by rowBytes rather than width * channels, and the cast widens the
            // product before it can overflow 32 bits.
            const uint8_t* row = pixels.get() + static_cast<size_t>(y) * rowBytes;
            for (int32_t x = 0; x < width; ++x) {
                out.append(reinterpret_cast<const char*>(row + x * channels), 3);
                // An image without alpha counts as opaque. The 3-channel pixel 10 20 30 becomes 10
                // 20 30 255, while a 4-channel pixel keeps its fourth byte.
                out.push_back(static_cast<char>(channels == 4 ? row[x * channels + 3] : 255));
            }
        }
        return out;
    }
};

Loaded LoadAny(const std::string& path, bool headerOnly = false, bool flipRows = false) {
    Loaded l;
    if (path.ends_with(".png"))
        l.ok = ImageFileIO::LoadPng(path, l.width, l.height, l.channels, l.rowBytes, headerOnly, l.pixels,
                                    flipRows);
    else if (path.ends_with(".jpg"))
        l.ok = ImageFileIO::LoadJpeg(path, l.width, l.height, l.channels, l.rowBytes, headerOnly, l.pixels,
                                     l.orientation, flipRows);
    else
        l.ok = ImageFileIO::LoadWebp(path, l.width, l.height, l.channels, l.rowBytes, headerOnly, l.pixels,
                                     flipRows);
    return l;
}

// The same reader over the file's bytes in memory.
Loaded DecodeAny(const std::string& path, bool headerOnly = false, bool flipRows = false) {
    // The decoders get a bare pointer and a length, so this string has to stay alive until the
    // call below returns. The path is used just for reading the bytes and picking the format.
    const std::string bytes = ReadFileBytes(path);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    Loaded l;
    if (path.ends_with(".png"))
        l.ok = ImageFileIO::DecodePng(data, bytes.size(), l.width, l.height, l.channels, l.rowBytes, headerOnly,
                                      l.pixels, flipRows);
    else if (path.ends_with(".jpg"))
        l.ok = ImageFileIO::DecodeJpeg(data, bytes.size(), l.width, l.height, l.channels, l.rowBytes,
                                       headerOnly, l.pixels, l.orientation, flipRows);
    else
        l.ok = ImageFileIO::DecodeWebp(data, bytes.size(), l.width, l.height, l.channels, l.rowBytes,
                                       headerOnly, l.pixels, flipRows);
    return l;
}

// The file system the tests install: counts opens, can fail every write, and maps "virtual/" to a folder.
class TestFileSystem : public IFileSystem {
public:
    // With the default empty folder "virtual/x" would map to "/x", so a test that uses the prefix
    // passes a folder. Other paths are left alone, which is enough for tests that just need
    // failing writes.
    explicit TestFileSystem(std::string folder = "") : folder_(std::move(folder)) {}

    FileHandle* Open(const char* path, const char* mode) override {
        // Counted before the base class is asked, so an open that fails counts as well.
        ++opens;
        return IFileSystem::Open(Map(path).c_str(), mode);
    }
    // Reporting 0 items written is how a full disk looks to the caller. Opening still works, so a
    // save gets as far as having a file to clean up.
    size_t Write(const void* data, size_t size, size_t count, FileHandle* handle) override {
        return failWrites ? 0 : IFileSystem::Write(data, size, count, handle);
    }
    // Both names go through Map, so a temporary file and its final name end up in the same real
    // folder.
    int Rename(const char* from, const char* to) override {
        return IFileSystem::Rename(Map(from).c_str(), Map(to).c_str());
    }
    int Remove(const char* path) override { return IFileSystem::Remove(Map(path).c_str()); }

    int opens = 0;
    bool failWrites = false;

private:
    // "virtual/" is 8 characters long, hence substr(8): "virtual/base.png" becomes folder_ +
    // "/base.png". The prefix must stand at the very start of the path.
    std::string Map(const char* path) const {
        const std::string text = path;
        return text.starts_with("virtual/") ? folder_ + "/" + text.substr(8) : text;
    }

    std::string folder_;
};

// ---- Reading against ImageMagick

struct ReadCase {
    // File name within the fixtures folder. It also selects the reader through its extension and
    // becomes part of the test's name.
    const char* name;
    // Channel count the reader must report, which can differ from what the file stores: the
    // palette fixture is expected as 4.
    int32_t channels;
    int tolerance;  // largest byte difference allowed against ImageMagick
};

// Test listings show the fixture's name rather than the record's bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class ReadFixtureTest : public ::testing::TestWithParam<ReadCase> {};

// Loads each fixture four ways: header only, plain, flipped and from memory. The plain load is
// checked against ImageMagick, and the other three are then checked against loads made before
// them, so a wrong plain load shows up first.
TEST_P(ReadFixtureTest, ReadsLikeImageMagick) {
    const ReadCase& c = GetParam();
    const std::string path = FixturePath(c.name);
    // A header-only read has to report the same size and channels as a full one while leaving the
    // pixel pointer null.
    const Loaded header = LoadAny(path, true);
    ASSERT_TRUE(header.ok);
    EXPECT_EQ(header.pixels, nullptr);
    const Loaded image = LoadAny(path);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.channels, c.channels);
    // Rows are packed with no padding. The row comparisons below, and other tests that index
    // pixels directly, rely on this.
    EXPECT_EQ(image.rowBytes, image.width * c.channels);
    EXPECT_EQ(header.width, image.width);
    EXPECT_EQ(header.height, image.height);
    EXPECT_EQ(header.channels, image.channels);
    EXPECT_LE(imagetest::MaxDifference(image.Rgba(), imagetest::ReferenceRgba(path)), c.tolerance);

    // With flipped rows the bottom image row comes first.
    const Loaded flipped = LoadAny(path, false, true);
    ASSERT_TRUE(flipped.ok);
    // The first row in the flipped buffer must equal the last row of the unflipped one, which
    // starts at (height - 1) * rowBytes. For a height of 23 that is 22 rows in.
    EXPECT_EQ(std::memcmp(flipped.pixels.get(), image.pixels.get() + (image.height - 1) * image.rowBytes,
                          image.rowBytes),
              0);

    // The file form is the memory form over the file's bytes.
    const Loaded fromMemory = DecodeAny(path, false, true);
    ASSERT_TRUE(fromMemory.ok);
    EXPECT_EQ(fromMemory.width, image.width);
    EXPECT_EQ(fromMemory.channels, image.channels);
    EXPECT_EQ(std::memcmp(fromMemory.pixels.get(), flipped.pixels.get(),
                          static_cast<size_t>(image.rowBytes) * image.height),
              0);
}

// Each record gives the file, its expected channels and its tolerance. Lossless 8-bit files must
// match exactly, while JPEG and lossy WebP may differ by 2 because decoders round their colour
// conversion differently.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReadFixtureTest,
    ::testing::Values(
        ReadCase{"base.png", 3, 0}, ReadCase{"base_alpha.png", 4, 0},
        // A palette with a transparency chunk gains an alpha channel.
        ReadCase{"png_palette_trns.png", 4, 0},
        // 16-bit samples are cut to their high byte; ImageMagick rounds, so they may differ by one.
        ReadCase{"png_grey16.png", 3, 1}, ReadCase{"png_rgba_interlaced.png", 4, 0},
        ReadCase{"jpeg_plain.jpg", 3, 2}, ReadCase{"jpeg_progressive.jpg", 3, 2},
        ReadCase{"webp_lossless.webp", 4, 0}, ReadCase{"webp_lossy.webp", 3, 2}),
    [](const ::testing::TestParamInfo<ReadCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // "base.png" becomes "base_png". Names must also stay unique after this replacement.
        std::string name = info.param.name;
        // The cast to unsigned char is needed because std::isalnum is undefined for negative
        // values, which a plain char can hold.
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(ImageFileIOTest, ReadsThroughTheCurrentFileSystem) {
    // Declared before the scope object so that it is destroyed after it: the installed file system
    // must outlive its installation.
    TestFileSystem fileSystem(testsupport::SourcePath("tests/graphics/fixtures"));
    ScopedFileSystem scope(&fileSystem);
    for (const char* name : {"virtual/base.png", "virtual/jpeg_plain.jpg", "virtual/webp_lossless.webp"})
        EXPECT_TRUE(LoadAny(name).ok) << name;
    // Three loads must make exactly three opens, so a reader that bypassed the interface or opened
    // its file twice would fail here.
    EXPECT_EQ(fileSystem.opens, 3);
}

TEST(ImageFileIOTest, MissingFilesFail) {
    for (const char* name : {"missing.png", "missing.jpg", "missing.webp"})
        EXPECT_FALSE(LoadAny(FixturePath(name)).ok) << name;
}

// ---- Truncated and corrupt files

TEST(ImageFileIOTest, PngThatEndsEarlyFailsAtEveryCut) {
    // Every proper prefix is tried, from the empty file up to one byte short of the whole. Losing
    // even the last byte must fail the load, and no half-decoded pixels may be handed out.
    ScopedTempDir dir;
    const std::string whole = ReadFileBytes(FixturePath("png_rgba_interlaced.png"));
    ASSERT_FALSE(whole.empty());
    const std::string path = dir.File("cut.png");
    for (size_t size = 0; size < whole.size(); ++size) {
        // The same file is overwritten for each length. The assertion stops the test if a write
        // fails, since the load would otherwise see the previous cut.
        ASSERT_TRUE(WriteFileBytes(path, whole.substr(0, size)));
        const Loaded image = LoadAny(path);
        EXPECT_FALSE(image.ok) << "cut at " << size;
        EXPECT_EQ(image.pixels, nullptr);
    }
}

TEST(ImageFileIOTest, JpegCutShortStillDecodesWithTheSuppliedEnd) {
    ScopedTempDir dir;
    const std::string whole = ReadFileBytes(FixturePath("jpeg_plain.jpg"));
    ASSERT_FALSE(whole.empty());
    const std::string path = dir.File("cut.jpg");
    // Cut a few bytes into the scan data: the headers are whole, most of the image is missing.
    const size_t scan = whole.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    ASSERT_TRUE(WriteFileBytes(path, whole.substr(0, scan + 30)));
    const Loaded image = LoadAny(path);
    ASSERT_TRUE(image.ok);
    // The size comes from the headers, which precede the cut, so it must be the full 40 by 23
    // although most rows have no data.
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 23);
}

// Unlike PNG, a cut JPEG may succeed or fail depending on where it ends, so the test does not
// demand either. What it does demand is that the reader returns at every length and that a failure
// leaves no pixels.
TEST(ImageFileIOTest, EveryCutOfJpegAndWebpIsHandled) {
    ScopedTempDir dir;
    for (const char* name : {"jpeg_progressive.jpg", "webp_lossy.webp", "webp_lossless.webp"}) {
        const std::string whole = ReadFileBytes(FixturePath(name));
        ASSERT_FALSE(whole.empty());
        const std::string path = dir.File(name);
        for (size_t size = 0; size < whole.size(); ++size) {
            ASSERT_TRUE(WriteFileBytes(path, whole.substr(0, size)));
            const Loaded image = LoadAny(path);
            if (!image.ok) {
                EXPECT_EQ(image.pixels, nullptr);
            }
            // A WebP file is read whole: a cut one never decodes.
            if (std::string(name).ends_with(".webp")) {
                EXPECT_FALSE(image.ok) << name << " cut at " << size;
            }
        }
    }
}

// Replaces a PNG chunk's data and recomputes its checksum, so only the content is wrong.
void PatchPngChunk(std::string& png, size_t dataOffset, const std::string& data) {
    // The new data must fit inside the chunk's existing data: replacing equal lengths keeps the
    // file size and every later offset unchanged.
    png.replace(dataOffset, data.size(), data);
    // A PNG chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum. For IHDR with
    // data at 16, the type is at 12 and the length at 8.
    const size_t typeOffset = dataOffset - 4;
    // Just the low two bytes of the big-endian length are read, so this works for chunks under
    // 65536 bytes. For IHDR, bytes 10 and 11 give 13.
    const size_t length =
        (static_cast<uint8_t>(png[dataOffset - 6]) << 8) | static_cast<uint8_t>(png[dataOffset - 5]);
    // The checksum covers type and data but not the length field, hence length + 4. For IHDR that
    // is 17 bytes from offset 12.
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(png.data() + typeOffset), static_cast<uInt>(length + 4));
    // Stored high byte first, directly after the data: for IHDR at 16 + 13 = 29 up to 32. Without
    // this the reader could refuse the file for its checksum and the dimensions would never be
    // tested.
    for (int i = 0; i < 4; ++i)
        png[dataOffset + length + i] = static_cast<char>(crc >> (24 - 8 * i));
}

TEST(ImageFileIOTest, HugeDimensionsAreRefused) {
    ScopedTempDir dir;
    // PNG: IHDR data starts at byte 16; width 20000 and height 20000 are beyond the 16384 cap.
    std::string png = ReadFileBytes(FixturePath("base.png"));
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 length, 4 type, 13 data and 4
    // checksum. The patch below stays within them.
    ASSERT_GT(png.size(), 33u);
    // 0x4e20 is 20000. The explicit length 8 is needed because the literal begins with a zero
    // byte, which would otherwise end the string at once.
    PatchPngChunk(png, 16, std::string("\x00\x00\x4e\x20\x00\x00\x4e\x20", 8));
    ASSERT_TRUE(WriteFileBytes(dir.File("huge.png"), png));
    // The limit has to hold for a header-only read too, so a caller never learns a size that a
    // full load would refuse.
    EXPECT_FALSE(LoadAny(dir.File("huge.png"), true).ok);
    EXPECT_FALSE(LoadAny(dir.File("huge.png")).ok);

    // JPEG: the frame header's height and width (after FF C0, length and precision) become 60000.
    std::string jpeg = ReadFileBytes(FixturePath("jpeg_plain.jpg"));
    // From the marker, 2 bytes of FF C0, 2 of length and 1 of precision put the height at +5 and
    // the width at +7. 0xea60 is 60000, which the format's 16-bit fields can still express. JPEG
    // segments have no checksum to repair.
    const size_t frame = jpeg.find("\xff\xc0");
    ASSERT_NE(frame, std::string::npos);
    jpeg.replace(frame + 5, 4, "\xea\x60\xea\x60");
    ASSERT_TRUE(WriteFileBytes(dir.File("huge.jpg"), jpeg));
    EXPECT_FALSE(LoadAny(dir.File("huge.jpg")).ok);
}

// The sanitizers' allocation hooks, which see libpng's own mallocs; present when the program runs under one.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*))
    __attribute__((weak));
// Largest single request since the last reset. It is atomic because the hook runs on whichever
// thread allocates.
std::atomic<size_t> gLargestAllocation{0};
// Keeps a running maximum without a lock. This runs inside malloc, so it must not allocate
// anything itself.
void NoteAllocation(const volatile void*, size_t size) {
    size_t largest = gLargestAllocation.load();
    // A failed exchange reloads largest with the current value, so the loop ends either when this
    // size is stored or when another thread has recorded one at least as big.
    while (size > largest && !gLargestAllocation.compare_exchange_weak(largest, size)) {
    }
}
// Frees need no tracking, because the test looks at the largest single request and not at memory
// in use.
void NoteFree(const volatile void*) {}

TEST(ImageFileIOTest, PngChunkLongerThanTheFileTakesNoMemoryForIt) {
    // The hook function is a weak symbol, so its address is null when no sanitizer runtime
    // provides it.
    if (!__sanitizer_install_malloc_and_free_hooks)
        GTEST_SKIP() << "needs a sanitizer's allocation hooks";
    // Static, so the hooks are installed once per process even if the test is repeated; a second
    // installation would call them twice for each allocation.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteFree) != 0;
    ASSERT_TRUE(hooked);
    // Text and profile chunks after the header that claim about 2 GB each, in a file of a few hundred bytes.
    for (const char* type : {"tEXt", "zTXt", "iCCP", "eXIf", "sPLT"}) {
        std::string png = ReadFileBytes(FixturePath("base.png"));
        ASSERT_GT(png.size(), 33u);
        // Offset 33 is just after IHDR, where the next chunk starts. The length 0x7f000025 is
        // 2,130,706,469, still below PNG's limit of 2^31 - 1, so the field itself is legal and
        // just the missing data is wrong. The explicit lengths 4 and 14 keep the embedded zero
        // bytes.
        png.insert(33, std::string("\x7f\x00\x00\x25", 4) + type + std::string("Comment\0forged", 14));
        for (const bool headerOnly : {true, false}) {
            int32_t width = 0, height = 0, channels = 0, rowBytes = 0;
            std::unique_ptr<uint8_t[]> pixels;
            // Reset right before the decode, so that reading the fixture and building the string
            // do not count.
            gLargestAllocation = 0;
            ::testing::internal::CaptureStderr();
            EXPECT_FALSE(ImageFileIO::DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(),
                                                width, height, channels, rowBytes, headerOnly, pixels,
                                                false));
            ::testing::internal::GetCapturedStderr();
            // The bound is 1 MiB, far above what this small file needs and far below the claimed
            // length, so it catches a buffer sized from the chunk's length field.
            EXPECT_LT(gLargestAllocation.load(), size_t{1} << 20) << type;
        }
    }
}

TEST(ImageFileIOTest, GarbageFilesFail) {
    ScopedTempDir dir;
    // A run of 0x5a bytes matches none of the three signatures, and 300 bytes is long enough that
    // the refusal is not merely for an empty file.
    const std::string garbage(300, '\x5a');
    for (const char* name : {"g.png", "g.jpg", "g.webp"}) {
        ASSERT_TRUE(WriteFileBytes(dir.File(name), garbage));
        EXPECT_FALSE(LoadAny(dir.File(name)).ok) << name;
        EXPECT_FALSE(LoadAny(dir.File(name), true).ok) << name;
    }
}

TEST(ImageFileIOTest, AFailedReadSaysWhyInOneLineAndWarningsStaySilent) {
    ScopedTempDir dir;
    const std::string jpeg = ReadFileBytes(FixturePath("jpeg_plain.jpg"));
    const size_t scan = jpeg.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    ASSERT_TRUE(WriteFileBytes(dir.File("garbage.jpg"), std::string(300, '\x5a')));
    ASSERT_TRUE(WriteFileBytes(dir.File("garbage.png"), std::string(300, '\x5a')));
    // Cut at the same place as in the JPEG test above, so the load succeeds with missing data: the
    // case where a warning must not reach standard error.
    ASSERT_TRUE(WriteFileBytes(dir.File("cut.jpg"), jpeg.substr(0, scan + 30)));  // decodes, with a warning
    const struct {
        const char* name;
        bool ok;
        const char* line;  // the start of the one line expected on standard error; null: nothing
    } cases[] = {
        {"garbage.jpg", false, "JPEG: "},
        {"garbage.png", false, "PNG: "},
        {"cut.jpg", true, nullptr},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        ::testing::internal::CaptureStderr();
        const bool ok = LoadAny(path).ok;
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.ok) << c.name;
        if (c.line == nullptr) {
            EXPECT_EQ(said, "") << c.name;
            continue;
        }
        // rfind with position 0 tests for a prefix: the line must begin like "JPEG: <path>: ",
        // with the reason after it.
        EXPECT_EQ(said.rfind(std::string(c.line) + path + ": ", 0), 0u) << said;
        // One newline in total, and the next check puts it at the end, so the message is a single
        // finished line.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(said.back(), '\n') << said;
    }
    // From memory the line names the data instead of a file.
    const std::string garbage(64, '\x5a');
    int32_t width = 0, height = 0, channels = 0, rowBytes = 0, orientation = 0;
    std::unique_ptr<uint8_t[]> pixels;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ImageFileIO::DecodeJpeg(reinterpret_cast<const uint8_t*>(garbage.data()), garbage.size(),
                                         width, height, channels, rowBytes, false, pixels, orientation, false));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("JPEG: data in memory: Not a JPEG file", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(ImageFileIOTest, FilesBeyondTheSizeLimitAreNotRead) {
    ScopedTempDir dir;
    const std::string path = dir.File("huge.png");
    // The content is a valid PNG, so the size is the one thing that can make the load fail.
    // Extending the file by resize leaves the PNG bytes at its start intact. The limit is widened
    // to uintmax_t before 1 is added, so the sum cannot wrap.
    ASSERT_TRUE(WriteFileBytes(path, ReadFileBytes(FixturePath("base.png"))));
    // Sparse: the file system keeps no data for the hole, so the test costs no disk space.
    std::filesystem::resize_file(path, static_cast<uintmax_t>(kMaxImageFileBytes) + 1);
    EXPECT_FALSE(LoadAny(path, true).ok);
    EXPECT_FALSE(LoadAny(path).ok);
}

TEST(ImageReferenceTest, AConvertThatFailsFailsTheTestWithItsError) {
    if (!imagetest::HaveConvert())
        GTEST_SKIP() << "ImageMagick's convert is not available";
    // The macro expects exactly one non-fatal failure containing this text and absorbs it, so the
    // test passes when ReferenceRgba reports the error.
    EXPECT_NONFATAL_FAILURE(imagetest::ReferenceRgba("/nonexistent/picture.png", "", false),
                            "convert failed on /nonexistent/picture.png");
}

// ---- EXIF orientation

TEST(ExifOrientationTest, ReadsTheOrientationEntry) {
    // The ExifBlock arguments are big-endian or not, entry type, value count and value. Just a
    // single value of type 3, a 16-bit short, in the range 1 to 8 is accepted; 0 stands for no
    // usable orientation.
    const struct {
        const char* label;
        std::string block;
        int32_t expected;
    } cases[] = {
        {"little-endian 6", ExifBlock(false, 3, 1, 6), 6},
        {"big-endian 8", ExifBlock(true, 3, 1, 8), 8},
        {"big-endian 3", ExifBlock(true, 3, 1, 3), 3},
        {"type long", ExifBlock(true, 4, 1, 8), 0},
        {"two values", ExifBlock(false, 3, 2, 6), 0},
        {"value 9", ExifBlock(false, 3, 1, 9), 0},
        {"shorter than 32 bytes", ExifBlock(false, 3, 1, 6).substr(0, 31), 0},
        {"no Exif mark", "Exig" + ExifBlock(false, 3, 1, 6).substr(4), 0},
        {"no TIFF header", std::string("Exif\0\0", 6) + std::string(40, 'x'), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExifOrientation(reinterpret_cast<const uint8_t*>(c.block.data()), c.block.size()),
                  c.expected)
            << c.label;
    }
}

TEST(ExifOrientationTest, DirectoryOutsideTheBlockGivesZero) {
    std::string block = ExifBlock(false, 3, 1, 6);
    // Six bytes of Exif mark and the TIFF header put the directory offset at bytes 10 to 13. The
    // block is little-endian, so byte 10 is the low one and the offset becomes at least 0x70, or
    // 112.
    block[10] = 0x70;  // first directory offset far beyond the block
    EXPECT_EQ(ExifOrientation(reinterpret_cast<const uint8_t*>(block.data()), block.size()), 0);
    block = ExifBlock(false, 3, 1, 6);
    // The directory starts with its entry count at byte 14. At 12 bytes an entry, 64 entries would
    // need 768 bytes.
    block[14] = 0x40;  // 64 entries cannot fit
    EXPECT_EQ(ExifOrientation(reinterpret_cast<const uint8_t*>(block.data()), block.size()), 0);
}

TEST(ExifOrientationTest, JpegReaderReportsTheLastExifBlock) {
    ScopedTempDir dir;
    const std::string path = dir.File("oriented.jpg");
    ASSERT_TRUE(WriteFileBytes(
        path, JpegWithApp1(ReadFileBytes(FixturePath("jpeg_plain.jpg")), ExifBlock(true, 3, 1, 8))));
    // Orientation must come out of a header-only read as well as a full one. The plain fixture
    // gives 0 and not the -1 Loaded starts with, which shows that the reader sets the value
    // itself.
    EXPECT_EQ(LoadAny(path, true).orientation, 8);
    EXPECT_EQ(LoadAny(path).orientation, 8);
    EXPECT_EQ(LoadAny(FixturePath("jpeg_plain.jpg"), true).orientation, 0);
}

// ---- Writing

std::vector<uint8_t> Pattern(int32_t width, int32_t height, int32_t channels) {
    // Fills a repeatable buffer of tightly packed rows. The i / 7 term keeps the bytes from simply
    // repeating every 256: index 7 gives 259 + 1 = 260, stored as 4. Swapped rows or channels
    // therefore show up in a comparison.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>((i * 37 + i / 7) & 0xff);
    return pixels;
}

TEST(ImageFileIOTest, PngRoundTripsEveryChannelCount) {
    ScopedTempDir dir;
    for (int32_t channels : {1, 3, 4}) {
        const std::vector<uint8_t> pixels = Pattern(9, 5, channels);
        const std::string path = dir.File("round" + std::to_string(channels) + ".png");
        // Saved and loaded with flipping on, so the two flips cancel and the loaded pixels can be
        // compared with the source in the same order.
        ASSERT_TRUE(ImageFileIO::SavePng(path, 9, 5, channels, 9 * channels, pixels.data(), true));
        const Loaded image = LoadAny(path, false, true);
        ASSERT_TRUE(image.ok);
        for (size_t p = 0; p < 9 * 5; ++p) {
            for (int32_t c = 0; c < 3; ++c) {
                // Grey input comes back as colour, so with one channel each of the three loaded
                // values must equal the single source byte.
                const uint8_t expected = pixels[p * channels + (channels == 1 ? 0 : c)];
                ASSERT_EQ(image.pixels[p * image.channels + c], expected)
                    << channels << " channels, pixel " << p;
            }
        }
        if (channels == 4 && imagetest::HaveConvert()) {
            // ImageMagick reads the file the same way: top row first, which is the last memory row here.
            const std::string reference = imagetest::ReferenceRgba(path);
            ASSERT_EQ(reference.size(), 9u * 5 * 4);
            // Row 4 is the last of the 5 rows and starts at 4 * 9 * 4 = 144. Comparing its 36
            // bytes with the start of the reference catches a writer and reader that flip wrongly
            // in the same way, which the round trip alone would miss.
            EXPECT_EQ(std::memcmp(reference.data(), pixels.data() + 4 * 9 * 4, 9 * 4), 0);
        }
    }
}

TEST(ImageFileIOTest, JpegRoundTripStaysClose) {
    ScopedTempDir dir;
    // A smooth image: JPEG keeps it within a few levels at quality 95.
    std::vector<uint8_t> pixels(32 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &pixels[(y * 32 + x) * 4];
            // The ramps end at 31 * 8 = 248 and 15 * 16 = 240, so neither wraps around and makes a
            // hard edge that JPEG would blur.
            p[0] = static_cast<uint8_t>(x * 8);
            p[1] = static_cast<uint8_t>(y * 16);
            p[2] = 128;
            p[3] = 7;  // dropped
        }
    }
    const std::string path = dir.File("round.jpg");
    ASSERT_TRUE(ImageFileIO::SaveJpeg(path, 32, 16, 4, 32 * 4, pixels.data(), 95, false));
    const Loaded image = LoadAny(path);
    ASSERT_TRUE(image.ok);
    ASSERT_EQ(image.channels, 3);
    int most = 0;
    for (int i = 0; i < 32 * 16; ++i) {
        // The two buffers have different strides: 3 bytes per pixel as loaded, 4 in the source,
        // whose fourth byte is skipped.
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(image.pixels[i * 3 + c] - pixels[i * 4 + c]));
    }
    EXPECT_LE(most, 8);
}

TEST(ImageFileIOTest, WebpAtQuality100IsLossless) {
    ScopedTempDir dir;
    const std::vector<uint8_t> pixels = Pattern(11, 6, 4);
    const std::string path = dir.File("lossless.webp");
    ASSERT_TRUE(ImageFileIO::SaveWebp(path, 11, 6, 4, 11 * 4, pixels.data(), 100, true));
    // VP8L is the chunk tag of losslessly coded WebP data, so finding it shows which coding was
    // chosen, apart from the pixels matching.
    EXPECT_NE(ReadFileBytes(path).find("VP8L"), std::string::npos);
    const Loaded image = LoadAny(path, false, true);
    ASSERT_TRUE(image.ok);
    ASSERT_EQ(image.channels, 4);
    EXPECT_EQ(std::memcmp(image.pixels.get(), pixels.data(), pixels.size()), 0);

    // Quality 90 has to take the lossy path, where that tag must not appear in the file.
    ASSERT_TRUE(ImageFileIO::SaveWebp(dir.File("lossy.webp"), 11, 6, 4, 11 * 4, pixels.data(), 90, true));
    EXPECT_EQ(ReadFileBytes(dir.File("lossy.webp")).find("VP8L"), std::string::npos);
}

TEST(ImageFileIOTest, BadChannelCountsTouchNoFile) {
    ScopedTempDir dir;
    const std::vector<uint8_t> pixels = Pattern(4, 4, 4);
    // The row sizes fit the channel counts, 4 * 2 = 8 here, so the count is the one wrong
    // argument. It must be refused before anything is opened, or an empty file would remain.
    EXPECT_FALSE(ImageFileIO::SavePng(dir.File("two.png"), 4, 4, 2, 8, pixels.data(), false));
    EXPECT_FALSE(ImageFileIO::SaveJpeg(dir.File("one.jpg"), 4, 4, 1, 4, pixels.data(), 90, false));
    EXPECT_FALSE(ImageFileIO::SaveWebp(dir.File("two.webp"), 4, 4, 2, 8, pixels.data(), 90, false));
    for (const char* name : {"two.png", "one.jpg", "two.webp"})
        EXPECT_FALSE(FileExists(dir.File(name))) << name;
}

TEST(ImageFileIOTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
    ScopedTempDir dir;
    const std::vector<uint8_t> pixels = Pattern(8, 8, 3);
    for (const char* name : {"keep.png", "keep.jpg", "keep.webp"}) {
        const std::string path = dir.File(name);
        ASSERT_TRUE(WriteFileBytes(path, "old contents"));
        TestFileSystem fileSystem;
        fileSystem.failWrites = true;
        {
            // Installed just around the save, inside its own block, so the failing file system is
            // gone before the old file is checked.
            ScopedFileSystem scope(&fileSystem);
            const std::string target = path;
            bool saved = true;
            if (target.ends_with(".png"))
                saved = ImageFileIO::SavePng(target, 8, 8, 3, 24, pixels.data(), false);
            else if (target.ends_with(".jpg"))
                saved = ImageFileIO::SaveJpeg(target, 8, 8, 3, 24, pixels.data(), 90, false);
            else
                saved = ImageFileIO::SaveWebp(target, 8, 8, 3, 24, pixels.data(), 90, false);
            EXPECT_FALSE(saved) << name;
        }
        EXPECT_EQ(ReadFileBytes(path), "old contents") << name;
    }
    // Only the three old files are there: no temporary file was left behind.
    const auto entries = std::filesystem::directory_iterator(dir.Path());
    // directory_iterator skips the "." and ".." entries, so the count is of real files. It runs
    // after all three formats and would include a leftover from any of them.
    EXPECT_EQ(std::distance(std::filesystem::begin(entries), std::filesystem::end(entries)), 3);
}

TEST(ImageFileIOTest, SaveIntoAMissingFolderFails) {
    ScopedTempDir dir;
    const std::vector<uint8_t> pixels = Pattern(4, 4, 3);
    // The folder "none" is never created, so this also shows that saving does not make missing
    // folders.
    EXPECT_FALSE(ImageFileIO::SavePng(dir.File("none/x.png"), 4, 4, 3, 12, pixels.data(), false));
    EXPECT_FALSE(ImageFileIO::SaveJpeg(dir.File("none/x.jpg"), 4, 4, 3, 12, pixels.data(), 90, false));
    EXPECT_FALSE(ImageFileIO::SaveWebp(dir.File("none/x.webp"), 4, 4, 3, 12, pixels.data(), 90, false));
}

// ---- PNG alpha with JPEG colour

TEST(ImageFileIOTest, PngMaskTakesItsColourFromTheJpegBesideIt) {
    ScopedTempDir dir;
    const std::vector<uint8_t> mask = Pattern(16, 8, 1);
    std::vector<uint8_t> colour(16 * 8 * 3, 0);
    for (size_t i = 0; i < colour.size(); i += 3)
        colour[i] = 200;  // flat red survives JPEG nearly unchanged
    ASSERT_TRUE(ImageFileIO::SavePng(dir.File("pic.png"), 16, 8, 1, 16, mask.data(), false));
    ASSERT_TRUE(ImageFileIO::SaveJpeg(dir.File("pic.jpg"), 16, 8, 3, 48, colour.data(), 95, false));
    EXPECT_EQ(PngLoaderFunction, &ImageFileIO::LoadPng);

    int32_t width = 0, height = 0, channels = 0, rowBytes = 0;
    std::unique_ptr<uint8_t[]> pixels;
    // Even the header-only call must report the combined result: 4 channels and 16 * 4 = 64 bytes
    // per row, not the layout of the PNG alone.
    ASSERT_TRUE(ImageFileIO::LoadPngWithJpegColour(dir.File("pic.png"), width, height, channels, rowBytes,
                                                   true, pixels, false));
    EXPECT_EQ(channels, 4);
    EXPECT_EQ(rowBytes, 64);
    ASSERT_TRUE(ImageFileIO::LoadPngWithJpegColour(dir.File("pic.png"), width, height, channels, rowBytes,
                                                   false, pixels, false));
    ASSERT_EQ(channels, 4);
    for (int i = 0; i < 16 * 8; ++i) {
        // Alpha is the PNG's grey value and must match exactly, since PNG is lossless. Red went
        // through JPEG, so it gets a margin of 3.
        EXPECT_EQ(pixels[i * 4 + 3], mask[i]);
        EXPECT_NEAR(pixels[i * 4], 200, 3);
    }

    // Without the JPEG the PNG comes back as it is.
    ASSERT_EQ(std::remove(dir.File("pic.jpg").c_str()), 0);
    // The same output variables are reused, so channels has to change from 4 to 3: the grey PNG is
    // widened to colour and gains no alpha.
    ASSERT_TRUE(ImageFileIO::LoadPngWithJpegColour(dir.File("pic.png"), width, height, channels, rowBytes,
                                                   false, pixels, false));
    EXPECT_EQ(channels, 3);
}

}  // namespace
