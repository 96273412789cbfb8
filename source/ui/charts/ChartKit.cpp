// The chart painters' shared helpers.
#include "ui/charts/ChartKit.h"

#include <algorithm>
#include <cmath>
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

void DrawAt(VisualComponent* control, int32_t left, int32_t top) {
    control->left = left;
    control->top = top;
    control->Draw();
}

}  // namespace charts
