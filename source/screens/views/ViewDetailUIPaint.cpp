// The K-line detail page's painters: the main chart, the net-flow strip and the guide.
#include "screens/views/ViewDetailUI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"

namespace {

constexpr float kGridGrey[4] = {0.298f, 0.298f, 0.298f, 1.0f};
constexpr float kStripGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr const float* kDetailRed = palette::kRise.rgba;
constexpr const float* kDetailGreen = palette::kFall.rgba;
constexpr float kSarPink[4] = {1.0f, 0.502f, 0.502f, 1.0f};

// Series colour entries of the overlays.
constexpr int32_t kBandColour = 12;
constexpr int32_t kKeltnerColour = 13;
constexpr int32_t kCrossHairColour = 28;

struct DetailRgba8 {
    uint8_t r, g, b, a;
};
constexpr DetailRgba8 kDetailCandleRed{palette::kRise.r, palette::kRise.g, palette::kRise.b, palette::kRise.a};
constexpr DetailRgba8 kDetailCandleGreen{palette::kFall.r, palette::kFall.g, palette::kFall.b, palette::kFall.a};
constexpr DetailRgba8 kDetailCandleWhite{palette::kFlat.r, palette::kFlat.g, palette::kFlat.b, palette::kFlat.a};
constexpr DetailRgba8 kLevelBlue{138, 164, 234, 128};

DetailRgba8 CandleColour(float open, float close) {
    return close > open ? kDetailCandleRed : close < open ? kDetailCandleGreen : kDetailCandleWhite;
}

uint8_t ByteOf(float channel) {
    return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f);
}

DetailRgba8 BytesOf(const ColorValue& colour, uint8_t alpha) {
    return {ByteOf(colour.red), ByteOf(colour.green), ByteOf(colour.blue), alpha};
}

void SetGLColour(const ColorValue& colour) {
    const float rgba[4] = {colour.red, colour.green, colour.blue, colour.alpha};
    GLSetColor(rgba);
}

// Two triangles of one colour covering the rectangle.
void DetailAddRect(std::vector<ChartColoredVertex>& out, float x, float y, float w, float h, DetailRgba8 c) {
    const ChartColoredVertex corners[4] = {{x, y, c.r, c.g, c.b, c.a},
                                           {x + w, y, c.r, c.g, c.b, c.a},
                                           {x + w, y + h, c.r, c.g, c.b, c.a},
                                           {x, y + h, c.r, c.g, c.b, c.a}};
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back(corners[i]);
}

// Places a shared label or button, draws it clipped to itself and turns the clip off again, so nothing the
// painter draws after it is cut to the control's rectangle. The control stays where it was drawn.
void DrawPlaced(VisualComponent* control, int32_t left, int32_t top) {
    control->left = left;
    control->top = top;
    const int32_t clip[4] = {0, 0, control->width, control->height};
    control->canvas.SetClip(clip);
    control->Draw();
    control->canvas.SetClip(nullptr);
}

// The page's background shade, for captions on light tags.
constexpr VCColor kDarkText{0.063f, 0.078f, 0.094f, 1.0f};

// A tag colour light enough that the layout's light caption would not read on it.
bool IsLight(const ColorValue& c) {
    return 0.299f * c.red + 0.587f * c.green + 0.114f * c.blue > 0.6f;
}

bool DetailFinite(const IndicatorBar& bar) {
    return std::isfinite(bar.open) && std::isfinite(bar.close) && std::isfinite(bar.high) && std::isfinite(bar.low);
}

// One overlay series gathered over the bar pass and drawn as one strip.
struct Strip {
    const float IndicatorBar::*cell = nullptr;
    int32_t colour = 0;
    int32_t length = 0;  // the average's period for a deduction marker, 0 for none
    bool on = false;
    std::vector<ChartPoint> points;
};

// A band: the fill between its edges and its three lines.
struct Band {
    const float IndicatorBar::*upper = nullptr;
    const float IndicatorBar::*lower = nullptr;
    const float IndicatorBar::*gate = nullptr;  // the cell that says the bar takes part
    int32_t colour = 0;
    bool on = false;
    std::vector<ChartColoredVertex> fill;  // two vertices a bar, upper then lower
    std::vector<ChartPoint> upperLine, middleLine, lowerLine;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The main chart

void ViewDetailUI::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    if (!controlsComplete || !sender || sender != chartPanel)
        return;
    chartPanel->canvas.SetClip(nullptr);
    const float L = static_cast<float>(chartPanel->left);
    const float T = static_cast<float>(chartPanel->top);
    const float W = static_cast<float>(chartPanel->width);
    const float H = static_cast<float>(chartPanel->height);

