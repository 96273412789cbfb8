// The intraday chart panel's painters and pointer.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/Geometry.h"
#include "globalfunc/MarketRules.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/charts/IntradayChart.h"

namespace {

// Paints the intraday panel: the background around its panes, the price pane, the volume pane and
// the order-flow panes. The painters compute little themselves; they read the minute records,
// price scale, CDP values and EMA lines that the panel's refresh code has filled. The price pane
// is built in layers, so the order of calls decides what covers what, and nothing is placed by
// price until PaintPriceFrame has accepted the range. ShowLatestMinute is the link back from the
// data: it moves the cross-hair to the newest minute and rewrites the headline.
constexpr float kCdpColours[AnalyseRealtimeChartUI::kCdpCount][4] = {{1.0f, 0.0f, 0.098039f, 1.0f},
                                                                     {1.0f, 0.556863f, 0.168627f, 1.0f},
                                                                     {0.972549f, 0.788235f, 0.109804f, 1.0f},
                                                                     {0.0f, 1.0f, 0.0f, 1.0f},
                                                                     {0.0f, 0.486275f, 0.0f, 1.0f}};

using charts::LabelPainter;

}  // namespace

void AnalyseRealtimeChartUI::ShowLatestMinute() {
    // The headline is rebuilt only when PointAtNewest reports true; otherwise the text already
    // shown stays.
    if (PointAtNewest())
        BuildHeadline();
}

void AnalyseRealtimeChartUI::OnBackgroundPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete() || !(bgColour_.a > 0.0f))
        return;
    // A pane hides what lies under it when it fills its whole rectangle without blending; the layout lists
    // the panes after the background, so they are drawn over it.
    std::vector<IntRect> holes;
    for (VisualComponent* pane : {realTimePanel_, realTimeVolumePanel_, bigBasePanel_, fivePricePanel_,
                                  detailBasePanel_, fullBasePanel_, fullRealPanel_}) {
        // The cast gives null both for a pane that is not bound and for a control that is no
        // VCPanel, so neither cuts a hole.
        const auto* panel = dynamic_cast<const VCPanel*>(pane);
        if (panel && panel->visible && panel->color.a >= 1.0f && panel->canvas.opacity > 0.0f)
            holes.push_back(
                {panel->left, panel->top, panel->left + panel->width, panel->top + panel->height});
    }
    const IntRect whole{sender->left, sender->top, sender->left + sender->width,
                        sender->top + sender->height};
    const VCColor saved = sender->canvas.color;
    sender->canvas.color = bgColour_;
    for (const IntRect& part : UncoveredParts(whole, holes)) {
        // The parts are in the coordinates that sender and panes share, while the canvas starts at
        // the sender's own corner. With the sender at left 100, a part starting at 150 is filled
        // from 50.
        sender->canvas.MoveTo(part.left - sender->left, part.top - sender->top);
        sender->canvas.FillRect(part.right - part.left, part.bottom - part.top);
    }
    sender->canvas.color = saved;
}

