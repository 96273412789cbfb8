// Bitmap fonts: reading descriptions, the glyph table, measuring and drawing from glyphs, and the committed fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/DataNode.h"
#include "foundation/FolderStack.h"
#include "foundation/IFileSystem.h"
#include "graphics/BitmapFont.h"
#include "graphics/MyFont.h"
#include "graphics/OffscreenGL.h"
#include "graphics/ShapeFontIOS.h"
#include "graphics/VCBitmap.h"
#include "graphics/glesDisplay.h"
#include "support/TestSupport.h"

using testsupport::ScopedTempDir;
using testsupport::SourcePath;
using testsupport::WriteFileBytes;

namespace {

// Runs both steps a description goes through, parsing the XML and then reading the fields. A
// failure in either returns false, so a case meant for the field checks has to be well-formed XML,
// or it fails too early and proves nothing.
bool ReadDescription(const std::string& xml, BitmapFontDescription& out) {
    DataNode root;
    std::istringstream in(xml);
    if (!root.ParseXml(in))
        return false;
    return ReadBitmapFontDescription(root, out);
}

// The children are inserted unescaped, so a test that wants a less-than sign as its glyph has to
// write the entity itself.
std::string Description(const std::string& children) { return "<MyFont>" + children + "</MyFont>"; }

// These are the two fields a description cannot do without. The malformed cases leave out or blank
// one of them, and the other descriptions append to this string.
const std::string kNameAndImage = "<Name>Digits</Name><Bitmap>glyphs.tga</Bitmap>";

// A 32-bit TGA with its first row at the top; colours 0xAABBGGRR.
class GlyphImage {
public:
    // Each pixel starts as 0, transparent black, so whatever no Fill covers has alpha 0.
    GlyphImage(int32_t width, int32_t height) : width_(width), height_(height), pixels_(width * height, 0) {}
    // Row 0 is the top row. The rectangle is not clipped, so it has to lie inside the image;
    // otherwise the index leaves its row or the vector.
    void Fill(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color) {
        for (int32_t row = y; row < y + height; ++row)
            for (int32_t column = x; column < x + width; ++column)
                pixels_[static_cast<size_t>(row) * width_ + column] = color;
    }
    std::string Tga() const {
        // Header bytes not set below stay zero, which in a TGA means no id text, no colour map and
        // an origin of 0, 0. The pixel data therefore follows directly after these 18 bytes.
        std::string out(18, '\0');
        out[2] = 2;  // uncompressed true colour
        // Sizes are 16-bit with the low byte first: a width of 30 is stored as 30, 0.
        out[12] = static_cast<char>(width_ & 0xff);
        out[13] = static_cast<char>(width_ >> 8);
        out[14] = static_cast<char>(height_ & 0xff);
        out[15] = static_cast<char>(height_ >> 8);
        out[16] = 32;
        out[17] = 0x28;  // top row first, 8 alpha bits
        for (uint32_t color : pixels_) {
            // TGA wants blue first while the colours keep red in the low byte, so the shifts start
            // at 16. kRed, 0xff0000ff, is written as 00 00 ff ff.
            out += static_cast<char>(color >> 16);  // blue, green, red, alpha
            out += static_cast<char>(color >> 8);
            out += static_cast<char>(color);
            out += static_cast<char>(color >> 24);
        }
        return out;
    }

private:
    int32_t width_;
    int32_t height_;
    std::vector<uint32_t> pixels_;
};

// Red sits in the low byte and alpha in the high one, the order in which the tests put canvas
// bytes together, so these constants compare directly with rendered pixels.
constexpr uint32_t kRed = 0xff0000ff;
constexpr uint32_t kGreen = 0xff00ff00;
constexpr uint32_t kBlue = 0xffff0000;

// A font over a 30 x 12 image: "A" 10 wide, red above blue; "B" 12 wide, green; "C" and "D" 4 wide, a dark
// red and a half-transparent dark blue for blending.
class TestFontFiles {
public:
    TestFontFiles() {
        // The cells touch without a gap, at columns 0-9, 10-21, 22-25 and 26-29, so a source
        // rectangle that is off by one picks up its neighbour's colour. The split of "A" into red
        // and blue gives away an image drawn upside down.
        GlyphImage image(30, 12);
        image.Fill(0, 0, 10, 6, kRed);
        image.Fill(0, 6, 10, 6, kBlue);
        image.Fill(10, 0, 12, 12, kGreen);
        // 0xff0000c8 is red 200 and opaque, 0x80c80000 is blue 200 with alpha 128. The blending
        // test computes its expected bytes from these numbers.
        image.Fill(22, 0, 4, 12, 0xff0000c8);
        image.Fill(26, 0, 4, 12, 0x80c80000);
        EXPECT_TRUE(WriteFileBytes(dir_.File("glyphs.tga"), image.Tga()));
    }
    // Writes a description beside the image and returns its path.
    std::string Write(const std::string& name, int32_t kerning, const std::string& extra = "") const {
        // The image is named without a folder, so loading has to look beside the description to
        // find it. The widths 7 for a space and 5 for an unknown character differ from each other
        // and from each glyph's width, so a measured total shows which one was used.
        const std::string xml = Description("<Name>" + name + "</Name><Size>12</Size><Kerning>" +
                                            std::to_string(kerning) +
                                            "</Kerning><Bitmap>glyphs.tga</Bitmap><SpaceCharWidth>7"
                                            "</SpaceCharWidth><UnknownCharWidth>5</UnknownCharWidth><CharSet>"
                                            "<C>A 0 0 10 12</C><C>B 10 0 12 12</C><C>C 22 0 4 12</C>"
                                            "<C>D 26 0 4 12</C></CharSet>" +
                                            extra);
        // The file is named after the font, so a second call with the same name replaces the
        // earlier description.
        const std::string path = dir_.File(name + ".xml");
        EXPECT_TRUE(WriteFileBytes(path, xml));
        return path;
    }
    const ScopedTempDir& Dir() const { return dir_; }

private:
    ScopedTempDir dir_;
};

// Stands in for the system font and tells which lines reached it.
class FakeSystemFont : public ShapeFont {
public:
    bool SetCanvasSize(int32_t, int32_t) override { return true; }
    bool SetFont(const std::string& name, int32_t, int32_t) override {
        lastFontName = name;
        return true;
    }
    // The height is negative here but positive in MeasureText. A test that gets -20 back knows
    // that the value was handed on unchanged.
    bool PrepareLine(const std::string& text, int32_t& width, int32_t& height) override {
        prepared = text;
        width = 40;
        height = -20;
        return true;
    }
    bool RenderLine(int32_t) override {
        ++renders;
        return true;
    }
    void ReleaseLine() override { ++releases; }
    bool MeasureText(const std::string& text, int32_t& width, int32_t& height) override {
        measured = text;
        width = 40;
        height = 20;
        return true;
    }
    bool Accepts(const std::string&, int32_t) override { return true; }
    const uint8_t* GetPixels() override { return pixels; }
    // One pixel matches the four bytes of the array and cannot be mistaken for a canvas size set
    // by a test.
    bool GetCanvasSize(int32_t& width, int32_t& height) override {
        width = 1;
        height = 1;
        return true;
    }

