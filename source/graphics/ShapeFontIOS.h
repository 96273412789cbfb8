// The system font: any UTF-8 line in the Helvetica faces, laid out and rasterised with FreeType.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ShapeFont.h"

class GlyphImageCache;
class SystemFace;
class SystemFaceCache;

// "Helvetica" faces are found through fontconfig; characters a face lacks come from the CJK fallback face.
// The canvas holds the bottom text row first, so prepared lines report a negative height. Pixels are
// premultiplied red, green, blue, alpha over a fill of the text colour with alpha 0.
// A new line costs little: glyphs are rasterised once per size and sub-pixel position and then copied, and
// a render clears and composites only the pixels the previous and the current line touch.
class ShapeFontIOS : public ShapeFont {
public:
    static ShapeFontIOS* Create();
    ~ShapeFontIOS() override;

    bool SetCanvasSize(int32_t width, int32_t height) override;
    // The name is not used: the style picks "Helvetica" (bold), "Helvetica Light Oblique" (italic) or
    // "Helvetica Light", at size x 16 / 12 points.
    bool SetFont(const std::string& name, int32_t size, int32_t style) override;
    bool SetTextStyle(const std::string& text, int32_t style, uint32_t textColor, uint32_t shadowColor) override;
    bool PrepareLine(const std::string& text, int32_t& width, int32_t& height) override;
    bool RenderLine(int32_t xOffset) override;
    void ReleaseLine() override;
    bool MeasureText(const std::string& text, int32_t& width, int32_t& height) override;
    bool Accepts(const std::string& name, int32_t size) override;
    const uint8_t* GetPixels() override;
    bool GetCanvasSize(int32_t& width, int32_t& height) override;

    const std::string& GetFaceName() const { return faceName_; }
    // The size in points (one point a pixel) of the current font; 0 when there is none.
    int32_t GetPointSize() const { return font_ ? points_ : 0; }

private:
    // One glyph of a laid-out line: the face it comes from and its pen position from the line's start.
    struct PlacedGlyph {
        SystemFace* face;
        uint32_t glyph;
        double x;
    };
    // A laid-out line: its glyphs and typographic bounds (the tallest of the faces it uses).
    struct Line {
        std::vector<PlacedGlyph> glyphs;
        double ascent = 0;
        double descent = 0;
        double width = 0;
    };
    // The primary face and its fallback for one face name, at the current size.
    struct Font {
        SystemFace* primary;
        SystemFace* fallback;  // may be null
    };

    // Canvas pixels, columns [left, right) and rows [bottom, top); empty when either range is.
    struct PixelBox {
        int32_t left = 0;
        int32_t bottom = 0;
        int32_t right = 0;
        int32_t top = 0;
        bool Empty() const { return left >= right || bottom >= top; }
        void Add(int32_t l, int32_t b, int32_t r, int32_t t);
    };

    // Composited pixels over an untouched canvas pixel, by coverage, for one colour: most pixels of a pass
    // land on the fill, and their blend then depends on the coverage alone.
    struct BlendTable {
        uint32_t base = 0;   // the canvas pixel the table blends over
        uint32_t color = 0;  // red, green, blue bytes and alpha in twentieths, packed
        bool used = false;
        std::array<uint8_t, 256> known = {};  // which coverages are filled in
        uint32_t blended[256] = {};
    };

    ShapeFontIOS();
    bool LayOut(const std::string& text, Line& line);
    // Makes a canvas holding the current fill value current: one that holds it already, clearing what its
    // last line inked, or else the least recently used one, filled whole.
    void ClearCanvas();
    // Zeroes what the last pass covered.
    void ClearCoverage();
    // Rasterises the line's glyphs (stroked with `strokeRadius` > 0) into the coverage layer.
    void RasterizeGlyphs(int32_t xOffset, double strokeRadius);
    void RasterizeUnderline(int32_t xOffset);
    // Composites the coverage layer in one colour, moved by `dx` columns and `dy` rows (rows count upwards).
    void Composite(const double color[4], int32_t dx, int32_t dy);
    // Composites the layer's shadow first when the line casts one, then the layer itself.
    void CompositeWithShadow(const double color[4]);

    std::unique_ptr<SystemFaceCache> faces_;  // owns FreeType and every face opened
    std::unique_ptr<GlyphImageCache> glyphImages_;  // glyphs of those faces, rasterised
    std::unique_ptr<Font> font_;            // the current font
    std::string faceName_;
    int32_t size_ = 0;
    int32_t points_ = 0;
    int32_t style_ = 0;
    int32_t canvasWidth_ = 0;
    int32_t canvasHeight_ = 0;
    // Red, green, blue, alpha bytes a pixel, bottom text row first; the fill it holds outside `inked`.
    struct Canvas {
        std::vector<uint32_t> pixels;
        uint32_t fill = 0;
        PixelBox inked;  // pixels that may differ from the fill
        uint64_t lastUse = 0;
    };
    // A canvas for each fill of the last few lines: a live list alternates its rising and falling colours,
    // and filling a whole canvas anew for each line would cost more than the line.
    std::array<Canvas, 4> canvases_;
    Canvas* canvas_ = nullptr;  // the canvas of the last line; null without a canvas size
    uint64_t canvasUses_ = 0;
    std::vector<uint8_t> coverage_;  // one drawing pass's coverage, the canvas's size
    PixelBox covered_;               // coverage pixels that may be non-zero
    BlendTable blendTables_[8];      // the colours of the last passes; replaced in turn
    size_t nextBlendTable_ = 0;
    std::unique_ptr<Line> line_;     // the prepared line
    // The last line laid out: a label is measured, prepared and drawn in turn with the same text and font.
    std::string laidOutText_;
    Font laidOutFont_{nullptr, nullptr};
    int32_t laidOutPoints_ = 0;
    Line laidOut_;
    double lineStroke_ = 1;          // pen width of the outline pass
    bool castsShadow_ = false;
    double textColor_[4] = {1, 1, 1, 1};
    double shadowColor_[4] = {0, 0, 0, 0.75};
    uint8_t fillPixel_[4] = {0, 0, 0, 0};  // what a fresh canvas holds: red, green, blue, alpha
};
