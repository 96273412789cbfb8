// Tests of VCBitmap: loading by name, headless decoding, the surface, and the pixel operations.
//
// Fixtures: see ImageFormatTest.cpp and ImageFileIOTest.cpp for the ImageMagick commands.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ImageReference.h"
#include "foundation/FolderStack.h"
#include "foundation/IFileSystem.h"
#include "graphics/ImageResampler.h"
#include "graphics/OffscreenGL.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/ShapeSurface.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"
#include "graphics/glesDisplay.h"
#include "support/TestSupport.h"

namespace {

using imagetest::FixturePath;
using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

// Brings 3-byte and 4-byte bitmaps, stored bottom row first, into one top-down RGBA form, so they
// compare byte for byte with each other and with ImageMagick's output.
std::string Rgba(const VCBitmap& bitmap) {
    return imagetest::ToTopDownRgba(bitmap.GetPixels(), bitmap.GetWidth(), bitmap.GetHeight(),
                                    bitmap.BytesPerPixel());
}

// No display is current: bitmaps decode as tools and tests do and keep their pixels.
class VCBitmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before it is cleared, so TearDown can hand the same display back to tests that
        // follow.
        saved_ = GetCurrentDisplay();
        SetCurrentDisplay(nullptr);
    }
    void TearDown() override { SetCurrentDisplay(saved_); }

    // A bitmap whose pixel at (x, y from the top) has red x and green y.
    static void FillCoordinates(VCBitmap& bitmap, int32_t width, int32_t height) {
        // Coordinates are stored in single bytes, so they stay unique only up to 256 pixels a
        // side; the largest image used here is 100 x 100.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = 9;
            }
        }
        // A failed assertion in a helper ends only the helper, and the calling test would go on
        // with an unfilled bitmap.
        ASSERT_TRUE(bitmap.SetPixels(pixels.data(), width, height, 0, true));  // given top row first
    }

    // Red and green of the pixel at (x, y from the top).
    static std::pair<int, int> At(const VCBitmap& bitmap, int32_t x, int32_t y) {
        // Rows are stored bottom first, so y from the top becomes height - 1 - y: in an image 100
        // high, y = 0 reads stored row 99. The pixel step follows the current format, so this
        // works with or without alpha.
        const uint8_t* p =
            bitmap.GetPixels() + (static_cast<size_t>(bitmap.GetHeight() - 1 - y) * bitmap.GetWidth() + x) *
                                     bitmap.BytesPerPixel();
        return {p[0], p[1]};
    }

private:
    ShapeDisplay* saved_ = nullptr;
};

TEST_F(VCBitmapTest, TypeComesFromTheExtension) {
    // Only the last extension counts, in either case: "archive.png.bak" has no known type although
    // it contains ".png".
    const struct {
        const char* name;
        int32_t type;
    } cases[] = {
        {"Photo.JPG", BitmapTypeJpeg}, {"photo.jpeg", BitmapTypeJpeg}, {"archive.png.bak", BitmapTypeNone},
        {"x.webp", BitmapTypeWebp},    {"a.BMP", BitmapTypeBmp},       {"b.tga", BitmapTypeTga},
        {"c.Gif", BitmapTypeGif},      {"d.png", BitmapTypePng},       {"noextension", BitmapTypeNone}};
    for (const auto& c : cases)
        EXPECT_EQ(VCBitmap::TypeFromExtension(c.name), c.type) << c.name;
}

TEST_F(VCBitmapTest, LoadModesWithoutADisplay) {
    const std::string path = FixturePath("base_alpha.png");
    VCBitmap header;
    // A header load fills in size, type, alpha and filter but decodes no pixels, which is what
    // lets a caller learn the size cheaply.
    ASSERT_TRUE(header.LoadFile(path, BitmapLoadHeader));
    EXPECT_EQ(header.GetWidth(), 13);
    EXPECT_EQ(header.GetHeight(), 7);
    EXPECT_EQ(header.GetType(), BitmapTypePng);
    EXPECT_EQ(header.HasAlpha(), 1);
    EXPECT_EQ(header.GetFilter(), 1);
    EXPECT_EQ(header.GetPixels(), nullptr);
    EXPECT_EQ(header.PeekSurface(), nullptr);
    EXPECT_EQ(header.GetName(), "base_alpha.png");
    EXPECT_EQ(header.GetFullPath(), path);

    // Mode 0 would free the pixels after the upload; with nothing to upload to they stay.
    for (int32_t mode : {BitmapLoadDecode, BitmapLoadKeepPixels}) {
        VCBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadFile(path, mode));
        ASSERT_NE(bitmap.GetPixels(), nullptr);
        EXPECT_EQ(bitmap.PeekSurface(), nullptr);
        // Compares the whole image, so a wrong row order or swapped channels would show up as well
        // as a wrong size.
        EXPECT_EQ(Rgba(bitmap), imagetest::ReferenceRgba(path));
    }
}