    std::string lastFontName;
    std::string prepared;
    std::string measured;
    int renders = 0;
    int releases = 0;
    uint8_t pixels[4] = {1, 2, 3, 4};
};

} // namespace

TEST(BitmapFontTest, DescriptionReadsNumbersAndGlyphs) {
    BitmapFontDescription description;
    // Only the two required fields are given, so the checks below pin the defaults: 0 for size and
    // kerning, and 12 for both widths, whatever the size is.
    ASSERT_TRUE(ReadDescription(Description(kNameAndImage), description));
    EXPECT_EQ(description.name, "Digits");
    EXPECT_EQ(description.bitmapPath, "glyphs.tga");
    EXPECT_EQ(description.size, 0);
    EXPECT_EQ(description.kerning, 0);
    EXPECT_EQ(description.spaceCharWidth, 12);
    EXPECT_EQ(description.unknownCharWidth, 12);
    EXPECT_TRUE(description.glyphs.empty());

    // The first byte of an entry is the character itself, followed by a separator and x, y, width
    // and height. In the second entry the first space is the glyph and the next one the separator,
    // so the text must not be trimmed at the front. Spaces and line ends after the numbers do no
    // harm. A negative position is accepted here, since BuildBitmapGlyphTable clamps it later.
    ASSERT_TRUE(ReadDescription(Description(kNameAndImage +
                                            "<Size> 24\r\n</Size><Kerning>-2</Kerning><SpaceCharWidth>6"
                                            "</SpaceCharWidth><CharSet><C>&lt; 1 2 3 4</C><C>  5 6 7 8\r\n</C>"
                                            "<C>\xff 0 0 1 1</C><C>0 -3 0 9 0</C></CharSet>"),
                                description));
    EXPECT_EQ(description.size, 24);
    EXPECT_EQ(description.kerning, -2);
    EXPECT_EQ(description.spaceCharWidth, 6);
    // Only the entry itself is dropped: reading still succeeds, and the '0' that follows moves up
    // to index 2.
    ASSERT_EQ(description.glyphs.size(), 3u);  // byte 255 has no entry
    EXPECT_EQ(description.glyphs[0].code, '<');
    EXPECT_EQ(description.glyphs[0].height, 4);
    EXPECT_EQ(description.glyphs[1].code, ' ');
    EXPECT_EQ(description.glyphs[1].x, 5);
    EXPECT_EQ(description.glyphs[2].code, '0');
    EXPECT_EQ(description.glyphs[2].x, -3);
}

