// The font interface the display renders text lines through, one canvas of RGBA pixels per font.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/TextEncoding.h"

// Style flags handed from the display's font style to every font.
enum FontStyleFlags : int32_t {
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleUnderline = 4,
    FontStyleOutline = 8,
    FontStyleShadow = 16,
};

// A font turns one prepared line into pixels on its canvas, strip by strip: the display asks for the
// line's size, then renders it at growing x offsets and uploads each canvas as one strip.
class ShapeFont {
public:
    ShapeFont() = default;
    virtual ~ShapeFont() = default;
    ShapeFont(const ShapeFont&) = delete;
    ShapeFont& operator=(const ShapeFont&) = delete;

    virtual bool SetCanvasSize(int32_t width, int32_t height) = 0;
    virtual bool SetFont(const std::string& name, int32_t size, int32_t style) = 0;
    // True when the line must be drawn in its real colours (outline, shadow or colour glyphs), so the
    // display may not tint it. The base walks the characters up to the end, an invalid byte or the first
    // one built on a four-byte code point.
    virtual bool SetTextStyle(const std::string& text, int32_t style, uint32_t textColor,
                              uint32_t shadowColor) {
        (void)textColor;
        (void)shadowColor;
        bool fourByte = false;
        for (size_t at = 0; at < text.size();) {
            if (static_cast<unsigned char>(text[at]) >= 0xf0) {
                fourByte = Utf8CharLength(text.c_str() + at) >= 4;
                break;
            }
            int length = Utf8CharLength(text.c_str() + at);
            if (length <= 0)
                break;
            at += static_cast<size_t>(length);
        }
        return (style & FontStyleOutline) != 0 || fourByte || (style & FontStyleShadow) != 0;
    }
    // Lays the line out; the height's sign tells the canvas row order (negative: bottom row first).
    virtual bool PrepareLine(const std::string& text, int32_t& width, int32_t& height) = 0;
    // Draws the prepared line into a freshly cleared canvas, shifted left by `xOffset`.
    virtual bool RenderLine(int32_t xOffset) = 0;
    virtual void ReleaseLine() = 0;
    virtual bool MeasureText(const std::string& text, int32_t& width, int32_t& height) = 0;
    virtual bool Accepts(const std::string& name, int32_t size) = 0;
    // The canvas, 4 bytes a pixel, canvas width x canvas height.
    virtual const uint8_t* GetPixels() = 0;
    virtual bool GetCanvasSize(int32_t& width, int32_t& height) = 0;
};
