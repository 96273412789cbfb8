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

using charts::AddRect;
constexpr charts::Rgba8 kMarksFall = charts::kFall;
constexpr charts::Rgba8 kMarksRise = charts::kRise;
using charts::kUnchanged;
using charts::Rgba8;
using charts::Whole;

}  // namespace

// PaintChart runs this from its over hook with the height it keeps free above the plot, so marks
// and candles share one price scale. One label control serves both marks, so each is moved,
// captioned and drawn before the next slot reuses it.
void AnalyseKUI::PaintHighLowMarks(int32_t reserved) {
    const float R = priceTop_ - priceBottom_;
    const float H = static_cast<float>(chartPanel_->height - reserved);
    // The negated comparisons also turn away a NaN, which would pass a plain "<= 0" test; R is the
    // divisor below.
    if (visibleCount_ <= 0 || !(R > 0.0f) || !std::isfinite(R) || !(H > 0.0f))
        return;
    const int32_t panelWidth = chartPanel_->width;
    const float W = static_cast<float>(panelWidth);
    const float L = static_cast<float>(chartPanel_->left);
    const float T = static_cast<float>(chartPanel_->top + reserved);
    const int32_t hm = markLabel_->width / 2;
    const int64_t first = FirstVisibleBar();
    const int64_t count = static_cast<int64_t>(bars_.size());

    for (int32_t i = 0; i < visibleCount_; ++i) {
        if (i != highestSlot_ && i != lowestSlot_)
            continue;
        const int64_t index = first + i;
        // Centre of the slot from the panel's left edge: with bars 8 wide, slot 3 spans 24 to 32
        // and its centre is 28.
        const float xr = (static_cast<float>(i) + 0.5f) * barWidth_;
        // Unlike the candles, no half-pixel allowance on the right.
        if (index < 0 || index >= count || xr + barWidth_ / 2.0f < 0.0f || xr - barWidth_ / 2.0f > W)
            continue;
        const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
        // The label stays whole inside the panel, however near the edge its bar stands.
        float xc = xr;
        // With a panel 300 wide and a half label of 20, a centre at 4 moves to 20 and one at 295
        // to 280.
        if (xr < static_cast<float>(hm))
            xc = static_cast<float>(hm);
        else if (xr > static_cast<float>(panelWidth - hm))
            xc = static_cast<float>(panelWidth - hm);
        // The same slot for both: the high label alone.
        const bool high = i == highestSlot_;
        const float value = high ? bar.high : bar.low;
        const float yv = (priceTop_ - value) * H / R;
        markLabel_->left = Whole(L + xc - static_cast<float>(hm));
        // The high label rests its bottom edge on the price and the low label hangs its top edge
        // from it, so both stay clear of the bar.
        markLabel_->top = high ? Whole(T + yv - static_cast<float>(markLabel_->height)) : Whole(T + yv);
        GetText(markLabel_->caption, texts::kOneDecimal, static_cast<double>(value));
        markLabel_->Draw();
        chartPanel_->canvas.color = high ? VCColor(1.0f, 0.0f, 0.0f, 1.0f) : VCColor(0.0f, 1.0f, 0.0f, 1.0f);
        // The frame is measured from the panel's own corner, unlike the label, so the panel's left
        // and top are left out and only the reserved height is added.
        const float frameTop =
            yv + static_cast<float>(reserved) - (high ? static_cast<float>(markLabel_->height) : 0.0f);
        chartPanel_->canvas.MoveTo(Whole(xc - static_cast<float>(hm)), Whole(frameTop));
        chartPanel_->canvas.DrawRect(markLabel_->width, markLabel_->height);
    }
}

// Gives the cursor bar's centre from the panel's left edge. Use x only when the result is true:
// the last test can fail after x is written.
bool AnalyseKUI::CursorOffset(float& x) const {
    if (!cursorVisible_)
        return false;
    // The window may have moved since the cursor was placed: a slot outside the window or the series draws
    // nothing (the next zoom, scroll or rebuild drops it).
    const int64_t index = int64_t{FirstVisibleBar()} + cursorSlot_;
    if (cursorSlot_ < 0 || cursorSlot_ >= visibleCount_ || index < 0 ||
        index >= static_cast<int64_t>(bars_.size()))
        return false;
    x = (static_cast<float>(cursorSlot_) + 0.5f) * barWidth_;
    return !(x + barWidth_ / 2.0f < 0.0f ||
             x - barWidth_ / 2.0f > static_cast<float>(chartPanel_->width) + 0.5f);
}

