// The bitmap-font description: name, size, kerning, glyph image and the glyph rectangles cut from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class DataNode;

// One glyph of a bitmap font: its character code and its rectangle in the glyph image (y from the top).
struct BitmapGlyph {
    int32_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The description file's children as read; glyphs in file order, character codes 1-254.
struct BitmapFontDescription {
    std::string name;
    int32_t size = 0;
    int32_t kerning = 0;
    std::string bitmapPath;  // relative to the description's folder
    int32_t spaceCharWidth = 12;
    int32_t unknownCharWidth = 12;
    std::vector<BitmapGlyph> glyphs;
};

// Indexed by byte value. Every byte has an entry, so a stray byte 255 in a line is an unknown glyph too.
using BitmapGlyphTable = std::array<BitmapGlyph, 256>;

// Bounds of the description's numbers: sizes and advances, and the kerning either way.
inline constexpr int32_t kBitmapFontMaxMetric = 4096;

// Reads a loaded description. False, with `out` unspecified, when the name or the image is missing, a number
// is not an integer within its bounds, or a glyph entry is not one character followed by x, y, width and
// height (width and height not negative).
bool ReadBitmapFontDescription(const DataNode& root, BitmapFontDescription& out);

// The glyph table for an image of the given size: each listed glyph with its rectangle clamped to the image,
// every other byte an undrawn glyph advancing by the space or the unknown-character width.
void BuildBitmapGlyphTable(const BitmapFontDescription& description, int32_t imageWidth, int32_t imageHeight,
                           BitmapGlyphTable& table);