TEST(BitmapFontTest, MalformedDescriptionsFailCleanly) {
    // One bad value fails the whole description. Numbers have to be complete integers within
    // range, so "12px" and "1e3" are refused. 4294967300 is 2^32 + 4 and would look like a valid
    // height of 4 if it were cut to 32 bits. The wide character takes several bytes, so no
    // separator follows its first one.
    const std::string bad[] = {
        Description("<Bitmap>glyphs.tga</Bitmap>"),
        Description("<Name></Name><Bitmap>glyphs.tga</Bitmap>"),
        Description("<Name>Digits</Name>"),
        Description("<Name>Digits</Name><Bitmap> </Bitmap>"),
        Description(kNameAndImage + "<Size>twelve</Size>"),
        Description(kNameAndImage + "<Size>-3</Size>"),
        Description(kNameAndImage + "<Size>99999999999999999999</Size>"),
        Description(kNameAndImage + "<Size>12px</Size>"),
        Description(kNameAndImage + "<Kerning>5000</Kerning>"),
        Description(kNameAndImage + "<SpaceCharWidth>-1</SpaceCharWidth>"),
        Description(kNameAndImage + "<UnknownCharWidth>1e3</UnknownCharWidth>"),
        Description(kNameAndImage + "<CharSet><C>A 1 2 3</C></CharSet>"),
        Description(kNameAndImage + "<CharSet><C>A 1 2 -3 4</C></CharSet>"),
        Description(kNameAndImage + "<CharSet><C>A 1 2 3 -4</C></CharSet>"),
        Description(kNameAndImage + "<CharSet><C>A 1 2 3 4 5</C></CharSet>"),
        Description(kNameAndImage + "<CharSet><C>A1 2 3 4</C></CharSet>"),
        Description(kNameAndImage + "<CharSet><C>A 1 2 x 4</C></CharSet>"),
        Description(kNameAndImage + "<CharSet><C>A 1 2 3 4294967300</C></CharSet>"),
        Description(kNameAndImage + "<CharSet><C></C></CharSet>"),
        Description(kNameAndImage + "<CharSet><C>A</C></CharSet>"),
        Description(kNameAndImage + "<CharSet><C>台 0 0 1 1</C></CharSet>"),
    };
    for (const std::string& xml : bad) {
        BitmapFontDescription description;
        EXPECT_FALSE(ReadDescription(xml, description)) << xml;
    }

    // A long list costs only its reading.
    std::string many = kNameAndImage + "<CharSet>";
    // Repeating one character is allowed; the 20000 entries share the single slot that the table
    // has for 'A'.
    for (int i = 0; i < 20000; ++i)
        many += "<C>A 0 0 1 1</C>";
    BitmapFontDescription description;
    ASSERT_TRUE(ReadDescription(Description(many + "</CharSet>"), description));
    BitmapGlyphTable table;
    BuildBitmapGlyphTable(description, 4, 4, table);
    EXPECT_EQ(table['A'].width, 1);
}

