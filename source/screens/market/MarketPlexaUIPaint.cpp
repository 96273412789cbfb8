// The market chart's painters: candles, marks, year lines and the secondary line over the price grid; the
// trading-value bars with their dates; the crosshair on both.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "screens/market/MarketPlexaUI.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

const float kPlexaGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
const float kYellow[4] = {0.972549f, 0.788235f, 0.109804f, 1.0f};

const palette::Colour& Direction(float now, float before) {
    return palette::SignColour(static_cast<double>(now) - before);
}

// Two triangles over the rectangle.
void AddQuad(std::vector<ChartColoredVertex>& out, float x1, float y1, float x2, float y2,
             const palette::Colour& c) {
    const ChartColoredVertex v[4] = {{x1, y1, c.r, c.g, c.b, 255}, {x2, y1, c.r, c.g, c.b, 255},
                                     {x2, y2, c.r, c.g, c.b, 255}, {x1, y2, c.r, c.g, c.b, 255}};
    out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

void DrawPlexaLabelAt(VCLabel* label, const std::string& text, int32_t left, int32_t top) {
    label->caption = text;
    kit::DrawPlaced(label, left, top);
}

std::string Whole(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, std::isfinite(value) ? value : 0.0);
    return text;
}

}  // namespace

void MarketPlexaUI::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    if (points.empty() || !sender || !priceLabel || !tseLabel || !markLabel || visibleDays <= 0)
        return;
    sender->canvas.SetClip(nullptr);
    const float left = static_cast<float>(sender->left);
    const float top = static_cast<float>(sender->top);
    const float width = static_cast<float>(sender->width);
    const float height = static_cast<float>(sender->height);
    float secondaryTop = 0.0f, secondaryBottom = 0.0f;
    SecondaryScale(secondaryTop, secondaryBottom);

    const float step = height / 5.0f;
    for (int32_t i = 0; i <= 5; ++i) {
        const float y = top + static_cast<float>(i) * step;
        const int32_t labelTop = static_cast<int32_t>(y) - priceLabel->height / 2;
        DrawPlexaLabelAt(priceLabel,
                    Whole("%.0f", secondaryTop - static_cast<float>(i) * (secondaryTop - secondaryBottom) / 5.0f),
                    priceLabel->left, labelTop);
        DrawPlexaLabelAt(tseLabel, Whole("%.0f", priceTop - static_cast<float>(i) * (priceTop - priceBottom) / 5.0f),
                    tseLabel->left, labelTop);
        GLSetColor(kPlexaGrid);
        GLDrawLine(left, y, left + width, y, 1.0f);
    }

    const float priceSpan = priceTop - priceBottom;
    const float secondarySpan = secondaryTop - secondaryBottom;
    // An empty scale (the surprise top 0) draws no line rather than dividing by it.
    const bool drawSecondary = secondarySpan > 0.0f;
    auto yOf = [&](float v) { return top + (priceTop - v) * height / priceSpan; };
    const int32_t first = FirstDay();
    const int32_t n = static_cast<int32_t>(points.size());
    std::vector<ChartColoredVertex> triangles;
    std::vector<ChartPoint> line;
    std::string text;
    for (int32_t j = 0; j < visibleDays && first + j < n; ++j) {
        const float cx = (static_cast<float>(j) + 0.5f) * barWidth;
        if (cx < 0.0f || cx > width)
            continue;
        const int32_t index = first + j;
        const MarketDayPoint& p = points[static_cast<size_t>(index)];
        const float x = left + cx;
        if (priceSpan > 0.0f) {
            const palette::Colour& colour = Direction(p.close, p.open);
            const float yOpen = yOf(p.open), yClose = yOf(p.close);
            const float bodyTop = p.close > p.open ? yClose : yOpen;
            float bodyHeight = std::fabs(yOpen - yClose);
            if (bodyHeight == 0.0f)
                bodyHeight = 1.0f;
            AddQuad(triangles, x - 0.375f * barWidth, bodyTop, x + 0.375f * barWidth, bodyTop + bodyHeight, colour);
            AddQuad(triangles, x - 0.5f, yOf(p.high), x + 0.5f, yOf(p.low), colour);
        }
        if (drawSecondary)
            line.push_back({x, top + (secondaryTop - SecondaryValue(p)) * height / secondarySpan});
        if (priceSpan > 0.0f && (index == highestIndex || index == lowestIndex)) {
            const bool high = index == highestIndex;
            const int32_t markLeft = static_cast<int32_t>(x) - markLabel->width / 2;
            const int32_t markTop = high ? static_cast<int32_t>(yOf(p.high)) - markLabel->height
                                         : static_cast<int32_t>(yOf(p.low));
            DrawPlexaLabelAt(markLabel, GetText(text, texts::kOneDecimal, static_cast<double>(high ? p.high : p.low)), markLeft,
                        markTop);
            sender->canvas.color = high ? palette::kRise.Vc() : palette::kFall.Vc();
            sender->canvas.MoveTo(markLeft - sender->left, markTop - sender->top);
            sender->canvas.DrawRect(markLabel->width, markLabel->height);
        }
        if (!p.yearMark.empty()) {
            GLSetColor(kPlexaGrid);
            GLDrawLine(x, top, x, top + height, 1.0f);
        }
    }
    GLDrawColoredTriangles(triangles);
    GLSetColor(kYellow);
    GLDrawLineStrip(line, 1.0f);
    if (crosshairOn && selected >= 0 && crosshairX >= 0 && crosshairY >= 0) {
        GLSetColor(kYellow);
        GLDrawLine(left + static_cast<float>(crosshairX), top, left + static_cast<float>(crosshairX), top + height,
                   1.0f);
    }
}

