// The chart painters' shared helpers.
#include "ui/charts/ChartKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "controls/VisualComponent.h"

namespace charts {

void AddRect(std::vector<ChartColoredVertex>& out, float left, float top, float right, float bottom, Rgba8 c) {
    for (const auto& [x, y] : {std::pair{left, top}, {left, bottom}, {right, bottom}, {left, top}, {right, bottom},
                               {right, top}})
        out.push_back({x, y, c.r, c.g, c.b, c.a});
}

int32_t Whole(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -1.0e6, 1.0e6));
}

std::string LevelText(double value, bool index) {
    char text[64];
    std::snprintf(text, sizeof text, index ? "%.2f" : "%.0f", std::isfinite(value) ? value : 0.0);
    return text;
}

int32_t SarDotSide(float barWidth) {
    constexpr int32_t kMost = 5;  // pixels on a side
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
    control->canvas.SetClip(nullptr);
}

}  // namespace charts