TEST(BitmapFontTest, GlyphRectanglesAreClampedToTheImage) {
    BitmapFontDescription description;
    description.spaceCharWidth = 6;
    description.unknownCharWidth = 9;
    // 'a' spans -5 to 4 on both axes, so 0 to 4 remains and it becomes 5 x 5. 'b' spans columns 15
    // to 24 and keeps the 5 before the edge at 20. 'e' starts at INT32_MAX - 1, where adding its
    // width overflows 32 bits, so the far edge needs wider arithmetic.
    description.glyphs = {
        {'a', -5, -5, 10, 10},                        // hangs over the top-left corner
        {'b', 15, 5, 10, 10},                         // over the bottom-right corner
        {'c', 30, 0, 5, 5},                           // wholly outside
        {'d', 0, 0, INT32_MAX, INT32_MAX},            // the whole image, without overflow
        {'e', INT32_MAX - 1, INT32_MIN, 10, 10},
    };
    BitmapGlyphTable table;
    BuildBitmapGlyphTable(description, 20, 10, table);
    struct Case {
        unsigned char code;
        BitmapGlyph expected;
    };
    // A glyph wholly outside keeps a valid position on the edge with no width, as 'c' does at x =
    // 20. The space and the codes without an entry have a width to advance by but no height, so
    // there is nothing to draw. Codes 0 and 255 check both ends of the table.
    const Case cases[] = {
        {'a', {'a', 0, 0, 5, 5}},
        {'b', {'b', 15, 5, 5, 5}},
        {'c', {'c', 20, 0, 0, 5}},
        {'d', {'d', 0, 0, 20, 10}},
        {'e', {'e', 20, 0, 0, 0}},
        {' ', {' ', 0, 0, 6, 0}},
        {'z', {'z', 0, 0, 9, 0}},
        {0, {0, 0, 0, 9, 0}},
        {255, {255, 0, 0, 9, 0}},
    };
    for (const Case& c : cases) {
        const BitmapGlyph& glyph = table[c.code];
        EXPECT_EQ(glyph.code, c.expected.code) << c.code;
        EXPECT_EQ(glyph.x, c.expected.x) << c.code;
        EXPECT_EQ(glyph.y, c.expected.y) << c.code;
        EXPECT_EQ(glyph.width, c.expected.width) << c.code;
        EXPECT_EQ(glyph.height, c.expected.height) << c.code;
    }
}

