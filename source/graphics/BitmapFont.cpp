// Reading bitmap-font descriptions and building their glyph tables, bounded against malformed files.
#include "graphics/BitmapFont.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "foundation/DataNode.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One whole decimal integer within [low, high]; nothing else may stand in the text.
bool ParseInt(std::string_view text, int32_t low, int32_t high, int32_t& out) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// An optional integer child: absent or blank keeps the default.
bool ReadOptionalInt(const DataNode& root, std::string_view name, int32_t low, int32_t high, int32_t& out) {
    const DataNode* child = root.Child(name);
    if (!child)
        return true;
    const std::string_view text = Trim(child->value);
    return text.empty() || ParseInt(text, low, high, out);
}

// "c x y w h": the character's byte, then four integers, each after white space.
bool ParseGlyph(std::string_view value, BitmapGlyph& glyph) {
    if (value.size() < 2)
        return false;
    glyph.code = static_cast<unsigned char>(value[0]);
    std::string_view rest = value.substr(1);
    int32_t* fields[4] = {&glyph.x, &glyph.y, &glyph.width, &glyph.height};
    for (int32_t* field : fields) {
        if (rest.empty() || !IsBlank(rest.front()))
            return false;
        while (!rest.empty() && IsBlank(rest.front()))
            rest.remove_prefix(1);
        size_t length = 0;
        while (length < rest.size() && !IsBlank(rest[length]))
            ++length;
        if (!ParseInt(rest.substr(0, length), INT32_MIN, INT32_MAX, *field))
            return false;
        rest.remove_prefix(length);
    }
    return Trim(rest).empty() && glyph.width >= 0 && glyph.height >= 0;
}

// The part of [start, start + length) inside [0, limit], computed wide so no sum overflows.
void ClampSpan(int32_t start, int32_t length, int32_t limit, int32_t& outStart, int32_t& outLength) {
    const int64_t low = std::clamp<int64_t>(start, 0, limit);
    const int64_t high = std::clamp<int64_t>(int64_t{start} + length, low, limit);
    outStart = static_cast<int32_t>(low);
    outLength = static_cast<int32_t>(high - low);
}

} // namespace

bool ReadBitmapFontDescription(const DataNode& root, BitmapFontDescription& out) {
    out = BitmapFontDescription();
    const DataNode* name = root.Child("Name");
    const DataNode* bitmap = root.Child("Bitmap");
    if (!name || name->value.empty() || !bitmap || Trim(bitmap->value).empty())
        return false;
    out.name = name->value;
    out.bitmapPath = std::string(Trim(bitmap->value));

    if (!ReadOptionalInt(root, "Size", 0, kBitmapFontMaxMetric, out.size) ||
        !ReadOptionalInt(root, "Kerning", -kBitmapFontMaxMetric, kBitmapFontMaxMetric, out.kerning) ||
        !ReadOptionalInt(root, "SpaceCharWidth", 0, kBitmapFontMaxMetric, out.spaceCharWidth) ||
        !ReadOptionalInt(root, "UnknownCharWidth", 0, kBitmapFontMaxMetric, out.unknownCharWidth))
        return false;

    if (const DataNode* charSet = root.Child("CharSet")) {
        // Only bytes 1-254 have entries, so a longer list only repeats codes: read no more than that.
        out.glyphs.reserve(std::min<size_t>(charSet->children.size(), 254));
        for (const DataNode& child : charSet->children) {
            BitmapGlyph glyph;
            if (!ParseGlyph(child.value, glyph))
                return false;
            if (glyph.code < 1 || glyph.code > 254)
                continue;
            out.glyphs.push_back(glyph);
        }
    }
    return true;
}

void BuildBitmapGlyphTable(const BitmapFontDescription& description, int32_t imageWidth, int32_t imageHeight,
                           BitmapGlyphTable& table) {
    table.fill(BitmapGlyph());
    imageWidth = std::max(imageWidth, 0);
    imageHeight = std::max(imageHeight, 0);
    for (const BitmapGlyph& glyph : description.glyphs) {
        if (glyph.code < 1 || glyph.code > 254)
            continue;
        BitmapGlyph& entry = table[static_cast<size_t>(glyph.code)];
        entry.code = glyph.code;
        // The rectangle is cut to the image, so drawing never reads outside it.
        ClampSpan(glyph.x, glyph.width, imageWidth, entry.x, entry.width);
        ClampSpan(glyph.y, glyph.height, imageHeight, entry.y, entry.height);
    }
    for (size_t index = 0; index < table.size(); ++index) {
        BitmapGlyph& entry = table[index];
        if (entry.code != 0)
            continue;
        entry = BitmapGlyph();
        entry.code = static_cast<int32_t>(index);
        entry.width = index == ' ' ? description.spaceCharWidth : description.unknownCharWidth;
    }
}
