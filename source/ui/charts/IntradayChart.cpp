// The intraday chart pane: grids, the close line with its shading, the average and level lines, the high and low
// tags, the volume bars, the last-price marker and the cross-hair.
#include "ui/charts/IntradayChart.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "controls/VisualComponent.h"
#include "foundation/StringPreset.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"

namespace {

// The grids and boxes every intraday chart draws with.
constexpr float kIntradayPriceGrid[4] = {0.5f, 0.5f, 0.5f, 0.25f};
constexpr float kIntradayTimeGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kIntradayMiddleBox[4] = {0.180392f, 0.654902f, 0.874510f, 1.0f};
constexpr float kIntradayVolume[4] = {0.0627451f, 0.6627451f, 0.8117647f, 1.0f};
constexpr float kIntradayCrosshair[4] = {0.972549f, 0.788235f, 0.109804f, 1.0f};

ChartColoredVertex IntradayVertex(float x, float y, const palette::Colour& c, int32_t alpha) {
    return {x, y, c.r, c.g, c.b, static_cast<uint8_t>(std::clamp(alpha, 0, 255))};
}

// The control's picture stretched over the control's size, centred on (x, y) and tinted with the colour at that
// alpha; the control is put back where it was.
void DrawMarkerPicture(VisualComponent* control, float x, float y, const float colour[4], float alpha) {
    const VCImage* picture = control ? kit::PictureOf(control) : nullptr;
    if (!picture || !picture->bitmap)
        return;
    VCImage stretched = *picture;
    stretched.stretch = true;
    VCCanvas& canvas = control->canvas;
    const VCColor keptColour = canvas.color;
    const int32_t keptLeft = control->left, keptTop = control->top;
    control->left = static_cast<int32_t>(std::lround(x - static_cast<float>(control->width) / 2.0f));
    control->top = static_cast<int32_t>(std::lround(y - static_cast<float>(control->height) / 2.0f));
    canvas.color = VCColor(colour[0], colour[1], colour[2], std::clamp(alpha, 0.0f, 1.0f));
    canvas.MoveTo(0, 0);
    canvas.DrawImageSized(control->width, control->height, &stretched, true);
    canvas.color = keptColour;
    control->left = keptLeft;
    control->top = keptTop;
}

}  // namespace

IntradayCloseLine BuildIntradayCloseLine(const std::vector<IntradayPoint>& points, float left, float top, float bottom,
                                         float middle) {
    using palette::kFall;
    using palette::kFlat;
    using palette::kRise;
    IntradayCloseLine out;
    out.segments.reserve(points.size() * 4);
    out.area.reserve(points.size() * 4);
    float px = 0.0f, py = 0.0f;
    for (const IntradayPoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            continue;
        const float x = p.x, y = p.y;
        if (out.drawn && x >= left) {
            if ((y - middle) * (py - middle) >= 0.0f) {
                const palette::Colour& c = y < middle    ? kRise
                                           : y > middle  ? kFall
                                           : py > middle ? kFall
                                           : py < middle ? kRise
                                                         : kFlat;
                out.segments.push_back(IntradayVertex(px, py, c, 255));
                out.segments.push_back(IntradayVertex(x, y, c, 255));
            } else {
                const float xc = (x - px) * (middle - py) / (y - py) + px;
                const palette::Colour& before = py < middle ? kRise : kFall;
                const palette::Colour& after = y < middle ? kRise : kFall;
                out.segments.push_back(IntradayVertex(px, py, before, 255));
                out.segments.push_back(IntradayVertex(xc, middle, before, 255));
                out.segments.push_back(IntradayVertex(xc, middle, after, 255));
                out.segments.push_back(IntradayVertex(x, y, after, 255));
                out.area.push_back(IntradayVertex(xc, middle, before, 0));
                out.area.push_back(IntradayVertex(xc, middle, after, 0));
            }
        }
        const bool above = y < middle;
        const float span = above ? middle - top : bottom - middle;
        const int32_t alpha = span > 0.0f ? static_cast<int32_t>(std::fabs(y - middle) * 127.0f / span) : 0;
        out.area.push_back(IntradayVertex(x, y, above ? kRise : kFall, alpha));
        out.area.push_back(IntradayVertex(x, middle, above ? kRise : kFall, 0));
        if (std::isfinite(p.averageY))
            out.average.push_back({x, p.averageY});
        out.drawn = true;
        px = x;
        py = y;
    }
    out.lastX = px;
    out.lastY = py;
    return out;
}

