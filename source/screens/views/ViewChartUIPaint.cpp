// The small charts' painter: white outline, hour grid with labels under the panel, the grey reference line,
// then the price line split where it crosses the reference and a fill fading from the line to the reference.
#include "screens/views/ViewChartUI.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "controls/VCLabel.h"
#include "controls/VCPanel.h"

namespace {

constexpr float kChartRed[4] = {0.882353f, 0.231373f, 0.231373f, 1.0f};
constexpr float kChartGreen[4] = {0.192157f, 0.662745f, 0.192157f, 1.0f};
constexpr float kChartWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kChartGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};

ChartColoredVertex Vertex(float x, float y, bool rising, int32_t alpha) {
    ChartColoredVertex v;
    v.x = x;
    v.y = y;
    v.r = rising ? 225 : 49;
    v.g = rising ? 59 : 169;
    v.b = rising ? 59 : 49;
    v.a = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    return v;
}

bool IsFinite(float v) {
    return std::isfinite(v);
}

}  // namespace

float ViewChartUI::WholePercentHalfRange(double deviation, double reference) {
    if (!std::isfinite(deviation) || !std::isfinite(reference) || reference <= 0.0)
        return 0.0f;
    const double percent = std::fabs(deviation) / reference * 100.0;
    if (!std::isfinite(percent) || percent > 1e6)
        return 0.0f;
    // Rounded up to the next whole percent: 1.37 % -> 2 %, 0.4 % -> 1 %, an exact 2 % -> 3 %.
    const int32_t whole = static_cast<int32_t>(percent) % 100 + 1;
    return static_cast<float>(whole * reference / 100.0);
}

ChartGeometry ViewChartUI::BuildGeometry(const std::vector<IndicatorBar>& series, float maxValue, float minValue,
                                         float reference, float left, float top, float width, float height,
                                         float spanSeconds) {
    ChartGeometry out;
    const float range = maxValue - minValue;
    // An unset or inverted range, a missing reference or a panel without size: the grid stays alone.
    if (!IsFinite(maxValue) || !IsFinite(minValue) || !(range > 0.0f) || !IsFinite(range) ||
        !IsFinite(reference) || !(reference > 0.0f) || !(width > 0.0f) || !(height > 0.0f) ||
        !(spanSeconds > 0.0f))
        return out;
    const float xScale = width / spanSeconds;
    const float mid = 0.5f * height;
    bool havePrevious = false;
    float px = 0.0f, py = 0.0f;
    for (const IndicatorBar& bar : series) {
        const float close = bar.close;
        if (!IsFinite(close) || !(close > 0.0f))
            continue;  // a minute without a price has no place on the line
        const float x = (static_cast<float>(bar.seconds) + 0.5f) * xScale;
        const float y = (maxValue - close) * height / range;
        if (!IsFinite(x) || !IsFinite(y))
            continue;
        if (havePrevious) {
            if ((y - mid) * (py - mid) >= 0.0f) {
                ChartSegment s{left + px, top + py, left + x, top + y, false, false};
                if (close > reference)
                    s.rising = true;
                else if (close < reference)
                    s.rising = false;
                else if (py > mid)
                    s.rising = false;  // on the reference: the side the line comes from
                else if (py < mid)
                    s.rising = true;
                else
                    s.flat = true;
                out.segments.push_back(s);
            } else if (y != py) {
                const float xc = (x - px) * (mid - py) / (y - py) + px;
                const bool nowRising = close > reference;
                out.segments.push_back({left + px, top + py, left + xc, top + mid, !nowRising, false});
                out.segments.push_back({left + xc, top + mid, left + x, top + y, nowRising, false});
                out.fill.push_back(Vertex(left + xc, top + mid, !nowRising, 0));
                out.fill.push_back(Vertex(left + xc, top + mid, nowRising, 0));
            }
        }
        const bool rising = close > reference;
        const float d = rising ? mid - y : y - mid;
        const float half = rising ? mid : height - mid;
        const int32_t alpha = half > 0.0f ? static_cast<int32_t>(std::clamp(d * 127.0f / half, 0.0f, 255.0f)) : 0;
        out.fill.push_back(Vertex(left + x, top + y, rising, alpha));
        out.fill.push_back(Vertex(left + x, top + mid, rising, 0));
        havePrevious = true;
        px = x;
        py = y;
    }
    return out;
}

void ViewChartUI::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !dateLabel)
        return;
    // The hour labels lie below the panel: the clip would cut them.
    sender->canvas.SetClip(nullptr);
    const float left = static_cast<float>(sender->left);
    const float top = static_cast<float>(sender->top);
    const float width = static_cast<float>(sender->width);
    const float height = static_cast<float>(sender->height);
    GLSetColor(kChartWhite);
    GLDrawRectOutline(left, top, width, height, 1.0f);
    PaintHourLines(left, top, width, height);
    GLSetColor(kChartGrid);
    const float mid = static_cast<float>(sender->height / 2);
    GLDrawLine(left, top + mid, left + width, top + mid, 1.0f);
    if (series.empty())
        return;
    const ChartGeometry geometry = BuildGeometry(series, maxValue, minValue, PaintReference(), left, top, width,
                                                 height, PaintSpanSeconds());
    for (const ChartSegment& s : geometry.segments) {
        GLSetColor(s.flat ? kChartWhite : s.rising ? kChartRed : kChartGreen);
        GLDrawLine(s.x1, s.y1, s.x2, s.y2, 1.0f);
    }
    if (geometry.fill.size() >= 3)
        GLDrawColoredArray(geometry.fill.data(), static_cast<int32_t>(geometry.fill.size()), GL_TRIANGLE_STRIP);
}