void AnalyseRealtimeChartUI::OnChartPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    sender->canvas.SetClip(nullptr);
    // The viewer takes its content's height before it is drawn, so a headline with more lines gets
    // a taller box.
    description_->height = description_->contentHeight;
    kit::DrawPlacedClipped(description_, description_->left, description_->top);

    // No quote yet or a flat range: grid and the no-data label, nothing divided by the range.
    charts::IntradayChart chart;
    if (!PaintPriceFrame(*this, *sender, priceLabels_, timeLabels_, chart))
        return;
    const float left = static_cast<float>(sender->left);
    const float perSecond = static_cast<float>(sender->width) / static_cast<float>(kDaySeconds);

    if (cdpButton_->visible && IsOn(cdpButton_)) {
        for (int32_t k = 0; k < kCdpCount; ++k) {
            const float v = cdpValues_[static_cast<size_t>(k)];
            // Zero stands for a value not known. A level outside the axis is skipped, not clamped
            // to the edge. Row k of kCdpColours belongs to value k, so the two orders must change
            // together.
            if (v > 0.0f && v >= priceBottom && v <= priceTop)
                chart.PaintLevel(v, kCdpColours[k]);
        }
    }

    // The close line turns colour where it crosses the reference; the shading fades towards the line.
    const charts::MinuteSeries series = MinuteSeriesOf(true);
    const IntradayCloseLine line = chart.PaintCloseLine(series);
    float lastClose = 0.0f;
    // Searches back from the end, live minute included, for the newest usable close; a zero or
    // non-finite one is passed over.
    for (int32_t i = series.Count() - 1; i >= 0; --i) {
        const float close = series.At(i)->close;
        if (close > 0.0f && std::isfinite(close)) {
            lastClose = close;
            break;
        }
    }

    // The pulsing last price while the market is open.
    const int32_t newest = minuteRecords.back().time;
    if (line.drawn && IsTradingTime() && newest < kDaySeconds && IsNowAtOrAfter(9, 0) &&
        IsNowAtOrBefore(13, 29)) {
        const float* c = palette::SignColour(lastClose > axisCentre   ? 1.0
                                             : lastClose < axisCentre ? -1.0
                                                                      : 0.0)
                             .rgba;
        // Folds the phase into a rise and a fall: 0.25 gives 0.25, 1.0 gives the peak of 1.0, and
        // 1.5 comes back to 0.5.
        const float pulse = blinkPhase_ < 1.0f ? blinkPhase_ : 2.0f - blinkPhase_;
        DrawLastPriceMarker(shinePanel_, shineCenterPanel_, line.lastX, line.lastY, c, pulse);
    }

    // The lines of the legend boxes that are on.
    auto boxColour = [&](int32_t box) {
        // Returns the colour by value. The data() pointers taken from it below last only until the
        // end of the statement that makes the call, so a painter must not keep them.
        const VCColor& c = todayCheckBoxes_[static_cast<size_t>(box)]->markColor;
        return std::array<float, 4>{c.r, c.g, c.b, c.a};
    };
    if (IsOn(todayCheckBoxes_[kLegendTradeLevel]) && lastTradeLevel_ > 0.0)
        chart.PaintLevel(lastTradeLevel_, boxColour(kLegendTradeLevel).data());
    if (IsOn(todayCheckBoxes_[kLegendAverage]))
        chart.PaintAverage(line, boxColour(kLegendAverage).data());
    if (IsOn(todayCheckBoxes_[kLegendReference]) && refPrice > 0.0)
        chart.PaintLevel(refPrice, boxColour(kLegendReference).data());
    for (const auto& [box, ema] :
         {std::pair<int32_t, const std::deque<SeriesPoint>*>{kLegendEma5, &ema5Series},
          {kLegendEma30, &ema30Series}}) {
        // The box test matches the one UpdateScales hands to WidenToLines, so a line that is drawn
        // has also been offered to the scale.
        if (!IsOn(todayCheckBoxes_[static_cast<size_t>(box)]) || ema->empty())
            continue;
        GLSetColor(boxColour(box).data());
        GLDrawLineStrip(charts::LinePoints(chart, *ema, left, perSecond), 1.0f);
    }

    // The day's high and low, each tagged once at the first minute that reached it, the tag kept in the pane.
    chart.PaintExtremes(series, highIndex, lowIndex, {markLabel_->width, markLabel_->height},
                        LabelPainter(markLabel_));

    // Drawn last so that the cross-hair lies over the lines and tags.
    PaintPaneCrosshair(*this, chart, *sender);
}

void AnalyseRealtimeChartUI::OnVolumePaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    // A fresh chart is enough because the volume pane needs no price frame. It draws the recorded
    // minutes without the live one, scaled by the volumeAxisMax that UpdateScales last set.
    charts::IntradayChart().PaintVolume(MinuteSeriesOf(false), volumeAxisMax, sender->left, sender->top,
                                        sender->width, sender->height);
}

void AnalyseRealtimeChartUI::OnBigPanelPaint(VisualComponent* sender, const VCEventArgs&) {
    PaintLargeOrderPane(sender,
                        {htmlDocs_[0].get(), htmlDocs_[1].get(), htmlDocs_[2].get(), htmlDocs_[4].get()});
}

void AnalyseRealtimeChartUI::OnNetFundsPaint(VisualComponent* sender, const VCEventArgs&) {
    PaintNetFundPane(sender, {htmlDocs_[6].get(), htmlDocs_[7].get()});
}