TEST_F(VCBitmapTest, RelativePathsResolveInTheFilesFolder) {
    ScopedTempDir dir;
    ASSERT_EQ(GetFileSystem()->ChangeDir(dir.Path().c_str()), 0);
    // Read back from the file system with its closing slash, because the full path is later
    // compared as text.
    const std::string folder = GetCurrentDirWithSlash();
    ASSERT_EQ(std::system(("mkdir '" + dir.File("sub") + "'").c_str()), 0);
    ASSERT_TRUE(WriteFileBytes(dir.File("sub/Pic.bmp"), ReadFileBytes(FixturePath("bmp24.bmp"))));
    VCBitmap bitmap;
    EXPECT_TRUE(bitmap.LoadFile("sub/Pic.bmp", BitmapLoadHeader));
    EXPECT_EQ(bitmap.GetName(), "Pic.bmp");
    // The full path joins the folder current at load time with the relative name, so it stays
    // valid after a later change of folder.
    EXPECT_EQ(bitmap.GetFullPath(), folder + "sub/Pic.bmp");
    EXPECT_EQ(GetCurrentDirWithSlash(), folder);  // the folder is restored
    // Loading the same file again (in another case) keeps the stored names.
    EXPECT_TRUE(bitmap.LoadFile(folder + "SUB/pic.BMP", BitmapLoadKeepPixels));
    EXPECT_EQ(bitmap.GetName(), "Pic.bmp");
    EXPECT_NE(bitmap.GetPixels(), nullptr);
    // Leaves the temporary folder before it is deleted at the end of the test.
    GetFileSystem()->ChangeDir("/");
}

TEST_F(VCBitmapTest, FailedLoadKeepsTheNewNameButNoImage) {
    ScopedTempDir dir;
    VCBitmap bitmap;
    // Starts from a good image, so the null pixels after the failure prove that the old picture
    // was dropped and does not linger under the new name.
    ASSERT_TRUE(bitmap.LoadFile(FixturePath("bmp24.bmp"), BitmapLoadKeepPixels));
    EXPECT_FALSE(bitmap.LoadFile(dir.File("missing.bmp"), BitmapLoadKeepPixels));
    EXPECT_EQ(bitmap.GetName(), "missing.bmp");
    EXPECT_EQ(bitmap.GetLastError(), "File not found.");
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    EXPECT_FALSE(bitmap.LoadFile(dir.File("unknown.xyz"), BitmapLoadKeepPixels));
    EXPECT_FALSE(bitmap.LoadFile("", BitmapLoadKeepPixels));
}

