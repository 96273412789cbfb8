// Makes the bitmap fonts media/ui/myfont1.xml to myfont3.xml and their glyph images from Nimbus Sans.
//
// Build and run from the source tree (output is committed; rerunning gives the same files):
//   c++ -std=c++20 -O2 tools/make-bitmap-fonts.cpp -o /tmp/make-bitmap-fonts
//       $(pkg-config --cflags --libs freetype2 fontconfig libpng)
//   /tmp/make-bitmap-fonts media/ui
//
// Each font covers printable ASCII ("!" to "~"); the space advances by SpaceCharWidth. Glyph cells are one
// advance wide and one line tall, baselines aligned, drawn white with the coverage as alpha so the display
// tints them with the text colour.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct FontPlan {
    const char* file;     // base name of the description and image
    const char* name;     // the name the display selects the font by
    int size;             // the display font size it stands for
    int pixels;           // rendering size: size x 16 / 12, as the system font draws that size
    const char* pattern;  // fontconfig pattern of the source face
};

constexpr FontPlan kFonts[] = {
    {"myfont1", "MyFont1", 12, 16, "Nimbus Sans:regular"},
    {"myfont2", "MyFont2", 15, 20, "Nimbus Sans:bold"},
    {"myfont3", "MyFont3", 24, 32, "Nimbus Sans:bold"},
};

constexpr int kMaxImageWidth = 512;
constexpr int kGap = 1;  // empty columns and rows between cells

struct Cell {
    char code;
    int x, y, width;
};

std::string FindFace(const char* pattern) {
    FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, request, &result);
    FcPatternDestroy(request);
    std::string path;
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string(reinterpret_cast<char*>(family)) == "Nimbus Sans" &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<char*>(file);
    if (match)
        FcPatternDestroy(match);
    return path;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(row) * width * 4));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

std::string XmlEscape(char c) {
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return std::string(1, c);
    }
}

bool MakeFont(FT_Library library, const FontPlan& plan, const std::string& folder) {
    const std::string facePath = FindFace(plan.pattern);
    FT_Face face = nullptr;
    if (facePath.empty() || FT_New_Face(library, facePath.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "no Nimbus Sans face for %s\n", plan.pattern);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, plan.pixels);
    const double scale = static_cast<double>(plan.pixels) / face->units_per_EM;
    const int ascent = static_cast<int>(std::ceil(face->ascender * scale));
    const int descent = static_cast<int>(std::ceil(-face->descender * scale));
    const int lineHeight = ascent + descent;
    const FT_Int32 loadFlags = FT_LOAD_TARGET_LIGHT;

    // Lay the cells out in rows no wider than the image may be.
    std::vector<Cell> cells;
    int x = 0, y = 0, imageWidth = 0;
    for (int code = '!'; code <= '~'; ++code) {
        if (FT_Load_Char(face, code, loadFlags) != 0)
            continue;
        const int advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        if (x + advance > kMaxImageWidth) {
            x = 0;
            y += lineHeight + kGap;
        }
        cells.push_back({static_cast<char>(code), x, y, advance});
        x += advance + kGap;
        imageWidth = std::max(imageWidth, x);
    }
    const int imageHeight = y + lineHeight;

    // White pixels whose alpha is the coverage; the image's first row is its top.
    std::vector<unsigned char> rgba(static_cast<size_t>(imageWidth) * imageHeight * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (const Cell& cell : cells) {
        FT_Load_Char(face, static_cast<unsigned char>(cell.code), loadFlags | FT_LOAD_RENDER);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int imageY = cell.y + ascent - face->glyph->bitmap_top + static_cast<int>(row);
            if (imageY < cell.y || imageY >= cell.y + lineHeight)
                continue;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int cellX = face->glyph->bitmap_left + static_cast<int>(column);
                if (cellX < 0 || cellX >= cell.width)
                    continue;
                const unsigned char cover = bitmap.buffer[row * bitmap.pitch + column];
                rgba[(static_cast<size_t>(imageY) * imageWidth + cell.x + cellX) * 4 + 3] = cover;
            }
        }
    }
    FT_Load_Char(face, ' ', loadFlags);
    const int spaceWidth = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    FT_Done_Face(face);

    const std::string imageName = std::string(plan.file) + ".png";
    if (!WritePng(folder + "/" + imageName, imageWidth, imageHeight, rgba))
        return false;
    std::string xml = "<?xml version='1.0'?>\r\n<MyFont>\r\n";
    xml += "  <Name>" + std::string(plan.name) + "</Name>\r\n";
    xml += "  <Size>" + std::to_string(plan.size) + "</Size>\r\n";
    xml += "  <Kerning>0</Kerning>\r\n";
    xml += "  <Bitmap>" + imageName + "</Bitmap>\r\n";
    xml += "  <SpaceCharWidth>" + std::to_string(spaceWidth) + "</SpaceCharWidth>\r\n";
    xml += "  <UnknownCharWidth>" + std::to_string(spaceWidth) + "</UnknownCharWidth>\r\n";
    xml += "  <CharSet>\r\n";
    for (const Cell& cell : cells) {
        xml += "    <Char>" + XmlEscape(cell.code) + " " + std::to_string(cell.x) + " " + std::to_string(cell.y) +
               " " + std::to_string(cell.width) + " " + std::to_string(lineHeight) + "</Char>\r\n";
    }
    xml += "  </CharSet>\r\n</MyFont>\r\n";
    FILE* file = std::fopen((folder + "/" + plan.file + ".xml").c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(xml.data(), 1, xml.size(), file) == xml.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-bitmap-fonts <output folder>\n");
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return 1;
    bool ok = true;
    for (const FontPlan& plan : kFonts)
        ok = MakeFont(library, plan, argv[1]) && ok;
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}
