// What chart painters share that no market screen owns: vertex colours as bytes, rectangles as triangles,
// whole pixels, quoted levels and chart labels drawn where the painter puts them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"

class VisualComponent;

// A label of a price axis: its text and its offset in pixels from the chart's top.
struct PriceAxisLabel {
    std::string text;
    int32_t y = 0;
};

namespace charts {

// A vertex colour's bytes.
struct Rgba8 {
    uint8_t r, g, b, a;
};
constexpr Rgba8 BytesOf(const palette::Colour& colour) {
    return {colour.r, colour.g, colour.b, colour.a};
}
// A colour channel of 0 to 1 as a vertex byte, truncated; one that is not a number reads as 0.
uint8_t ChannelByte(float channel);
// A colour of the layout or the text table as vertex bytes, with `alpha` or with its own.
Rgba8 BytesOf(const ColorValue& colour, uint8_t alpha);
Rgba8 BytesOf(const ColorValue& colour);

// The mark under the bar where an average's window starts: a triangle of the marker panel `mark`'s size
// pointing up, its left corner at `left` and its tip at `top`, in `colour` (opaque).
void DrawAverageMark(float left, float top, const VisualComponent& mark, const ColorValue& colour);
// The palette's rise, fall and flat as vertex bytes.
inline constexpr Rgba8 kRise = BytesOf(palette::kRise);
inline constexpr Rgba8 kFall = BytesOf(palette::kFall);
inline constexpr Rgba8 kUnchanged = BytesOf(palette::kFlat);

// Two triangles of one colour: top-left, bottom-left, bottom-right, top-left, bottom-right, top-right.
void AddRect(std::vector<ChartColoredVertex>& out, float left, float top, float right, float bottom, Rgba8 c);
inline void AddRect(std::vector<ChartColoredVertex>& out, float left, float top, float right, float bottom,
                    const palette::Colour& c) {
    AddRect(out, left, top, right, bottom, BytesOf(c));
}

// The y in window pixels of `value` on an axis from `top` at the chart's top edge to `bottom` at its bottom
// edge, in doubles so that no int product overflows; the bottom edge for an empty or non-finite axis.
float AxisY(const VisualComponent& chart, double value, double top, double bottom);

// A float pixel position as a whole one; far or non-finite values are pinned, never cast as they are.
int32_t Whole(double value);

// A traded level of the market as it is quoted: an index to the hundredth, the index future in whole points;
// a value that is not finite reads as 0.
std::string LevelText(double value, bool index);

// The side of a SAR dot over bars `barWidth` wide: three quarters of a bar, but never more than a dot, since on
// wide bars a larger square covers the candle.
int32_t SarDotSide(float barWidth);

// A chart label moved to where the painter puts it and drawn; it keeps that place, as the painter's next
// placement reads it (an axis label below its moved panel). To draw and put back, kit::DrawPlaced.
void DrawAt(VisualComponent* control, int32_t left, int32_t top);
// The same cut at the control's own edges; the clip is the display's, so it is turned off again after and
// nothing the painter draws next is cut to the control.
void DrawAtClipped(VisualComponent* control, int32_t left, int32_t top);

}  // namespace charts