TEST(BitmapFontTest, LoadFailsCleanlyAndRestoresTheFolder) {
    TestFontFiles files;
    FakeSystemFont system;
    // The working folder belongs to the whole process, so a Load that left it changed would break
    // relative paths in later tests. It is compared after each row, failures included.
    const std::string before = GetCurrentDirWithSlash();
    struct Case {
        std::string path;
        bool loads;
    };
    // This description reads well and fails only at its image, so it covers a late way out of
    // Load, after the text has been accepted.
    const std::string noImage = files.Dir().File("noimage.xml");
    ASSERT_TRUE(WriteFileBytes(noImage, Description("<Name>X</Name><Bitmap>missing.png</Bitmap>")));
    const std::string malformed = files.Dir().File("malformed.xml");
    ASSERT_TRUE(WriteFileBytes(malformed, Description(kNameAndImage + "<CharSet><C>A 1</C></CharSet>")));
    const std::string notXml = files.Dir().File("notxml.xml");
    // The root element is never closed, so this one already fails in the XML parser.
    ASSERT_TRUE(WriteFileBytes(notXml, "<MyFont><Name>X</Name>"));
    const Case cases[] = {
        {files.Write("Digits", 2), true},
        {files.Dir().File("absent.xml"), false},
        {files.Dir().File("nofolder/digits.xml"), false},
        {noImage, false},
        {malformed, false},
        {notXml, false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A new font for each row makes sure that an image found below was not left behind by an
        // earlier successful load.
        MyFont font(&system);
        EXPECT_EQ(font.Load(c.path), c.loads) << c.path;
        EXPECT_EQ(GetCurrentDirWithSlash(), before) << c.path;
        EXPECT_EQ(font.GetImage() != nullptr, c.loads) << c.path;
    }
}

TEST(BitmapFontTest, MeasuresGlyphWidthsWithKerningBetweenCharacters) {
    TestFontFiles files;
    FakeSystemFont system;
    MyFont font(&system);
    ASSERT_TRUE(font.Load(files.Write("Digits", 2)));
    // Only the name counts, with its case: size 99 is accepted although the font has size 12.
    EXPECT_TRUE(font.Accepts("Digits", 99));
    EXPECT_FALSE(font.Accepts("digits", 12));
    EXPECT_FALSE(font.Accepts("Helvetica", 12));
    EXPECT_EQ(font.GetSize(), 12);

    struct Case {
        const char* text;
        int32_t width;
        int32_t height;
        bool result;
    };
    // The width is the sum of the advances plus the kerning between neighbours, so n characters
    // take it n - 1 times. "A B" is 10 + 2 + 7 + 2 + 12 = 33. A lone space has a width but no
    // height, and the result is then false.
    const Case cases[] = {
        {"AB", 24, 12, true},     // 10 + 2 + 12
        {"A", 10, 12, true},      // no kerning after the last character
        {"A B", 10 + 2 + 7 + 2 + 12, 12, true},
        {"AzB", 10 + 2 + 5 + 2 + 12, 12, true},  // a letter without glyph advances and draws nothing
        {" ", 7, 0, false},       // nothing to draw has no height
        {"", 0, 0, false},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that both outputs are written even when the call returns false.
        int32_t width = -1;
        int32_t height = -1;
        EXPECT_EQ(font.MeasureText(c.text, width, height), c.result) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
    }
    // The fake records each text it is asked to measure, so an empty record proves that the widths
    // came from the glyphs alone.
    EXPECT_TRUE(system.measured.empty());
}

TEST(BitmapFontTest, LinesWithWideCharactersBelongToTheSystemFont) {
    TestFontFiles files;
    FakeSystemFont system;
    MyFont font(&system);
    ASSERT_TRUE(font.Load(files.Write("Digits", 2)));
    // With a canvas in place, the wide character is the only reason left for handing the lines
    // below to the system font.
    font.SetCanvasSize(64, 16);
    EXPECT_TRUE(font.SetFont("Digits", 12, FontStyleBold));
    // The system font is asked for Arial, since "Digits" is known only to the bitmap font.
    EXPECT_EQ(system.lastFontName, "Arial");

    int32_t width = 0;
    int32_t height = 0;
    // One wide character hands over the whole line, the 'A' included, so a line is never split
    // between two fonts.
    ASSERT_TRUE(font.MeasureText("A台", width, height));
    EXPECT_EQ(system.measured, "A台");
    ASSERT_TRUE(font.PrepareLine("台", width, height));
    EXPECT_EQ(system.prepared, "台");
    EXPECT_EQ(height, -20);
    // Once the line was prepared by the system font, rendering, pixels, canvas size and release
    // all have to go there too. Mixing them would pair one font's pixels with the other's canvas
    // size.
    EXPECT_TRUE(font.RenderLine(0));
    EXPECT_EQ(system.renders, 1);
    EXPECT_EQ(font.GetPixels(), system.pixels);
    int32_t canvasWidth = 0;
    int32_t canvasHeight = 0;
    ASSERT_TRUE(font.GetCanvasSize(canvasWidth, canvasHeight));
    // 1 is the fake's width; 64 would mean that the bitmap font had answered with its own canvas.
    EXPECT_EQ(canvasWidth, 1);
    font.ReleaseLine();
    EXPECT_EQ(system.releases, 1);

    // A single-byte line prepared before any canvas exists has nowhere to draw its glyphs either.
    MyFont noCanvas(&system);
    ASSERT_TRUE(noCanvas.Load(files.Write("Digits", 2)));
    ASSERT_TRUE(noCanvas.PrepareLine("AB", width, height));
    EXPECT_EQ(system.prepared, "AB");
    noCanvas.ReleaseLine();
}

TEST(BitmapFontTest, RendersGlyphsTopRowFirstAtThePen) {
    TestFontFiles files;
    FakeSystemFont system;
    MyFont font(&system);
    ASSERT_TRUE(font.Load(files.Write("Digits", 2)));
    EXPECT_TRUE(font.SetCanvasSize(64, 16));
    // The height is still 16, so this call reports success but keeps the 64 x 16 canvas. The row
    // length of 64 in the pixel helper below depends on that.
    EXPECT_TRUE(font.SetCanvasSize(128, 16));  // both sides must change
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_FALSE(font.RenderLine(0));  // nothing prepared
    ASSERT_TRUE(font.PrepareLine("AB", width, height));
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 12);
    // Nothing reached the system font, so the size above was worked out from the glyphs.
    EXPECT_TRUE(system.prepared.empty());

    // Puts the four bytes together with red lowest, so the result compares with the colour
    // constants on any byte order. GetPixels is called anew for each read, so no pointer is kept
    // from one rendering to the next.
    auto pixel = [&](int32_t x, int32_t y) {
        const uint8_t* p = font.GetPixels() + (static_cast<size_t>(y) * 64 + x) * 4;
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    };
    // With the pen at 0, "A" covers columns 0-9, the kerning 10-11 and "B" 12-23. The points below
    // lie at the edges of these spans, where a shift by one pixel shows.
    ASSERT_TRUE(font.RenderLine(0));
    EXPECT_EQ(pixel(0, 0), kRed);
    EXPECT_EQ(pixel(9, 5), kRed);
    EXPECT_EQ(pixel(9, 6), kBlue);
    EXPECT_EQ(pixel(0, 11), kBlue);
    EXPECT_EQ(pixel(10, 0), 0u);  // the kerning gap
    EXPECT_EQ(pixel(11, 11), 0u);
    EXPECT_EQ(pixel(12, 0), kGreen);
    EXPECT_EQ(pixel(23, 11), kGreen);
    EXPECT_EQ(pixel(24, 0), 0u);
    EXPECT_EQ(pixel(0, 12), 0u);  // below the glyphs

    // Shifted left by 5: the first glyph's columns 5-9 land at 0-4.
    ASSERT_TRUE(font.RenderLine(-5));
    EXPECT_EQ(pixel(0, 0), kRed);
    EXPECT_EQ(pixel(4, 11), kBlue);
    // This pixel was red after the first rendering, so it also shows that the canvas is cleared
    // before a line is drawn again.
    EXPECT_EQ(pixel(5, 0), 0u);
    EXPECT_EQ(pixel(7, 0), kGreen);
    // Columns left of the canvas have to be clipped. Written without a check, column -1 of row 1
    // would land here, at the end of row 0.
    EXPECT_EQ(pixel(63, 0), 0u);
    font.ReleaseLine();
    // Releasing ends the prepared line, so rendering fails again as it did before PrepareLine. The
    // system font never held this line and must not be told to release it.
    EXPECT_FALSE(font.RenderLine(0));
    EXPECT_EQ(system.releases, 0);
}

