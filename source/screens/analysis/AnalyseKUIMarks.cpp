// The K-line analysis panel's chart marks: the labels of the window's highest and lowest bar, the cursor cross
// with its time and value labels, and the whole-series guide drawn in the guide scroll bar.
#include "screens/analysis/AnalyseKUI.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/ChartDraw.h"
#include "ui/TextIds.h"

namespace {

using chartkit::AddRect;
constexpr chartkit::Rgba8 kMarksFall = chartkit::kFall;
constexpr chartkit::Rgba8 kMarksRise = chartkit::kRise;
using chartkit::kUnchanged;
using chartkit::Rgba8;
using chartkit::Whole;

}  // namespace

void AnalyseKUI::PaintHighLowMarks(int32_t reserved) {
    const float R = priceTop - priceBottom;
    const float H = static_cast<float>(chartPanel->height - reserved);
    if (visibleCount <= 0 || !(R > 0.0f) || !std::isfinite(R) || !(H > 0.0f))
        return;
    const int32_t panelWidth = chartPanel->width;
    const float W = static_cast<float>(panelWidth);
    const float L = static_cast<float>(chartPanel->left);
    const float T = static_cast<float>(chartPanel->top + reserved);
    const int32_t hm = markLabel->width / 2;
    const int64_t first = FirstVisibleBar();
    const int64_t count = static_cast<int64_t>(bars.size());

    for (int32_t i = 0; i < visibleCount; ++i) {
        if (i != highestSlot && i != lowestSlot)
            continue;
        const int64_t index = first + i;
        const float xr = (static_cast<float>(i) + 0.5f) * barWidth;
        // Unlike the candles, no half-pixel allowance on the right.
        if (index < 0 || index >= count || xr + barWidth / 2.0f < 0.0f || xr - barWidth / 2.0f > W)
            continue;
        const IndicatorBar& bar = bars[static_cast<size_t>(index)];
        // The label stays whole inside the panel, however near the edge its bar stands.
        float xc = xr;
        if (xr < static_cast<float>(hm))
            xc = static_cast<float>(hm);
        else if (xr > static_cast<float>(panelWidth - hm))
            xc = static_cast<float>(panelWidth - hm);
        // The same slot for both: the high label alone.
        const bool high = i == highestSlot;
        const float value = high ? bar.high : bar.low;
        const float yv = (priceTop - value) * H / R;
        markLabel->left = Whole(L + xc - static_cast<float>(hm));
        markLabel->top = high ? Whole(T + yv - static_cast<float>(markLabel->height)) : Whole(T + yv);
        GetText(markLabel->caption, texts::kOneDecimal, static_cast<double>(value));
        markLabel->Draw();
        chartPanel->canvas.color = high ? VCColor(1.0f, 0.0f, 0.0f, 1.0f) : VCColor(0.0f, 1.0f, 0.0f, 1.0f);
        const float frameTop = yv + static_cast<float>(reserved) - (high ? static_cast<float>(markLabel->height) : 0.0f);
        chartPanel->canvas.MoveTo(Whole(xc - static_cast<float>(hm)), Whole(frameTop));
        chartPanel->canvas.DrawRect(markLabel->width, markLabel->height);
    }
}

bool AnalyseKUI::CursorOffset(float& x) const {
    if (!cursorVisible)
        return false;
    // The window may have moved since the cursor was placed: a slot outside the window or the series draws
    // nothing (the next zoom, scroll or rebuild drops it).
    const int64_t index = int64_t{FirstVisibleBar()} + cursorSlot;
    if (cursorSlot < 0 || cursorSlot >= visibleCount || index < 0 || index >= static_cast<int64_t>(bars.size()))
        return false;
    x = (static_cast<float>(cursorSlot) + 0.5f) * barWidth;
    return !(x + barWidth / 2.0f < 0.0f || x - barWidth / 2.0f > static_cast<float>(chartPanel->width) + 0.5f);
}

void AnalyseKUI::PaintCursorTags(int32_t reserved, float closeOffset) {
    const float T = static_cast<float>(chartPanel->top + reserved);
    const int32_t panelLeft = chartPanel->left;
    int32_t left = cursorX - xPanel->width / 2 + panelLeft;
    if (left < panelLeft)
        left = panelLeft;
    else if (left > panelLeft + chartPanel->width - xPanel->width)
        left = panelLeft + chartPanel->width - xPanel->width;
    xPanel->left = xLabel->left = left;
    xPanel->top = volumePanel->top + volumePanel->height;
    xLabel->top = xPanel->top + xPanel->height - xLabel->height;
    xPanel->Draw();
    xLabel->Draw();

    yPanel->left = yLabel->left = panelLeft + chartPanel->width;
    yPanel->top = yLabel->top = Whole(closeOffset - static_cast<float>(yPanel->height / 2) + T);
    yPanel->Draw();
    yLabel->Draw();
}

void AnalyseKUI::PaintGuideScrollBar(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender || bars.empty())
        return;
    float high = seriesHigh, low = seriesLow;
    // A series of one price everywhere gets a range of one tick either side, so its candles sit mid-height.
    if (!(high > low)) {
        std::string format;
        const float tick = static_cast<float>(ChooseTickFormat(format, low)) * 0.01f;
        high += tick;
        low -= tick;
    }
    const float Rs = high - low;
    const float H = static_cast<float>(sender->height);
    if (!(Rs > 0.0f) || !std::isfinite(Rs))
        return;
    const float top = static_cast<float>(sender->top);
    const float w = static_cast<float>(sender->width) / static_cast<float>(bars.size());
    auto y = [&](float v) { return top + (high - v) * H / Rs; };

    std::vector<ChartColoredVertex> candles;
    candles.reserve(bars.size() * 12);
    for (size_t i = 0; i < bars.size(); ++i) {
        const IndicatorBar& bar = bars[i];
        if (!std::isfinite(bar.open) || !std::isfinite(bar.close) || !std::isfinite(bar.high) ||
            !std::isfinite(bar.low))
            continue;
        const float x = static_cast<float>(sender->left) + (static_cast<float>(i) + 0.5f) * w;
        const Rgba8 colour = bar.close > bar.open ? kMarksRise : bar.close < bar.open ? kMarksFall : kUnchanged;
        const float oy = y(bar.open), cy = y(bar.close);
        const float bodyTop = bar.close > bar.open ? cy : oy;
        const float bodyHeight = oy == cy ? 1.0f : std::fabs(oy - cy);
        AddRect(candles, x - w / 2.0f, bodyTop, x + w / 2.0f, bodyTop + bodyHeight, colour);
        AddRect(candles, x - 0.5f, y(bar.high), x + 0.5f, y(bar.low), colour);
    }
    if (!candles.empty())
        GLDrawColoredTriangles(candles);
}