TEST_F(VCBitmapTest, ContentDecidesOverTheExtension) {
    // A ".png" file that holds a JPEG is read by the JPEG reader and ends with type 5.
    ScopedTempDir dir;
    // The two fixtures are stored under each other's extension, so a reader picked by name would
    // be wrong both times.
    ASSERT_TRUE(WriteFileBytes(dir.File("really.png"), ReadFileBytes(FixturePath("jpeg_plain.jpg"))));
    ASSERT_TRUE(WriteFileBytes(dir.File("really.jpg"), ReadFileBytes(FixturePath("base.png"))));
    VCBitmap bitmap;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(bitmap.LoadFile(dir.File("really.png"), BitmapLoadKeepPixels));
    // The type follows the reader that succeeded, overriding what the extension first suggested.
    EXPECT_EQ(bitmap.GetType(), BitmapTypeJpeg);
    EXPECT_EQ(bitmap.HasAlpha(), 0);
    VCBitmap other;
    ASSERT_TRUE(other.LoadFile(dir.File("really.jpg"), BitmapLoadKeepPixels));
    EXPECT_EQ(other.GetType(), BitmapTypePng);
    // Read by the right reader at once: no complaint from the other one.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(VCBitmapTest, ABrokenPictureGivesOneDiagnosticLine) {
    ScopedTempDir dir;
    std::string png = ReadFileBytes(FixturePath("base.png"));
    // Cutting the file in half keeps the PNG signature but ends the data early, so the right
    // reader is chosen and then fails.
    png.resize(png.size() / 2);
    const struct {
        const char* name;
        std::string bytes;
        const char* line;  // the start of the one line expected
    } cases[] = {
        {"cut.png", png, "PNG: "},
        {"cut.jpg", png, "PNG: "},  // the signature says PNG, whatever the name
        {"garbage.png", std::string(100, '\x11'), "JPEG: "},  // not a PNG: only libjpeg might read it
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        VCBitmap bitmap;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(bitmap.LoadFile(path, BitmapLoadKeepPixels)) << c.name;
        const std::string said = ::testing::internal::GetCapturedStderr();
        // Exactly one newline means that one reader complained, once. A second reader trying the
        // same file would add another line.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // rfind with position 0 matches only at the start, so the line must begin with the
        // reader's name, the path and a colon.
        EXPECT_EQ(said.rfind(std::string(c.line) + path + ": ", 0), 0u) << said;
    }
}

TEST_F(VCBitmapTest, ExifOrientationTurnsTheImageUpright) {
    ScopedTempDir dir;
    const std::string jpeg = ReadFileBytes(FixturePath("jpeg_plain.jpg"));
    ASSERT_FALSE(jpeg.empty());
    for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
        const std::string path = dir.File("o" + std::to_string(orientation) + ".jpg");
        // The first ExifBlock argument alternates with odd and even orientations, so four of the
        // eight values are tested with each setting.
        ASSERT_TRUE(WriteFileBytes(
            path,
            imagetest::JpegWithApp1(jpeg, imagetest::ExifBlock(orientation % 2 == 0, 3, 1, orientation))));
        // Orientations 5 to 8 include a quarter turn and swap the sides, so the 40 x 23 fixture
        // becomes 23 x 40.
        const bool quarterTurn = orientation >= 5;
        VCBitmap header;
        // The header load must already report the turned size; otherwise a layout made from it
        // would not fit the image decoded later.
        ASSERT_TRUE(header.LoadFile(path, BitmapLoadHeader));
        EXPECT_EQ(header.GetWidth(), quarterTurn ? 23 : 40) << orientation;
        EXPECT_EQ(header.GetHeight(), quarterTurn ? 40 : 23) << orientation;
        VCBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadFile(path, BitmapLoadKeepPixels));
        EXPECT_EQ(bitmap.GetWidth(), header.GetWidth());
        const std::string reference = imagetest::ReferenceRgba(path, "-auto-orient", false);
        // An empty reference means that the tool could not run. The size checks above have been
        // made for this orientation by then.
        if (reference.empty())
            GTEST_SKIP() << "ImageMagick's convert is not available";
        // Two JPEG decoders may round differently, so a channel may be off by 2. The PNG
        // comparisons in this file demand equality.
        EXPECT_LE(imagetest::MaxDifference(Rgba(bitmap), reference), 2) << "orientation " << orientation;
    }
}

TEST_F(VCBitmapTest, FlipAndRotateMatchImageMagick) {
    const std::string path = FixturePath("base.png");
    // The lambdas capture nothing, so they convert to plain function pointers. Flip takes 1 for
    // left-right, 2 for top-bottom and 3 for both, which equals a half turn; Rotate counts
    // clockwise quarter turns.
    const struct {
        const char* options;
        bool (*apply)(VCBitmap&);
    } cases[] = {
        {"-flop", [](VCBitmap& b) { return b.Flip(1); }},
        {"-flip", [](VCBitmap& b) { return b.Flip(2); }},
        {"-rotate 180", [](VCBitmap& b) { return b.Flip(3); }},
        {"-rotate 90", [](VCBitmap& b) { return b.Rotate(1); }},
        {"-rotate 180", [](VCBitmap& b) { return b.Rotate(2); }},
        {"-rotate -90", [](VCBitmap& b) { return b.Rotate(3); }},
    };
    for (const auto& c : cases) {
        VCBitmap bitmap;
        // Run on the empty bitmap first, to check that an operation without pixels is refused and
        // does not spoil the load that follows.
        EXPECT_FALSE(c.apply(bitmap)) << "no pixels";
        ASSERT_TRUE(bitmap.LoadFile(path, BitmapLoadKeepPixels));
        ASSERT_TRUE(c.apply(bitmap));
        const std::string reference = imagetest::ReferenceRgba(path, c.options, false);
        if (reference.empty())
            GTEST_SKIP() << "ImageMagick's convert is not available";
        EXPECT_EQ(Rgba(bitmap), reference) << c.options;
    }
}