TEST(BitmapFontTest, OverlappingGlyphsBlendByTheSourceAlpha) {
    TestFontFiles files;
    FakeSystemFont system;
    MyFont font(&system);
    ASSERT_TRUE(font.Load(files.Write("Overlap", -2)));
    font.SetCanvasSize(16, 16);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(font.PrepareLine("CD", width, height));
    EXPECT_EQ(width, 6);
    ASSERT_TRUE(font.RenderLine(0));
    // The reads below stay in row 0, so the offset is just 4 * column + channel.
    const uint8_t* p = font.GetPixels();
    // Column 1: C alone. Column 3: D (0, 0, 200, 128) over C (200, 0, 0, 255), p = 128 / 255.
    EXPECT_EQ(p[4 * 1 + 0], 200);
    EXPECT_EQ(p[4 * 1 + 3], 255);
    // Red is 200 * 127 / 255 = 99.6, cut to 99, and blue is 200 * 128 / 255 = 100.4, cut to 100.
    EXPECT_EQ(p[4 * 3 + 0], 99);
    EXPECT_EQ(p[4 * 3 + 1], 0);
    EXPECT_EQ(p[4 * 3 + 2], 100);
    // Alpha is weighted like the colours: (128 * 128 + 255 * 127) / 255 = 191.25, cut to 191.
    EXPECT_EQ(p[4 * 3 + 3], 191);
    // Column 5: D alone over an empty canvas is copied as it is.
    EXPECT_EQ(p[4 * 5 + 2], 200);
    EXPECT_EQ(p[4 * 5 + 3], 128);
}

