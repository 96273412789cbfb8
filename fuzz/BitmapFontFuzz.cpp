// Fuzzes the bitmap-font description reader: any document reads or fails cleanly, and the glyph table built
// from what it read never points outside the image.
#include "foundation/DataNode.h"
#include "graphics/BitmapFont.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    DataNode root;
    if (!root.ParseXml(in))
        return 0;
    BitmapFontDescription description;
    if (!ReadBitmapFontDescription(root, description))
        return 0;
    if (description.name.empty() || description.bitmapPath.empty())
        std::abort();
    for (const int32_t imageSize : {0, 1, 37}) {
        BitmapGlyphTable table;
        BuildBitmapGlyphTable(description, imageSize, imageSize, table);
        for (size_t code = 0; code < table.size(); ++code) {
            const BitmapGlyph& glyph = table[code];
            if (glyph.code != static_cast<int32_t>(code) || glyph.width < 0 || glyph.height < 0)
                std::abort();
            // Drawn glyphs (height above 0) lie wholly inside the image.
            if (glyph.height > 0 && (glyph.x < 0 || glyph.y < 0 || glyph.x + glyph.width > imageSize ||
                                     glyph.y + glyph.height > imageSize))
                std::abort();
        }
    }
    return 0;
}