    // The price grid: one label stamped at every line, at its own left, then put back.
    {
        const int32_t labelLeft = numLabel->left;
        const int32_t labelTop = numLabel->top;
        const int32_t gridTop = chartPanel->top - numLabel->height / 2;
        numLabel->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
        for (const DetailAxisLabel& label : priceLabels) {
            numLabel->caption = label.text;
            GLSetColor(kGridGrey);
            GLDrawLine(L, T + static_cast<float>(label.y), L + W, T + static_cast<float>(label.y), 1.0f);
            DrawPlaced(numLabel, labelLeft, gridTop + label.y);
        }
        numLabel->left = labelLeft;
        numLabel->top = labelTop;
    }

    const float range = priceTop - priceBottom;
    // Without a range no price has a place; the scales always give one for a series, so this is a page
    // that has not scaled yet.
    if (bars.empty() || !(range > 0.0f) || !std::isfinite(range) || !(barWidth > 0.0f))
        return;
    auto y = [&](float value) { return (priceTop - value) * H / range; };
    const int32_t first = FirstVisibleBar();
    const int32_t count = static_cast<int32_t>(bars.size());
    // Bar i of the window, or null when it is outside the series or the chart.
    auto barAt = [&](int32_t i, float slack) -> const IndicatorBar* {
        const int64_t index = static_cast<int64_t>(first) + i;
        if (i < 0 || index < 0 || index >= count)
            return nullptr;
        const float x = (static_cast<float>(i) + 0.5f) * barWidth;
        if (x + barWidth / 2.0f < 0.0f || x - barWidth / 2.0f > W + slack)
            return nullptr;
        return &bars[static_cast<size_t>(index)];
    };

    // Candles first, as one call: everything else of the bar pass lies over them.
    {
        std::vector<ChartColoredVertex> candles;
        candles.reserve(static_cast<size_t>(std::max(0, visibleCount)) * 12);
        for (int32_t i = 0; i < visibleCount; ++i) {
            const IndicatorBar* bar = barAt(i, 0.5f);
            if (!bar || !DetailFinite(*bar))
                continue;
            const float x = L + (static_cast<float>(i) + 0.5f) * barWidth;
            const float open = bar->open > 0.0f ? bar->open : bar->low;
            const DetailRgba8 c = CandleColour(open, bar->close);
            const float bodyTop = T + y(std::max(open, bar->close));
            const float bodyHeight = std::max(1.0f, std::fabs(y(open) - y(bar->close)));
            DetailAddRect(candles, x - 0.375f * barWidth, bodyTop, 0.75f * barWidth, bodyHeight, c);
            DetailAddRect(candles, x - 0.5f, T + y(bar->high), 1.0f, std::max(1.0f, y(bar->low) - y(bar->high)), c);
        }
        GLDrawColoredTriangles(candles);
    }

