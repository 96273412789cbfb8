// The drawing state every control carries (pen, colour, opacity, font) and the operations that paint into it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class VCBitmap;
class VisualComponent;

// A colour as four floats, each meant to lie in 0..1; values outside are clamped when packed.
struct VCColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr VCColor() = default;
    constexpr VCColor(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}
    // Four floats, red to alpha, as the screens' colour constants hold them.
    static constexpr VCColor FromRgba(const float* rgba) {
        return VCColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    bool operator==(const VCColor&) const = default;
};

// Each component clamped to 0..1, times 255, truncated: 0xAABBGGRR, the display's colour format. NaN packs as
// 0.
uint32_t PackColor(const VCColor& color);
// Each byte of a 0xAABBGGRR colour divided by 255.
VCColor UnpackColor(uint32_t packed);

// Text alignment about the pen.
enum VCHorizontalAlignment : int32_t {
    kAlignLeft = 0,
    kAlignRight = 1,
    kAlignCenter = 2,
};
enum VCVerticalAlignment : int32_t {
    kAlignAuto = 0,  // centred when the horizontal alignment is centred, else top
    kAlignTop = 1,
    kAlignBottom = 2,
    kAlignMiddle = 3,
};

// A font request with its colours and alignment; also the value of font properties.
struct VCFontStyle {
    std::string name;  // empty: the display's default font
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool outline = false;  // stroked in the shadow colour
    bool shadow = false;   // shadowed in the shadow colour
    int32_t horizontalAlignment = kAlignLeft;
    VCColor textColor{1.0f, 1.0f, 1.0f, 1.0f};
    VCColor shadowColor{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t size = 12;  // pixels
    int32_t verticalAlignment = kAlignAuto;

    bool operator==(const VCFontStyle&) const = default;
};

// The used part of a bitmap and how to draw it; also the value of picture properties.
struct VCImage {
    float u = 0.0f;  // top-left corner of the used part, texture units
    float v = 0.0f;
    float uw = 1.0f;  // size of the used part, texture units
    float vh = 1.0f;
    VCBitmap* bitmap = nullptr;             // not owned: bitmaps belong to the bitmap cache
    bool stretch = false;                   // into a given size instead of the natural one
    bool brightness = false;                // additive blending
    VCColor color{1.0f, 1.0f, 1.0f, 1.0f};  // tint; its alpha is the image's opacity
    int32_t flip = 0;                       // 1 mirrors left-right, 2 top-bottom, other values nothing
    float rotation = 0.0f;                  // degrees about the centre of the destination

    bool operator==(const VCImage&) const = default;
};

// Coordinates given to the operations are relative to the owner's top-left corner; the pen is kept in window
// pixels. Everything draws through the current display (GetCurrentDisplay), which applies the clip; without a
// display every operation does nothing.
class VCCanvas {
public:
    explicit VCCanvas(VisualComponent* owner);
    VCCanvas(const VCCanvas&) = delete;
    // Copies pen, colour and font; opacity and owner stay this canvas's own.
    VCCanvas& operator=(const VCCanvas& other);

    void MoveTo(int32_t x, int32_t y);
    // The pen relative to the owner; either pointer may be null.
    void GetPen(int32_t* x, int32_t* y) const;
    // Draws from the pen and moves it; with a transparent colour neither draws nor moves.
    void LineTo(int32_t x, int32_t y);
    // Outline and filled rectangle with the top-left corner at the pen, which stays.
    void DrawRect(int32_t w, int32_t h);
    void FillRect(int32_t w, int32_t h);
    // Two-pixel frame lighter on the top-left (raised) or bottom-right (sunken); leaves the pen at (1, h -
    // 1).
    void DrawBevel(int32_t w, int32_t h, bool sunken);
    void DrawPolygon(const int32_t points[][2], int32_t count);
    // A convex polygon.
    void FillPolygon(const int32_t points[][2], int32_t count);
    void ApplyColor();
    // The whole bitmap at the pen, natural size or stretched, tinted with the canvas colour.
    void DrawBitmap(VCBitmap* bitmap);
    void StretchBitmap(int32_t w, int32_t h, VCBitmap* bitmap);
    // The image at the pen; a stretched one fills the owner's size. `tint` multiplies in the canvas colour.
    void DrawImage(const VCImage* image, bool tint);
    // As DrawImage, but a stretched image fills w x h.
    void DrawImageSized(int32_t w, int32_t h, const VCImage* image, bool tint);
    // One line aligned about the pen in the canvas font; the pen stays. "" and " " draw nothing.
    void TextOut(const std::string& text);
    // The size of the text in the canvas font; false (and nothing written) without a display.
    bool TextExtent(const std::string& text, int32_t* w, int32_t* h);
    // The extent of "W": a wide character's width and a line's height.
    void CharExtent(int32_t* w, int32_t* h);
    // Left, top, right, bottom relative to the owner; null clips to the whole viewport.
    void SetClip(const int32_t rect[4]);
    std::array<int32_t, 4> GetClip() const;

    int32_t penX = 0;  // window pixels
    int32_t penY = 0;
    VCColor color{0.0f, 0.0f, 0.0f, 1.0f};
    float opacity = 1.0f;  // scales the alpha of images and text; gates lines and shapes
    VCFontStyle font;
    VisualComponent* owner;  // not owned; may be null (no offset)

private:
    int32_t OwnerLeft() const;
    int32_t OwnerTop() const;
    // Lines and shapes draw only with a visible colour, a positive opacity and a display.
    bool CanDrawShapes() const;
    void DrawImageInto(int32_t w, int32_t h, const VCImage* image, bool tint);
    void DrawWholeBitmap(VCBitmap* bitmap, int32_t w, int32_t h);
};