TEST_F(VCBitmapTest, CropClampsToTheImage) {
    VCBitmap bitmap;
    FillCoordinates(bitmap, 100, 100);
    // The negative start moves to 0 but the size stays 50 x 50. Clamping the far edge as well
    // would have given 40 x 40.
    ASSERT_TRUE(bitmap.Crop(-10, -10, 50, 50, true));
    EXPECT_EQ(bitmap.GetWidth(), 50);
    EXPECT_EQ(bitmap.GetHeight(), 50);
    EXPECT_EQ(At(bitmap, 0, 0), std::make_pair(0, 0));
    EXPECT_EQ(At(bitmap, 49, 49), std::make_pair(49, 49));

    // The image is 50 wide by now, so from column 40 only 10 of the 100 columns asked for remain.
    // Its last pixel (9, 4) is the former (49, 14).
    ASSERT_TRUE(bitmap.Crop(40, 10, 100, 5, true));
    EXPECT_EQ(bitmap.GetWidth(), 10);
    EXPECT_EQ(bitmap.GetHeight(), 5);
    EXPECT_EQ(At(bitmap, 0, 0), std::make_pair(40, 10));
    EXPECT_EQ(At(bitmap, 9, 4), std::make_pair(49, 14));

    EXPECT_FALSE(bitmap.Crop(10, 0, 5, 5, true));  // starts at the right edge
    EXPECT_FALSE(bitmap.Crop(0, 0, 0, 5, true));
    // A refused crop leaves the image as it was.
    EXPECT_EQ(bitmap.GetWidth(), 10);
}