    std::array<Strip, 13> averages{{
        {&IndicatorBar::sma5, 0, 5},    {&IndicatorBar::sma10, 1, 10},   {&IndicatorBar::sma20, 2, 20},
        {&IndicatorBar::sma60, 3, 60},  {&IndicatorBar::sma120, 4, 120}, {&IndicatorBar::sma240, 5, 240},
        {&IndicatorBar::ema5, 6, 0},    {&IndicatorBar::ema10, 7, 0},    {&IndicatorBar::ema20, 8, 0},
        {&IndicatorBar::ema60, 9, 0},   {&IndicatorBar::ema120, 10, 0},  {&IndicatorBar::ema240, 11, 0},
        {&IndicatorBar::ema23, 29, 0},
    }};
    for (size_t k = 0; k < averages.size(); ++k) {
        const CheckBox box = k < 3 ? kShortCheck : k < 6 ? kLongCheck : k < 9 ? kShortEmaCheck : k < 12 ? kLongEmaCheck : kEmaCheck;
        averages[k].on = IsOverlayOn(box);
    }
    std::array<Band, 3> bands{{
        {&IndicatorBar::bollUpper1, &IndicatorBar::bollLower1, &IndicatorBar::bollUpper1, kBandColour},
        {&IndicatorBar::bollUpper2, &IndicatorBar::bollLower2, &IndicatorBar::bollUpper1, kBandColour},
        {&IndicatorBar::keltnerUpper, &IndicatorBar::keltnerLower, &IndicatorBar::keltnerMid, kKeltnerColour},
    }};
    bands[0].on = IsOverlayOn(kBoll1Check);
    bands[1].on = IsOverlayOn(kBoll2Check);
    bands[2].on = IsOverlayOn(kKeltnerCheck);
    const DetailRgba8 bandFill = BytesOf(seriesColours[kBandColour], 32);
    std::array<Strip, 4> costs{{
        {&IndicatorBar::screenFigure1, 30, 0, IsOverlayOn(kMainforceCheck)},
        {&IndicatorBar::averageCost1, 14, 0, IsOverlayOn(kForeignCheck)},
        {&IndicatorBar::averageCost2, 15, 0, IsOverlayOn(kCreditCheck)},
        {&IndicatorBar::averageCost3, 16, 0, IsOverlayOn(kFinancingCheck)},
    }};
    const bool sarOn = IsOverlayOn(kSarCheck);
    const bool calendarOn = IsOverlayOn(kCalendarCheck);
    std::vector<ChartPoint> sarPoints;

    auto addPoint = [&](Strip& strip, const IndicatorBar& bar, float x) {
        const float value = bar.*strip.cell;
        if (!(value > 0.0f) || !std::isfinite(value))
            return false;  // not computed for this bar: the strip joins its neighbours
        strip.points.push_back({L + x, T + y(value)});
        return true;
    };

    bool tagAbove = true;
    // The tag buttons' caption colour from the layout, put back after the pass (a light tag gets dark text).
    std::array<VCColor, 4> tagText{};
    for (size_t k = 0; k < tagText.size(); ++k)
        tagText[k] = dialogButtons[k]->font.textColor;
    float sinceMark = static_cast<float>(dateLabel->width);
    std::string tagName;
    for (int32_t i = 0; i < visibleCount; ++i) {
        const IndicatorBar* bar = barAt(i, 0.5f);
        if (!bar)
            continue;
        const int32_t index = first + i;
        const float x = (static_cast<float>(i) + 0.5f) * barWidth;

        if (sarOn && bar->sar > 0.0 && std::isfinite(bar->sar)) {
            const double sy = (static_cast<double>(priceTop) - bar->sar) * H / static_cast<double>(range);
            sarPoints.push_back({L + x, T + static_cast<float>(sy)});
        }

        for (Strip& strip : averages) {
            if (!strip.on || !addPoint(strip, *bar, x) || strip.length == 0 || index != count - strip.length)
                continue;
            // The bar that leaves the average when the next one arrives: a marker of the marker panel's size
            // on the chart's bottom edge, in the line's colour.
            const ColorValue& colour = seriesColours[static_cast<size_t>(strip.colour)];
            chartPanel->canvas.color = VCColor(colour.red, colour.green, colour.blue, colour.alpha);
            const float mw = static_cast<float>(trianglePanel->width);
            const float mh = static_cast<float>(trianglePanel->height);
            const DetailRgba8 c = BytesOf(colour, 255);
            const float half = static_cast<float>(trianglePanel->width / 2);
            GLDrawColoredTriangles({{L + x, T + H - mh, c.r, c.g, c.b, c.a},
                                    {L + x - half + mw, T + H, c.r, c.g, c.b, c.a},
                                    {L + x - half, T + H, c.r, c.g, c.b, c.a}});
        }

        for (Band& band : bands) {
            if (!band.on || !(bar->*band.gate > 0.0f))
                continue;
            const float upper = bar->*band.upper;
            const float lower = bar->*band.lower;
            if (!std::isfinite(upper) || !std::isfinite(lower))
                continue;
            const float yU = T + y(upper);
            const float yL = T + y(lower);
            band.fill.push_back({L + x, yU, bandFill.r, bandFill.g, bandFill.b, bandFill.a});
            band.fill.push_back({L + x, yL, bandFill.r, bandFill.g, bandFill.b, bandFill.a});
            band.upperLine.push_back({L + x, yU});
            band.middleLine.push_back({L + x, (yU + yL) / 2.0f});
            band.lowerLine.push_back({L + x, yL});
        }

        for (Strip& strip : costs)
            if (strip.on)
                addPoint(strip, *bar, x);

        if (calendarOn && !bar->values.empty()) {
            VCButton* base = dialogButtons[0];
            const float edge = tagAbove ? y(bar->high) - 2.0f * static_cast<float>(base->height)
                                        : y(bar->low) + static_cast<float>(base->height);
            const int32_t baseY = std::isfinite(edge) ? static_cast<int32_t>(std::clamp(edge, -1e6f, 1e6f)) : 0;
            int32_t stacked = 0;
            for (int32_t type : bar->values) {
                int32_t number = 0;
                // An event no text or palette entry names is skipped and leaves no gap in the stack.
                if (!FindCalendarTag(type, tagName, number))
                    continue;
                VCButton* button = dialogButtons[static_cast<size_t>(number)];
                const int32_t step = stacked * button->height;
                const ColorValue& colour = palette[static_cast<size_t>(type)];
                button->caption = tagName;
                button->color = VCColor(colour.red, colour.green, colour.blue, colour.alpha);
                button->font.textColor = IsLight(colour) ? kDarkText : tagText[static_cast<size_t>(number)];
                DrawPlaced(button, chartPanel->left + static_cast<int32_t>(x) - button->width / 2,
                           chartPanel->top + baseY + (tagAbove ? -step : step));
                ++stacked;
            }
            tagAbove = !tagAbove;
        }

        // Month and year starts, each at least a date label's width after the last one marked.
        sinceMark += barWidth;
        if (!bar->axisLabel.empty() && sinceMark >= static_cast<float>(dateLabel->width)) {
            GLSetColor(kGridGrey);
            GLDrawLine(L + x, T, L + x, T + H, 1.0f);
            dateLabel->caption = bar->axisLabel;
            DrawPlaced(dateLabel, chartPanel->left + static_cast<int32_t>(x) - dateLabel->width / 2,
                       volumePanel->top + volumePanel->height);
            sinceMark = 0.0f;
        }
    }