TEST(BitmapFontTest, DrawnThroughTheDisplayGlyphsLandAtThePen) {
    // The display needs a current GL context for its setup, so this object is created first and,
    // as a local, destroyed last.
    OffscreenGL gl(64, 32);
    ASSERT_TRUE(gl.IsValid());
    TestFontFiles files;
    glesDisplay display;
    display.Init();
    display.SetSize(64, 32);
    display.SetViewport(nullptr);
    SetCurrentDisplay(&display);
    ShapeFontIOS* system = ShapeFontIOS::Create();
    display.AddFont(system);
    auto* font = new MyFont(system);
    ASSERT_TRUE(font->Load(files.Write("Digits", 2)));
    display.AddFont(font);
    // The font is picked by name: "Digits" leads to the bitmap font although the system font was
    // added before it, and "Helvetica" still leads to the system font. The last call switches
    // back, because the drawing below uses the current font.
    ASSERT_TRUE(display.SetFont("Digits", 12, 0));
    EXPECT_EQ(display.GetCurrentFont(), font);
    ASSERT_TRUE(display.SetFont("Helvetica", 12, 0));
    EXPECT_EQ(display.GetCurrentFont(), system);
    ASSERT_TRUE(display.SetFont("Digits", 12, 0));

    display.Clear(0xff000000);
    display.BeginDraw();
    // White as the text colour has to leave the glyphs' own colours unchanged, which is what the
    // exact comparison below expects.
    display.SetTextColor(0xffffffff, 0xff000000);
    display.DrawText("AB", 5, 7);
    display.EndDraw();
    const std::vector<uint32_t> frame = gl.ReadPixels();
    auto at = [&](int32_t x, int32_t y) { return frame[static_cast<size_t>(y) * 64 + x]; };
    // Each pixel of the frame is checked, so stray ink fails as surely as missing ink. From the
    // pen at 5, 7, "A" covers columns 5-14 and "B" 17-28, both in rows 7-18, and "A" turns from
    // red to blue at row 13.
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            uint32_t expected = 0xff000000;
            if (y >= 7 && y < 19 && x >= 5 && x < 15)
                expected = y < 13 ? kRed : kBlue;
            else if (y >= 7 && y < 19 && x >= 17 && x < 29)
                expected = kGreen;
            ASSERT_EQ(at(x, y), expected) << x << "," << y;
        }
    }
    // The current display is a global pointer to a local object, so it is cleared before that
    // object goes away.
    SetCurrentDisplay(nullptr);
}

