// The market's colours, named once: rise, fall and flat and the chart colours several screens share, each in
// every form the screens draw with (vertex bytes, four floats, VCColor, ColorValue and the "#rrggbb" of the
// text tables' <font color>). Screens take colours from here and never spell them.
#pragma once

#include <cstdint>

#include "controls/VCCanvas.h"
#include "globalfunc/Geometry.h"

namespace palette {

struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    // Each byte over 255: these pack back to the same bytes (0.662745f, say, would pack to 168, not 169).
    float rgba[4] = {};
    const char* html = "";

    constexpr VCColor Vc() const { return VCColor::FromRgba(rgba); }
    constexpr ColorValue Value() const { return ColorValue{rgba[0], rgba[1], rgba[2], rgba[3]}; }
    // 0x00BBGGRR: the text colour the stock records carry, without opacity.
    constexpr uint32_t Bgr() const { return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16; }
    // The same colour with another opacity (0..255).
    constexpr Colour WithAlpha(uint8_t alpha) const { return Make(r, g, b, html, alpha); }

    static constexpr Colour Make(uint8_t red, uint8_t green, uint8_t blue, const char* htmlText,
                                 uint8_t alpha = 255) {
        Colour c;
        c.r = red;
        c.g = green;
        c.b = blue;
        c.a = alpha;
        c.rgba[0] = red / 255.0f;
        c.rgba[1] = green / 255.0f;
        c.rgba[2] = blue / 255.0f;
        c.rgba[3] = alpha / 255.0f;
        c.html = htmlText;
        return c;
    }
};

// Prices and changes: red up, green down, white unchanged.
inline constexpr Colour kRise = Colour::Make(225, 59, 59, "#e13b3b");
inline constexpr Colour kFall = Colour::Make(49, 169, 49, "#31a931");
inline constexpr Colour kFlat = Colour::Make(255, 255, 255, "#ffffff");

// Volume bars and outlines.
inline constexpr Colour kVolume = Colour::Make(16, 169, 207, "#10a9cf");

// The average true range's line and its legend figure, the same yellow in every pane that draws it.
inline constexpr Colour kAtrLine = Colour::Make(232, 245, 137, "#e8f589");

// The rise, fall or flat colour of a change's sign; a NaN counts as no change.
constexpr const Colour& SignColour(double value) {
    return value > 0 ? kRise : value < 0 ? kFall : kFlat;
}
// The colour of a move from `before` to `now`.
constexpr const Colour& ChangeColour(double now, double before) {
    return SignColour(now - before);
}
// Its "#rrggbb", for the text tables' <font color>.
constexpr const char* SignHtml(double value) {
    return SignColour(value).html;
}

// A record's 0x00BBGGRR text colour (see Colour::Bgr) as an opaque colour.
inline VCColor FromBgr(uint32_t colour) {
    return UnpackColor(0xFF000000u | (colour & 0x00FFFFFFu));
}

}  // namespace palette