    for (size_t k = 0; k < tagText.size(); ++k)
        dialogButtons[k]->font.textColor = tagText[k];

    // Volume at price over the candles. A level outside the price range or without volume has no place.
    if (maxLevelVolume > 0 && !priceLevels.empty()) {
        std::vector<ChartColoredVertex> lines, rects;
        for (const PriceLevel& level : priceLevels) {
            if (level.volume <= 0 || !(level.price >= priceBottom && level.price <= priceTop))
                continue;
            const float t = static_cast<float>(level.tick) * 0.01f * H / range;
            const float length = static_cast<float>(level.volume) / static_cast<float>(maxLevelVolume) * W;
            const float ly = T + y(level.price);
            DetailRgba8 c = kLevelBlue;
            if (level.hovered)
                c.a = 255;
            if (t >= 1.3f) {
                DetailAddRect(rects, L, ly - 0.8f * t, length, 0.8f * t, c);
            } else {
                lines.push_back({L, ly, c.r, c.g, c.b, c.a});
                lines.push_back({L + length, ly, c.r, c.g, c.b, c.a});
            }
        }
        if (!lines.empty())
            GLDrawColoredLines(lines, 1.0f);
        if (!rects.empty())
            GLDrawColoredTriangles(rects);
    }

    if (!sarPoints.empty()) {
        GLSetColor(kSarPink);
        GLDrawPoints(sarPoints, 3.0f);
    }
    for (const Strip& strip : averages) {
        if (strip.points.empty())
            continue;
        SetGLColour(seriesColours[static_cast<size_t>(strip.colour)]);
        GLDrawLineStrip(strip.points, 1.0f);
    }
    for (const Band& band : bands) {
        if (band.upperLine.empty())
            continue;
        // The strip between the edges as triangles, two for each pair of neighbouring bars.
        std::vector<ChartColoredVertex> fill;
        for (size_t v = 0; v + 3 < band.fill.size(); v += 2)
            for (size_t corner : {v, v + 1, v + 2, v + 1, v + 3, v + 2})
                fill.push_back(band.fill[corner]);
        if (!fill.empty())
            GLDrawColoredTriangles(fill);
        SetGLColour(seriesColours[static_cast<size_t>(band.colour)]);
        GLDrawLineStrip(band.upperLine, 1.0f);
        GLDrawLineStrip(band.middleLine, 1.0f);
        GLDrawLineStrip(band.lowerLine, 1.0f);
    }
    for (const Strip& strip : costs) {
        if (strip.points.empty())
            continue;
        SetGLColour(seriesColours[static_cast<size_t>(strip.colour)]);
        GLDrawLineStrip(strip.points, 1.0f);
    }
    chartPanel->canvas.SetClip(nullptr);