TEST_F(VCBitmapTest, ResizeWithAndWithoutResampling) {
    VCBitmap bitmap;
    FillCoordinates(bitmap, 8, 6);
    // False here means there was nothing to do, not that something broke; a caller can't take it
    // as an error.
    EXPECT_FALSE(bitmap.Resize(8, 6, true));  // the same size changes nothing
    EXPECT_EQ(bitmap.GetWidth(), 8);

    std::vector<uint8_t> expected(4 * 3 * 3);
    // Has to run before Resize, because it reads the 8 x 6 source pixels that Resize replaces. The
    // expected buffer holds 4 * 3 pixels of 3 bytes, 36 in all.
    ASSERT_TRUE(ImageResampler(8, 6, 3, bitmap.GetPixels(), 4, 3, expected.data()));
    ASSERT_TRUE(bitmap.Resize(4, 3, true));
    EXPECT_EQ(bitmap.GetWidth(), 4);
    EXPECT_EQ(bitmap.GetHeight(), 3);
    ASSERT_NE(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(std::memcmp(bitmap.GetPixels(), expected.data(), expected.size()), 0);

    // Without resampling only the drawn size changes; pixels of the old size are let go.
    ASSERT_TRUE(bitmap.Resize(40, 30, false));
    EXPECT_EQ(bitmap.GetWidth(), 40);
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
}

TEST_F(VCBitmapTest, PixelFormatAddsAndDropsAlpha) {
    VCBitmap bitmap;
    EXPECT_FALSE(bitmap.SetPixelFormat(1));  // no pixels
    FillCoordinates(bitmap, 3, 2);
    ASSERT_TRUE(bitmap.SetPixelFormat(1));
    ASSERT_EQ(bitmap.HasAlpha(), 1);
    // 3 x 2 gives six pixels, and the alpha is the fourth byte of each. Added alpha must be fully
    // opaque, or the picture would start to fade when blended.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(bitmap.GetPixels()[i * 4 + 3], 255);
    const std::string withAlpha = Rgba(bitmap);
    // Asking for the format already in place counts as success, unlike Resize to the same size.
    EXPECT_TRUE(bitmap.SetPixelFormat(1));  // already so: nothing changes
    EXPECT_EQ(Rgba(bitmap), withAlpha);
    ASSERT_TRUE(bitmap.SetPixelFormat(0));
    EXPECT_EQ(bitmap.HasAlpha(), 0);
    // Dropping alpha loses nothing here because each pixel was opaque.
    EXPECT_EQ(Rgba(bitmap), withAlpha);
}

TEST_F(VCBitmapTest, SaveFileWritesByExtensionAndTakesTheNewName) {
    ScopedTempDir dir;
    VCBitmap bitmap;
    EXPECT_FALSE(bitmap.SaveFile(dir.File("none.png")));  // no pixels
    ASSERT_TRUE(bitmap.LoadFile(FixturePath("base_alpha.png"), BitmapLoadKeepPixels));
    // Taken before any save, so the copy read back is compared with the pixels as first loaded.
    const std::string original = Rgba(bitmap);

    ASSERT_TRUE(bitmap.SaveFile(dir.File("copy.png")));
    EXPECT_EQ(bitmap.GetName(), "copy.png");
    EXPECT_EQ(bitmap.GetFullPath(), dir.File("copy.png"));
    VCBitmap copy;
    ASSERT_TRUE(copy.LoadFile(dir.File("copy.png"), BitmapLoadKeepPixels));
    EXPECT_EQ(Rgba(copy), original);

    // The same bitmap is saved again under another extension, and its type changes along with its
    // name.
    ASSERT_TRUE(bitmap.SaveFile(dir.File("copy.webp")));
    EXPECT_EQ(bitmap.GetType(), BitmapTypeWebp);
    ASSERT_TRUE(bitmap.SaveFile(dir.File("copy.jpg")));
    VCBitmap jpeg;
    ASSERT_TRUE(jpeg.LoadFile(dir.File("copy.jpg"), BitmapLoadHeader));
    // Only the size is compared, since JPEG is lossy and has no alpha channel.
    EXPECT_EQ(jpeg.GetWidth(), 13);

    for (const char* name : {"copy.bmp", "copy.tga", "copy.gif", "copy.xyz"})
        EXPECT_FALSE(bitmap.SaveFile(dir.File(name))) << name;
    // The four refused saves must not rename the bitmap, so it keeps the name of the last save
    // that worked.
    EXPECT_EQ(bitmap.GetName(), "copy.jpg");
}

// ---- With an OpenGL display

class VCBitmapSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The GL context comes first because the display's Init needs one, and the display is made
        // current only after Init has succeeded.
        gl_ = std::make_unique<OffscreenGL>(32, 16);
        ASSERT_TRUE(gl_->IsValid());
        display_ = std::make_unique<glesDisplay>();
        display_->SetSize(32, 16);
        display_->SetViewport(nullptr);
        ASSERT_TRUE(display_->Init());
        saved_ = GetCurrentDisplay();
        SetCurrentDisplay(display_.get());
    }
    void TearDown() override {
        // Undone in reverse: the display stops being current, is then destroyed, and the context
        // goes last. Bitmaps local to a test body are already gone by this point.
        SetCurrentDisplay(saved_);
        display_.reset();
        gl_.reset();
    }

    // Draws the surface at the top left of a black frame.
    void Draw(ShapeSurface* surface) {
        // The black background makes a pixel outside the surface tell apart from a drawn one. The
        // draw call has to sit between BeginDraw and EndDraw.
        display_->Clear(0xff000000);
        display_->BeginDraw();
        EXPECT_TRUE(display_->DrawSurface(surface, 0, 0));
        display_->EndDraw();
    }

    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> display_;
    ShapeDisplay* saved_ = nullptr;
};

