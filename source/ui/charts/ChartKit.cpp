// The chart painters' shared helpers.
#include "ui/charts/ChartKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "controls/VisualComponent.h"
#include "globalfunc/Geometry.h"

namespace charts {

uint8_t ChannelByte(float channel) {
    // The finite test comes first because clamp passes a NaN through, and casting that to a byte
    // is undefined. Infinity also gives 0, not 255; 0.3 gives 76.
    return static_cast<uint8_t>(std::clamp(std::isfinite(channel) ? channel : 0.0f, 0.0f, 1.0f) * 255.0f);
}

Rgba8 BytesOf(const ColorValue& colour, uint8_t alpha) {
    return {ChannelByte(colour.red), ChannelByte(colour.green), ChannelByte(colour.blue), alpha};
}

Rgba8 BytesOf(const ColorValue& colour) {
    return BytesOf(colour, ChannelByte(colour.alpha));
}

void DrawAverageMark(float left, float top, const VisualComponent& mark, const ColorValue& colour) {
    const Rgba8 c = BytesOf(colour, 255);
    const float width = static_cast<float>(mark.width);
    const float bottom = top + static_cast<float>(mark.height);
    GLDrawColoredTriangles({{left + width / 2.0f, top, c.r, c.g, c.b, c.a},
                            {left, bottom, c.r, c.g, c.b, c.a},
                            {left + width, bottom, c.r, c.g, c.b, c.a}});
}

void AddRect(std::vector<ChartColoredVertex>& out, float left, float top, float right, float bottom, Rgba8 c) {
    // Appends six vertices and keeps what `out` already holds, so many rectangles can go into one
    // draw call.
    for (const auto& [x, y] : {std::pair{left, top}, {left, bottom}, {right, bottom}, {left, top}, {right, bottom},
                               {right, top}})
        out.push_back({x, y, c.r, c.g, c.b, c.a});
}

float AxisY(const VisualComponent& chart, double value, double top, double bottom) {
    const double range = top - bottom;
    // Written as a negation so that a NaN range is caught along with 0. `value` is not tested: a
    // NaN there comes back as NaN.
    if (!(range != 0.0) || !std::isfinite(range))
        return static_cast<float>(chart.top + chart.height);
    // On a chart at 100, 200 high, with an axis from 50 to 30, 45 lands at 100 + 200 * 5 / 20 =
    // 150. Values beyond the axis land outside the chart.
    return static_cast<float>(chart.top + chart.height * (top - value) / range);
}

int32_t Whole(double value) {
    if (!std::isfinite(value))
        return 0;
    // The limits fit an int32_t, so the cast is defined; it drops the fraction towards zero, -2.7
    // becoming -2.
    return static_cast<int32_t>(std::clamp(value, -1.0e6, 1.0e6));
}

std::string LevelText(double value, bool index) {
    char text[64];
    // Rounds where Whole truncates: 17999.6 prints as 18000.
    std::snprintf(text, sizeof text, index ? "%.2f" : "%.0f", std::isfinite(value) ? value : 0.0);
    return text;
}

int32_t SarDotSide(float barWidth) {
    constexpr int32_t kMost = 5;  // pixels on a side
    // A bar 4 wide gives 3, one 10 wide gives 7, cut to 5, and one 1 wide gives 0.
    return std::min(Whole(0.75f * barWidth), kMost);
}

void DrawAt(VisualComponent* control, int32_t left, int32_t top) {
    control->left = left;
    control->top = top;
    control->Draw();
}

void DrawAtClipped(VisualComponent* control, int32_t left, int32_t top) {
    control->left = left;
    control->top = top;
    const int32_t clip[4] = {0, 0, control->width, control->height};
    control->canvas.SetClip(clip);
    control->Draw();
    // Has to follow Draw on every path, so a return added above it would leave the clip on.
    control->canvas.SetClip(nullptr);
}

}  // namespace charts