    // The highest high and the lowest low, their labels kept inside the chart.
    const int32_t halfMark = markLabel->width / 2;
    for (int32_t i = 0; i < visibleCount; ++i) {
        if (i != highIndex && i != lowIndex)
            continue;
        const IndicatorBar* bar = barAt(i, 0.0f);
        if (!bar)
            continue;
        const bool high = i == highIndex;
        const float value = high ? bar->high : bar->low;
        const float vy = y(value);
        if (!std::isfinite(vy))
            continue;
        const int32_t x = static_cast<int32_t>((static_cast<float>(i) + 0.5f) * barWidth);
        const int32_t m = std::max(halfMark, std::min(x, chartPanel->width - halfMark));
        const int32_t labelY = static_cast<int32_t>(std::clamp(vy, -1e6f, 1e6f)) - (high ? markLabel->height : 0);
        markLabel->caption.clear();
        AppendTextFloat(markLabel->caption, value);
        DrawPlaced(markLabel, chartPanel->left + m - halfMark, chartPanel->top + labelY);
        chartPanel->canvas.color = high ? VCColor(1.0f, 0.0f, 0.0f, 1.0f) : VCColor(0.0f, 1.0f, 0.0f, 1.0f);
        chartPanel->canvas.MoveTo(m - halfMark, labelY);
        chartPanel->canvas.DrawRect(markLabel->width, markLabel->height);
    }

    // The cross-hair through the chart and the sub-chart, with its date below and its close at the right.
    const IndicatorBar* cursorBar = cursorShown ? barAt(cursorIndex, 0.5f) : nullptr;
    if (!cursorBar || !std::isfinite(cursorBar->close))
        return;
    const float cx = L + (static_cast<float>(cursorIndex) + 0.5f) * barWidth;
    const float yc = y(cursorBar->close);
    const int32_t volumeBottom = volumePanel->top + volumePanel->height;
    SetGLColour(seriesColours[kCrossHairColour]);
    GLDrawLine(cx, T, cx, static_cast<float>(volumeBottom), 1.0f);
    GLDrawLine(L, T + yc, L + W, T + yc, 1.0f);
    const int32_t boxLeft = std::max(
        chartPanel->left,
        std::min(chartPanel->left + cursorPointX - xPanel->width / 2, chartPanel->left + chartPanel->width - xPanel->width));
    const int32_t closeTop = chartPanel->top + static_cast<int32_t>(std::clamp(yc, -1e6f, 1e6f)) - yPanel->height / 2;
    DrawPlaced(xPanel, boxLeft, volumeBottom);
    DrawPlaced(xLabel, boxLeft, volumeBottom + xPanel->height - xLabel->height);
    DrawPlaced(yPanel, chartPanel->left + chartPanel->width, closeTop);
    DrawPlaced(yLabel, chartPanel->left + chartPanel->width, closeTop);
}

// ---------------------------------------------------------------------------------------------------------
// The net-flow strip

