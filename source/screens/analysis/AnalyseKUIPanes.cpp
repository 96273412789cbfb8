// The K-line analysis panel's indicator panes under the candle chart: volume, KD, MACD, RSI, DMI, the four
// institutional figures, ATR, bias, breakout boxes and the two figure panes, one at a time in "VolumePanel",
// each the shared indicator pane chosen from the indicator table and fed the panel's bars.
#include "screens/analysis/AnalyseKUI.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "screens/stock/IndicatorPanes.h"
#include "ui/MarketPalette.h"
#include "ui/charts/IndicatorPane.h"

namespace {

// The table's pane of each sub-chart type and the bars it walks; the volume (0) and the candle figure (13)
// are this panel's own.
struct SubChartPane {
    charts::Indicator indicator;
    charts::BarReach reach;
};
constexpr SubChartPane kSubChartPanes[14] = {
    {charts::Indicator::kKd, charts::BarReach::kOverChart},  // the volume, fed apart
    {charts::Indicator::kKd, charts::BarReach::kWindow},
    {charts::Indicator::kMacdWideDif, charts::BarReach::kWindow},
    {charts::Indicator::kRsi, charts::BarReach::kWindow},
    {charts::Indicator::kDmi, charts::BarReach::kWindow},
    {charts::Indicator::kFigure2, charts::BarReach::kOverChart},
    {charts::Indicator::kFigure3, charts::BarReach::kOverChart},
    {charts::Indicator::kFigure4, charts::BarReach::kOverChart},
    {charts::Indicator::kFigure1, charts::BarReach::kOverChart},
    {charts::Indicator::kAtr, charts::BarReach::kPastFirstBar},
    {charts::Indicator::kBias5, charts::BarReach::kPastFirstBar},
    {charts::Indicator::kBreakout, charts::BarReach::kPastFirstBar},
    {charts::Indicator::kFigure6, charts::BarReach::kOverChart},
    {charts::Indicator::kKd, charts::BarReach::kOverChart},  // the candle figure, fed apart
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Ranges and the paint handler

AnalyseKUI::PaneScale AnalyseKUI::GetPaneScale(int32_t type, int32_t height) const {
    PaneScale s;
    if (type < 0 || type > 13)
        return s;
    // The ranges of the types in their order; the candle figure's columns stand on 0.
    const std::pair<double, double> ranges[14] = {
        {static_cast<double>(volumeTop_), 0.0},
        {kdTop_, kdBottom_},
        {macdTop_, macdBottom_},
        {rsiTop_, rsiBottom_},
        {dmiTop_, dmiBottom_},
        {static_cast<double>(corporate2Top_), static_cast<double>(corporate2Bottom_)},
        {static_cast<double>(corporate3Top_), static_cast<double>(corporate3Bottom_)},
        {static_cast<double>(corporate4Top_), static_cast<double>(corporate4Bottom_)},
        {static_cast<double>(corporate1Top_), static_cast<double>(corporate1Bottom_)},
        {atrTop_, atrBottom_},
        {biasTop_, biasBottom_},
        {priceTop_, priceBottom_},
        {static_cast<double>(indicatorFigureTop_), static_cast<double>(indicatorFigureBottom_)},
        {static_cast<double>(candleFigureTop_), 0.0}};
    s.top = ranges[type].first;
    s.bottom = ranges[type].second;
    // The figures that reach the int32 limits place their zero line in whole numbers, truncating.
    const bool wholeZero = charts::IndicatorPaneOf(kSubChartPanes[type].indicator).wholeFigures;
    // An inverted range (the DMI pane without a positive value) is as unusable as a flat one.
    s.ranged = std::isfinite(s.top) && std::isfinite(s.bottom) && s.top > s.bottom;
    if (!s.ranged)
        return s;
    if (wholeZero) {
        // The figures reach the int32 limits, so their products are taken in 64 bits.
        const int64_t top = static_cast<int64_t>(s.top), bottom = static_cast<int64_t>(s.bottom);
        s.zero = static_cast<double>(top * height / (top - bottom));
        s.below = static_cast<double>(-bottom * height / (top - bottom));
    } else {
        s.zero = s.top * height / (s.top - s.bottom);
        s.below = -s.bottom * height / (s.top - s.bottom);
    }
    return s;
}

void AnalyseKUI::PaintSubCharts(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != volumePanel_)
        return;
    if (bars_.empty()) {
        // The pane painter and the candle chart centre the same label each on its own panel.
        kit::DrawOver(noDataLabel_, sender);
        return;
    }
    PaintIndicatorPane(sender);
}

// ---------------------------------------------------------------------------------------------------------
// The selected pane: the volume and the candle figure fed here, every other one from the indicator table

void AnalyseKUI::PaintIndicatorPane(VisualComponent* panel) {
    const AnalyseKUI::PaneScale range = GetPaneScale(subChartType_, 0);
    const charts::PaneFrame frame =
        stack_.FrameOver(*panel, static_cast<float>(chartPanel_->width), range.top, range.bottom,
                         static_cast<float>(dateLabel_->width));

    using charts::PaneLabels;
    using charts::PaneLine;
    using charts::PaneScale;
    using charts::PaneStyle;
    if (subChartType_ < 0 || subChartType_ > 13)
        return;
    charts::IndicatorPane pane(charts::PaneLook::kPanel, frame, static_cast<int64_t>(bars_.size()));
    pane.SetValueLabel(numLabel_);
    VCHTMLViewer* legend = subDescriptionViewers_[1];
    pane.SetLegend(legend, numLabel_->height / 2);
    // The candle figure's columns are the only ones without month separators.
    if (subChartType_ != 13)
        pane.SetMonthStarts(
            [this](int64_t index) { return !bars_[static_cast<size_t>(index)].axisLabel.empty(); });
    float cursor = 0.0f;
    if (CursorOffset(cursor))
        pane.SetCursor(static_cast<float>(chartPanel_->left) + cursor, lineColors_[kCursorColour]);
    const SubChartPane& chosen = kSubChartPanes[subChartType_];
    pane.SetReach(chosen.reach);
    if (subChartType_ == 0) {
        pane.SetScale(PaneScale::kUnsigned, PaneLabels::kWhole);
        PaneLine volume{PaneStyle::kColumns, {}, [this](int64_t index) {
                            return static_cast<double>(bars_[static_cast<size_t>(index)].volume);
                        }};
        // Red over the bar before's close, green under it, white level or with no bar before.
        volume.tone = [this](int64_t index, int32_t) {
            return index > 0 ? static_cast<double>(bars_[static_cast<size_t>(index)].close -
                                                   bars_[static_cast<size_t>(index - 1)].close)
                             : 0.0;
        };
        pane.AddLine(std::move(volume));
        charts::AddVolumeAverages(pane, bars_, lineColors_, IsCheckOn(kShortCheck), IsCheckOn(kLongCheck));
    } else if (subChartType_ == 13) {
        pane.SetScale(PaneScale::kUnsigned, PaneLabels::kWhole);
        pane.AddLine({PaneStyle::kColumns, {}, [this](int64_t index) {
                          return static_cast<double>(bars_[static_cast<size_t>(index)].screenCount7);
                      }});
        // The figure's share of the bar's volume on a scale of its own; a bar without volume has none.
        const double ratioTop = candleRatioTop_;
        PaneLine share{PaneStyle::kLine, lineColors_[charts::kSeriesBias], [this, ratioTop](int64_t index) {
                           const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
                           if (bar.volume <= 0 || !(ratioTop > 0.0))
                               return std::nan("");
                           const double ratio = 100.0 * bar.screenCount7 / bar.volume;
                           return ratio > 0.0 ? ratio : std::nan("");
                       }};
        share.ownTop = ratioTop;
        pane.AddLine(std::move(share));
    } else {
        charts::FeedIndicatorPane(pane, chosen.indicator, bars_, lineColors_);
        // The date label goes back on the panel's bottom edge, where the candle chart draws it, whenever
        // the pane has height under its legend (and the breakout pane a range).
        const bool dated = subChartType_ == 9 || subChartType_ == 10 || (subChartType_ == 11 && range.ranged);
        if (dated && panel->height - numLabel_->height / 2 - legend->contentHeight > 0)
            dateLabel_->top = panel->top + panel->height;
    }
    pane.Paint(panel);
}