void DrawLastPriceMarker(VisualComponent* halo, VisualComponent* dot, float x, float y, const float colour[4],
                         float haloAlpha) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    DrawMarkerPicture(halo, x, y, colour, haloAlpha);
    DrawMarkerPicture(dot, x, y, colour, 1.0f);
}

namespace charts {

void IntradayChart::SetRect(float left, float top, float width, float height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void IntradayChart::SetWindow(double top, double bottom, double reference) {
    windowTop_ = top;
    windowBottom_ = bottom;
    reference_ = reference;
}

float IntradayChart::X(int32_t seconds) const {
    return left_ + MinuteX(seconds, width_, scale_);
}

float IntradayChart::Y(double value) const {
    const double range = windowTop_ - windowBottom_;
    if (!(std::fabs(range) > 0.0) || !std::isfinite(range) || !std::isfinite(value))
        return top_;
    return top_ + static_cast<float>((windowTop_ - value) * static_cast<double>(height_) / range);
}

void IntradayChart::PaintPriceGrid(const std::vector<std::string>& labels, bool limitMode,
                                   const PriceLabelColumn& column, const ChartTextPainter& text) const {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(labels.size(), INT32_MAX));
    for (int32_t i = 0; i < n; ++i) {
        const float step = n > 1 ? static_cast<float>(i) * height_ / static_cast<float>(n - 1) : 0.0f;
        const float y = top_ + static_cast<float>(static_cast<int32_t>(step));
        GLSetColor(kIntradayPriceGrid);
        GLDrawLine(left_, y, left_ + width_, y, 1.0f);
        const float* colour = i < n / 2 ? palette::kRise.rgba : i > n / 2 ? palette::kFall.rgba : palette::kFlat.rgba;
        const float* box = i == n / 2 ? kIntradayMiddleBox : nullptr;
        if (limitMode && (i == 0 || i == n - 1)) {
            box = i == 0 ? palette::kRise.rgba : palette::kFall.rgba;
            colour = palette::kFlat.rgba;
        }
        const int32_t labelTop = static_cast<int32_t>(y) - column.height / 2;
        if (box) {
            GLSetColor(box);
            GLFillRect(static_cast<float>(column.left), static_cast<float>(labelTop), static_cast<float>(column.width),
                       static_cast<float>(column.height));
        }
        text(labels[static_cast<size_t>(i)], column.left, labelTop, colour);
    }
}

void IntradayChart::PaintTimeGrid(const std::vector<std::pair<std::string, int32_t>>& labels, int32_t textTop,
                                  int32_t textWidth, const ChartTextPainter& text) const {
    for (const auto& [caption, offset] : labels) {
        const float x = left_ + static_cast<float>(offset);
        GLSetColor(kIntradayTimeGrid);
        GLDrawLine(x, top_, x, top_ + height_, 1.0f);
        text(caption, static_cast<int32_t>(x) - textWidth / 2, textTop, nullptr);
    }
}

IntradayCloseLine IntradayChart::CloseLine(const MinuteSeries& series) const {
    std::vector<IntradayPoint> points;
    const int32_t count = series.Count();
    points.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const Minute& m = *series.At(i);
        // A minute without a trade is never drawn.
        if (!(m.close > 0.0f) || !std::isfinite(m.close))
            continue;
        IntradayPoint point;
        point.x = X(m.seconds);
        point.y = Y(m.close);
        if (m.average > 0.0f && std::isfinite(m.average))
            point.averageY = Y(m.average);
        points.push_back(point);
    }
    return BuildIntradayCloseLine(points, left_, top_, top_ + height_, Y(reference_));
}

IntradayCloseLine IntradayChart::PaintCloseLine(const MinuteSeries& series) const {
    IntradayCloseLine line = CloseLine(series);
    if (line.area.size() >= 3)
        GLDrawColoredArray(line.area.data(), static_cast<int32_t>(line.area.size()), GL_TRIANGLE_STRIP);
    if (!line.segments.empty())
        GLDrawColoredLines(line.segments, 1.0f);
    return line;
}