void MarketPlexaUI::PaintVolume(VisualComponent* sender, const VCEventArgs&) {
    if (points.empty() || !sender || !chartPanel || !tseLabel || !priceLabel || visibleDays <= 0)
        return;
    sender->canvas.SetClip(nullptr);
    const float left = static_cast<float>(sender->left);
    const float top = static_cast<float>(sender->top);
    const float width = static_cast<float>(sender->width);
    const float height = static_cast<float>(sender->height);
    for (int32_t k = 0; k <= 2; ++k) {
        const float y = std::trunc(top + static_cast<float>(k) * 0.5f * height);
        GLSetColor(kPlexaGrid);
        GLDrawLine(left, y, left + width, y, 1.0f);
        DrawPlexaLabelAt(tseLabel, std::to_string(static_cast<int32_t>(amountTop * (1.0 - k / 2.0))), tseLabel->left,
                    static_cast<int32_t>(y) - priceLabel->height / 2);
    }
    const float chartWidth = static_cast<float>(chartPanel->width);
    const int32_t first = FirstDay();
    const int32_t n = static_cast<int32_t>(points.size());
    std::vector<ChartColoredVertex> triangles;
    // The date axis: each month's first day, a label's width apart at least.
    float lastMarkX = -1e9f;
    for (int32_t j = 0; j < visibleDays && first + j < n; ++j) {
        const float cx = (static_cast<float>(j) + 0.5f) * barWidth;
        if (cx + 0.5f * barWidth < 0.0f || cx - 0.5f * barWidth > chartWidth)
            continue;
        const int32_t index = first + j;
        const MarketDayPoint& p = points[static_cast<size_t>(index)];
        const palette::Colour& colour =
            index > 0 ? Direction(p.close, points[static_cast<size_t>(index) - 1].close) : palette::kFlat;
        const float x = left + cx;
        if (amountTop > 0) {
            const float barTop =
                top + (static_cast<float>(amountTop) - p.amountHundredMillions) * height / static_cast<float>(amountTop);
            AddQuad(triangles, x - 0.375f * barWidth, barTop, x + 0.375f * barWidth, top + height, colour);
        }
        if (dateLabel && (!p.monthMark.empty() || j == 0) &&
            x - lastMarkX >= static_cast<float>(dateLabel->width)) {
            // The window's first bar is labelled too, so a window inside one month still shows its dates.
            const std::string& mark = p.monthMark.empty() ? p.dateText : p.monthMark;
            DrawPlexaLabelAt(
                dateLabel, mark,
                std::max(static_cast<int32_t>(x) - dateLabel->width / 2, static_cast<int32_t>(left)),
                static_cast<int32_t>(top + height));
            lastMarkX = x;
        }
        if (!p.yearMark.empty()) {
            GLSetColor(kPlexaGrid);
            GLDrawLine(x, top, x, top + height, 1.0f);
        }
    }
    GLDrawColoredTriangles(triangles);
    if (crosshairOn && selected >= 0 && crosshairX >= 0 && crosshairY >= 0) {
        const float x = left + static_cast<float>(crosshairX);
        GLSetColor(kYellow);
        GLDrawLine(x, top, x, top + height, 1.0f);
        if (xPanel) {
            const int32_t panelLeft = static_cast<int32_t>(x) - xPanel->width / 2;
            const int32_t panelTop = static_cast<int32_t>(top + height);
            kit::DrawPlaced(xPanel, panelLeft, panelTop);
            const size_t index = static_cast<size_t>(first + selected);
            if (xLabel && index < points.size())
                DrawPlexaLabelAt(xLabel, points[index].date, static_cast<int32_t>(x) - xLabel->width / 2,
                            panelTop + xPanel->height - xLabel->height);
        }
    }
}