TEST(BitmapFontTest, CommittedFontsCoverPricesAndTimes) {
    FakeSystemFont system;
    const std::string required = "0123456789.,:-+%/()ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::vector<std::string> names;
    for (int i = 1; i <= 3; ++i) {
        const std::string path = SourcePath("media/ui/myfont" + std::to_string(i) + ".xml");
        MyFont font(&system);
        ASSERT_TRUE(font.Load(path)) << path;
        names.push_back(font.GetName());
        const VCBitmap* image = font.GetImage();
        ASSERT_TRUE(image && image->GetPixels() && image->HasAlpha());
        int32_t lineHeight = 0;
        for (char c : required) {
            // The unsigned cast keeps the table index from going negative where char is signed.
            const BitmapGlyph& glyph = font.GetGlyph(static_cast<unsigned char>(c));
            ASSERT_GT(glyph.width, 0) << path << " " << c;
            ASSERT_GT(glyph.height, 0) << path << " " << c;
            ASSERT_LE(glyph.x + glyph.width, image->GetWidth());
            ASSERT_LE(glyph.y + glyph.height, image->GetHeight());
            // The first character sets the line height and the others are compared with it.
            lineHeight = lineHeight ? lineHeight : glyph.height;
            EXPECT_EQ(glyph.height, lineHeight) << "baselines line up: " << c;
            // Each glyph leaves ink in its own cell (pixels bottom row first).
            int32_t ink = 0;
            for (int32_t row = glyph.y; row < glyph.y + glyph.height; ++row) {
                // Glyph rows count from the top but the image stores its bottom row first, so the
                // row is mirrored: in an image 12 high, row 0 is memory row 11.
                const size_t memoryRow = static_cast<size_t>(image->GetHeight() - 1 - row);
                for (int32_t column = glyph.x; column < glyph.x + glyph.width; ++column)
                    ink += image->GetPixels()[(memoryRow * image->GetWidth() + column) * 4 + 3] > 0;
            }
            EXPECT_GT(ink, 0) << path << " " << c;
        }
        // A space leaves no ink, so it is not in the required list and only its advance is
        // checked.
        EXPECT_GT(font.GetGlyph(' ').width, 0);
        int32_t width = 0;
        int32_t height = 0;
        ASSERT_TRUE(font.MeasureText("+1.25% 09:30", width, height));
        EXPECT_EQ(height, lineHeight);
    }
    // Fonts are looked up by name, so two with the same name could not be told apart.
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    EXPECT_NE(names[0], names[2]);
}

TEST(BitmapFontTest, CreateFontsPutsTheResourceFontsInFront) {
    OffscreenGL gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    glesDisplay display;
    display.Init();
    SetCurrentDisplay(&display);
    ShapeFontIOS* system = ShapeFontIOS::Create();
    display.AddFont(system);
    // The fonts are named relative to the resource folder.
    PushCurrentDir();
    // CreateFonts opens its files relative to the working folder, so that has to be the media
    // folder during the call; the push and pop around it bring the old one back.
    ASSERT_EQ(GetFileSystem()->ChangeDir(SourcePath("media").c_str()), 0);
    MyFont::CreateFonts(system);
    PopCurrentDir();
    for (const char* name : {"MyFont1", "MyFont2", "MyFont3"}) {
        // The cast gives null when no font is found and also when the system font answers for the
        // name, so the check below catches both before the name is read.
        auto* font = dynamic_cast<MyFont*>(display.FindFont(name, 12));
        ASSERT_NE(font, nullptr) << name;
        EXPECT_EQ(font->GetName(), name);
    }
    // Names that none of the three fonts carries still reach the system font behind them.
    EXPECT_EQ(display.FindFont("Helvetica", 12), system);
    SetCurrentDisplay(nullptr);
}