// closeOffset is measured from the top of the plot, below the reserved height. PaintChart calls
// this after the pane is painted, so the tags lie over it. Each panel is drawn before its label,
// or it would cover the text.
void AnalyseKUI::PaintCursorTags(int32_t reserved, float closeOffset) {
    const float T = static_cast<float>(chartPanel_->top + reserved);
    const int32_t panelLeft = chartPanel_->left;
    // Centred on the cursor, then held inside the chart: with a chart 300 wide and a tag of 60, a
    // cursor at 290 gives 260, cut to 240.
    int32_t left = cursorX_ - xPanel_->width / 2 + panelLeft;
    if (left < panelLeft)
        left = panelLeft;
    else if (left > panelLeft + chartPanel_->width - xPanel_->width)
        left = panelLeft + chartPanel_->width - xPanel_->width;
    xPanel_->left = xLabel_->left = left;
    xPanel_->top = volumePanel_->top + volumePanel_->height;
    xLabel_->top = xPanel_->top + xPanel_->height - xLabel_->height;
    xPanel_->Draw();
    xLabel_->Draw();

    yPanel_->left = yLabel_->left = panelLeft + chartPanel_->width;
    yPanel_->top = yLabel_->top = Whole(closeOffset - static_cast<float>(yPanel_->height / 2) + T);
    yPanel_->Draw();
    yLabel_->Draw();
}

// Squeezes the whole series into the sender's width, whatever window the chart shows.
void AnalyseKUI::PaintGuideScrollBar(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender || bars_.empty())
        return;
    float high = seriesHigh_, low = seriesLow_;
    // A series of one price everywhere gets a range of one tick either side, so its candles sit mid-height.
    if (!(high > low)) {
        std::string format;
        // The tick counts hundredths: a result of 5 at a price of 10 gives a range of 9.95 to
        // 10.05. The format text is not used here.
        const float tick = static_cast<float>(ChooseTickFormat(format, low)) * 0.01f;
        high += tick;
        low -= tick;
    }
    const float Rs = high - low;
    const float H = static_cast<float>(sender->height);
    if (!(Rs > 0.0f) || !std::isfinite(Rs))
        return;
    const float top = static_cast<float>(sender->top);
    const float w = static_cast<float>(sender->width) / static_cast<float>(bars_.size());
    auto y = [&](float v) { return top + (high - v) * H / Rs; };

    std::vector<ChartColoredVertex> candles;
    // Two rectangles a bar, body and wick, each of two triangles: 12 vertices.
    candles.reserve(bars_.size() * 12);
    for (size_t i = 0; i < bars_.size(); ++i) {
        const IndicatorBar& bar = bars_[i];
        // A skipped bar leaves its slot empty, as x comes from the index.
        if (!std::isfinite(bar.open) || !std::isfinite(bar.close) || !std::isfinite(bar.high) ||
            !std::isfinite(bar.low))
            continue;
        const float x = static_cast<float>(sender->left) + (static_cast<float>(i) + 0.5f) * w;
        const Rgba8 colour = bar.close > bar.open ? kMarksRise : bar.close < bar.open ? kMarksFall : kUnchanged;
        const float oy = y(bar.open), cy = y(bar.close);
        // Heights grow downwards, so a rising bar's body starts at its close. Equal open and close
        // still get a body one pixel high.
        const float bodyTop = bar.close > bar.open ? cy : oy;
        const float bodyHeight = oy == cy ? 1.0f : std::fabs(oy - cy);
        AddRect(candles, x - w / 2.0f, bodyTop, x + w / 2.0f, bodyTop + bodyHeight, colour);
        AddRect(candles, x - 0.5f, y(bar.high), x + 0.5f, y(bar.low), colour);
    }
    if (!candles.empty())
        GLDrawColoredTriangles(candles);
}