void IntradayChart::PaintAverage(const IntradayCloseLine& line, const float colour[4]) const {
    if (line.average.empty())
        return;
    GLSetColor(colour);
    GLDrawLineStrip(line.average, 1.0f);
}

void IntradayChart::PaintLevel(double value, const float colour[4]) const {
    const float y = Y(value);
    GLSetColor(colour);
    GLDrawLine(left_, y, left_ + width_, y, 1.0f);
}

void IntradayChart::PaintExtremes(const MinuteSeries& series, int32_t highIndex, int32_t lowIndex, BoxSize tag,
                                  const ChartTextPainter& text) const {
    const auto paneLeft = static_cast<int32_t>(left_);
    const int32_t paneRight = paneLeft + static_cast<int32_t>(width_);
    for (const bool high : {true, false}) {
        const Minute* m = series.At(high ? highIndex : lowIndex);
        const float value = m ? (high ? m->high : m->low) : 0.0f;
        if (!m || !(value > 0.0f) || !std::isfinite(value))
            continue;
        const float x = X(m->seconds);
        const float y = Y(value);
        std::string caption;
        FormatTextArgs(caption, "%.02f", static_cast<double>(value));
        const int32_t tagLeft =
            std::clamp(static_cast<int32_t>(x) - tag.width / 2, paneLeft, std::max(paneLeft, paneRight - tag.width));
        const int32_t tagTop = high ? static_cast<int32_t>(y) - tag.height : static_cast<int32_t>(y);
        text(caption, tagLeft, tagTop, nullptr);
        GLSetColor(high ? palette::kRise.rgba : palette::kFall.rgba);
        GLDrawRectOutline(static_cast<float>(tagLeft), static_cast<float>(tagTop), static_cast<float>(tag.width),
                          static_cast<float>(tag.height), 1.0f);
        const double side = static_cast<double>(value);
        GLSetColor(side > reference_ ? palette::kRise.rgba : side < reference_ ? palette::kFall.rgba : palette::kFlat.rgba);
        GLDrawLine(x, Y(m->close), x, y, 1.0f);
    }
}

void IntradayChart::PaintVolume(const MinuteSeries& series, int32_t axisMax, int32_t paneLeft, int32_t paneTop,
                                int32_t paneWidth, int32_t paneHeight) const {
    if (series.Empty() || axisMax <= 0)
        return;
    const auto bottom = static_cast<float>(paneTop + paneHeight);
    std::vector<ChartPoint> bars;
    bars.reserve(series.Minutes().size() * 2);
    for (const Minute& m : series.Minutes()) {
        const int64_t volume = std::clamp<int64_t>(m.volume, 0, axisMax);
        const float x = static_cast<float>(paneLeft) + MinuteX(m.seconds, static_cast<float>(paneWidth), scale_);
        const auto y = static_cast<float>(paneTop + (axisMax - volume) * paneHeight / axisMax);
        bars.push_back({x, y});
        bars.push_back({x, bottom});
    }
    GLSetColor(kIntradayVolume);
    GLDrawLines(bars, 1.0f);
}

void IntradayChart::PaintCrosshair(float x, float y, float lineTop) const {
    GLSetColor(kIntradayCrosshair);
    GLDrawLine(x, lineTop, x, top_ + height_, 1.0f);
    GLDrawLine(left_, y, left_ + width_, y, 1.0f);
}

int32_t IntradayChart::BoxLeft(float x, int32_t boxWidth) const {
    const auto paneLeft = static_cast<int32_t>(left_);
    const int32_t paneRight = paneLeft + static_cast<int32_t>(width_);
    return std::clamp(static_cast<int32_t>(x) - boxWidth / 2, paneLeft, std::max(paneLeft, paneRight - boxWidth));
}

CrosshairStep CrosshairDoubleClick(bool& active, int32_t& pointerX, int32_t& pointerY, int32_t x, int32_t y) {
    if (active) {
        active = false;
        return CrosshairStep::kNewest;
    }
    pointerX = x;
    pointerY = y;
    active = true;
    return CrosshairStep::kPick;
}

CrosshairStep CrosshairMove(bool active, int32_t& pointerX, int32_t& pointerY, int32_t x, int32_t y) {
    if (!active)
        return CrosshairStep::kNone;
    pointerX = x;
    pointerY = y;
    return CrosshairStep::kPick;
}

}  // namespace charts
