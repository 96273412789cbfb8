// A bitmap font whose glyphs are cut from one image; every line it cannot draw goes to the system font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/BitmapFont.h"
#include "graphics/ShapeFont.h"

class VCBitmap;

// The canvas holds the top row first, so prepared lines report a positive height. Lines with characters
// longer than one byte, and lines prepared while the font has no image or canvas, are the system font's.
class MyFont : public ShapeFont {
public:
    // `systemFont` is not owned; it must outlive this font (the display owns both).
    explicit MyFont(ShapeFont* systemFont);
    ~MyFont() override;

    // Reads the description at `path` and its glyph image; true when the image was loaded.
    bool Load(const std::string& path);
    // Loads "ui/myfont1.xml" to "ui/myfont3.xml" over the system font and adds each one that loads to the
    // current display, in front of the fonts already there.
    static void CreateFonts(ShapeFont* systemFont);

    bool SetCanvasSize(int32_t width, int32_t height) override;
    bool SetFont(const std::string& name, int32_t size, int32_t style) override;
    bool PrepareLine(const std::string& text, int32_t& width, int32_t& height) override;
    bool RenderLine(int32_t xOffset) override;
    void ReleaseLine() override;
    bool MeasureText(const std::string& text, int32_t& width, int32_t& height) override;
    // True for the description's name exactly; the size does not matter.
    bool Accepts(const std::string& name, int32_t size) override;
    const uint8_t* GetPixels() override;
    bool GetCanvasSize(int32_t& width, int32_t& height) override;

    const std::string& GetName() const { return name_; }
    int32_t GetSize() const { return size_; }
    int32_t GetKerning() const { return kerning_; }
    const BitmapGlyph& GetGlyph(unsigned char code) const { return glyphs_[code]; }
    const VCBitmap* GetImage() const { return image_.get(); }

private:
    // Every character of the text is one byte (invalid bytes count as one-byte characters).
    static bool IsSingleByte(const std::string& text);
    // Copies one glyph's columns that fall inside the canvas, its left edge at `pen`.
    void DrawGlyph(const BitmapGlyph& glyph, int64_t pen);

    std::unique_ptr<VCBitmap> image_;  // RGBA pixels kept, bottom row first
    int32_t size_ = 0;
    std::string name_;
    int32_t kerning_ = 0;  // added after every character but the last
    int32_t canvasWidth_ = 0;
    int32_t canvasHeight_ = 0;
    std::vector<uint8_t> canvas_;  // 4 bytes a pixel, top row first
    BitmapGlyphTable glyphs_{};
    std::string text_;             // the prepared line
    bool usesGlyphs_ = false;      // the prepared line is drawn from the glyph image
    ShapeFont* systemFont_;        // not owned
};