TEST_F(VCBitmapSurfaceTest, FirstDrawDecodesUploadsAndFreesThePixels) {
    VCBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFile(FixturePath("bmp24.bmp"), BitmapLoadHeader));
    EXPECT_EQ(bitmap.PeekSurface(), nullptr);
    // After the header-only load, this one call decodes the file, uploads it and lets the pixels
    // go, as the next checks show.
    ShapeSurface* surface = bitmap.GetSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(surface->width, 13);
    EXPECT_EQ(surface->blendMode, SurfaceBlendOpaque);
    Draw(surface);
    // The fixture's corners: red top left, yellow top right, blue bottom left, lime bottom right.
    EXPECT_EQ(gl_->Pixel(0, 0), 0xff0000ffu);
    // Colours read as alpha, blue, green, red from the high byte down, so 0xff00ffff is yellow.
    // The image is 13 x 7, which makes column 12 and row 6 its last.
    EXPECT_EQ(gl_->Pixel(12, 0), 0xff00ffffu);
    EXPECT_EQ(gl_->Pixel(0, 6), 0xffff0000u);
    EXPECT_EQ(gl_->Pixel(12, 6), 0xff00ff00u);
    // Column 13 is the first one beyond the image and must still show the background.
    EXPECT_EQ(gl_->Pixel(13, 0), 0xff000000u);

    // A released surface comes back from the file on the next draw.
    bitmap.ReleaseSurface();
    EXPECT_EQ(bitmap.PeekSurface(), nullptr);
    // The pixels were freed after the first upload, so the bitmap can only get them by reading its
    // file again.
    ASSERT_NE(bitmap.GetSurface(), nullptr);
    Draw(bitmap.GetSurface());
    EXPECT_EQ(gl_->Pixel(12, 6), 0xff00ff00u);
}

TEST_F(VCBitmapSurfaceTest, KeptPixelsAndAlphaBlending) {
    VCBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFile(FixturePath("base_alpha.png"), BitmapLoadKeepPixels));
    // With a display current, this load mode uploads at once and keeps the pixels as well, so no
    // GetSurface call is needed.
    ASSERT_NE(bitmap.PeekSurface(), nullptr);
    EXPECT_NE(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(bitmap.PeekSurface()->blendMode, SurfaceBlendAlpha);
    // The change must reach the surface that already exists; a value kept only in the bitmap would
    // not show until the next upload.
    bitmap.SetFilter(2);
    EXPECT_EQ(bitmap.PeekSurface()->blendMode, SurfaceBlendAdd);
    bitmap.SetSurfaceOption(0);
    EXPECT_EQ(bitmap.PeekSurface()->option, 0);

    // Cropping uploads a new surface of the new size.
    ASSERT_TRUE(bitmap.Crop(2, 1, 4, 3, false));
    ASSERT_NE(bitmap.PeekSurface(), nullptr);
    EXPECT_EQ(bitmap.PeekSurface()->width, 4);
    // The false passed to Crop lets the pixels go after the upload, although the load had asked to
    // keep them.
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
}

TEST_F(VCBitmapSurfaceTest, CacheHookHearsTheFirstDecode) {
    // The hook captures nothing, so its counter has to be static. It is reset because a static
    // keeps its value when the test runs again in the same process.
    static int decoded = 0;
    decoded = 0;
    VCBitmapCache cache;
    cache.SetLoadHook([](int32_t event, VCBitmap*) {
        if (event == BitmapCacheDecoded)
            ++decoded;
    });
    VCBitmap* bitmap = cache.Get(FixturePath("gif87.gif"));
    ASSERT_NE(bitmap, nullptr);
    // Get reads only the header, so the decode event waits for the first GetSurface. The second
    // call finds the surface in place and raises no event.
    EXPECT_EQ(decoded, 0);
    ASSERT_NE(bitmap->GetSurface(), nullptr);
    EXPECT_EQ(decoded, 1);
    ASSERT_NE(bitmap->GetSurface(), nullptr);
    EXPECT_EQ(decoded, 1);
}

TEST_F(VCBitmapSurfaceTest, SetPixelsUploadsAndKeepsThePixels) {
    const uint8_t pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    VCBitmap bitmap;
    // The 1 says that the pixels carry alpha, and false says that they are given bottom row first,
    // so they are not turned over.
    ASSERT_TRUE(bitmap.SetPixels(pixels, 2, 2, 1, false));
    EXPECT_NE(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(bitmap.GetFilter(), 1);
    Draw(bitmap.GetSurface());
    // Bottom row first in memory: red and green are the lower row on screen.
    EXPECT_EQ(gl_->Pixel(0, 1), 0xff0000ffu);
    // The top screen row is the second row in memory, whose first pixel is blue.
    EXPECT_EQ(gl_->Pixel(0, 0), 0xffff0000u);
}

}  // namespace