void ViewDetailUI::PaintNetFlow(VisualComponent* sender, const VCEventArgs&) {
    if (!controlsComplete || !sender || sender != netFlowPanel || bars.empty())
        return;
    netFlowPanel->canvas.SetClip(nullptr);
    const ValueRange& flowRange = subRanges[kRangeNetFlow];
    const float top = flowRange.top;
    const float bottom = flowRange.bottom;
    const float L = static_cast<float>(netFlowPanel->left);
    const float T = static_cast<float>(netFlowPanel->top);
    const float W = static_cast<float>(netFlowPanel->width);
    const int32_t H = netFlowPanel->height;

    numLabel->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    auto gridLine = [&](int32_t lineY, const std::string& text) {
        GLSetColor(kStripGrey);
        GLDrawLine(L, T + static_cast<float>(lineY), L + W, T + static_cast<float>(lineY), 1.0f);
        numLabel->caption = text;
        DrawPlaced(numLabel, numLabel->left, netFlowPanel->top + lineY - numLabel->height / 2);
    };
    std::string text;
    gridLine(0, FormatTextArgs(text, "%.0f", top));
    gridLine(H, FormatTextArgs(text, "%.0f", bottom));
    // The scales give a symmetric range; anything else has no zero line to stand columns on.
    if (!(top > 0.0f) || !(bottom < 0.0f) || !std::isfinite(top - bottom) || !(barWidth > 0.0f))
        return;
    const int32_t z = static_cast<int32_t>(top * static_cast<float>(H) / (top - bottom));
    gridLine(z, "0");

    const int32_t first = FirstVisibleBar();
    const float chartWidth = static_cast<float>(chartPanel->width);
    const float columnWidth = static_cast<float>(static_cast<int32_t>(0.75f * barWidth));
    const float below = -bottom * static_cast<float>(H) / (top - bottom);
    float sinceMark = static_cast<float>(dateLabel->width);
    for (int32_t i = 0; i < visibleCount; ++i) {
        const int64_t index = static_cast<int64_t>(first) + i;
        if (index < 0 || index >= static_cast<int64_t>(bars.size()))
            break;
        const float x = (static_cast<float>(i) + 0.5f) * barWidth;
        if (x + barWidth / 2.0f < 0.0f || x - barWidth / 2.0f > chartWidth + 0.5f)
            continue;
        const IndicatorBar& bar = bars[static_cast<size_t>(index)];
        const float flow = bar.screenFigure2;
        const float columnLeft = L + static_cast<float>(static_cast<int32_t>(x - static_cast<int32_t>(0.375f * barWidth)));
        // A flow past the range (the scales cap it at 100) stops at the strip's edge.
        if (flow > 0.0f && std::isfinite(flow)) {
            const float height = std::min(static_cast<float>(z), std::floor(flow * static_cast<float>(z) / top));
            GLSetColor(kDetailRed);
            GLFillRect(columnLeft, T + static_cast<float>(z) - height, columnWidth, height);
        } else if (flow < 0.0f && std::isfinite(flow)) {
            const float height = std::min(static_cast<float>(H - z), std::floor(flow * below / bottom));
            GLSetColor(kDetailGreen);
            GLFillRect(columnLeft, T + static_cast<float>(z), columnWidth, height);
        }
        sinceMark += barWidth;
        if (!bar.axisLabel.empty() && sinceMark >= static_cast<float>(dateLabel->width)) {
            GLSetColor(kGridGrey);
            GLDrawLine(L + x, T, L + x, T + static_cast<float>(H), 1.0f);
            sinceMark = 0.0f;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// The guide

void ViewDetailUI::PaintGuide(VisualComponent* sender, const VCEventArgs&) {
    if (!controlsComplete || !sender || sender != guideScrollBar || bars.empty())
        return;
    const float span = guideTop - guideBottom;
    if (!(span > 0.0f) || !std::isfinite(span))
        return;  // the series builder always opens a flat series; a page without one draws nothing
    const float L = static_cast<float>(guideScrollBar->left);
    const float T = static_cast<float>(guideScrollBar->top);
    const float W = static_cast<float>(guideScrollBar->width);
    const float H = static_cast<float>(guideScrollBar->height);
    const float d = W / static_cast<float>(bars.size());
    auto y = [&](float value) { return T + (guideTop - value) * H / span; };
    std::vector<ChartColoredVertex> candles;
    candles.reserve(bars.size() * 12);
    for (size_t i = 0; i < bars.size(); ++i) {
        const IndicatorBar& bar = bars[i];
        if (!DetailFinite(bar))
            continue;
        const float cx = L + (static_cast<float>(i) + 0.5f) * d;
        const DetailRgba8 c = CandleColour(bar.open, bar.close);
        const float bodyTop = std::min(y(bar.open), y(bar.close));
        DetailAddRect(candles, cx - d / 2.0f, bodyTop, d, std::max(1.0f, std::fabs(y(bar.open) - y(bar.close))), c);
        DetailAddRect(candles, cx - 0.5f, y(bar.high), 1.0f, std::max(1.0f, y(bar.low) - y(bar.high)), c);
    }
    GLDrawColoredTriangles(candles);
}
