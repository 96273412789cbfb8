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
    bool wholeZero = false;  // the zero line in whole numbers, truncating
    switch (type) {
        case 0:
            s.top = volumeTop_;
            break;
        case 1:
            s.top = kdTop_, s.bottom = kdBottom_;
            break;
        case 2:
            s.top = macdTop_, s.bottom = macdBottom_;
            break;
        case 3:
            s.top = rsiTop_, s.bottom = rsiBottom_;
            break;
        case 4:
            s.top = dmiTop_, s.bottom = dmiBottom_;
            break;
        case 5:
            s.top = corporate2Top_, s.bottom = corporate2Bottom_, wholeZero = true;
            break;
        case 6:
            s.top = corporate3Top_, s.bottom = corporate3Bottom_, wholeZero = true;
            break;
        case 7:
            s.top = corporate4Top_, s.bottom = corporate4Bottom_;
            break;
        case 8:
            s.top = corporate1Top_, s.bottom = corporate1Bottom_, wholeZero = true;
            break;
        case 9:
            s.top = atrTop_, s.bottom = atrBottom_;
            break;
        case 10:
            s.top = biasTop_, s.bottom = biasBottom_;
            break;
        case 11:
            s.top = priceTop_, s.bottom = priceBottom_;
            break;
        case 12:
            s.top = indicatorFigureTop_, s.bottom = indicatorFigureBottom_;
            break;
        case 13:
            s.top = candleFigureTop_;
            break;
        default:
            return s;
    }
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
        const int32_t rect[4] = {noDataLabel_->left, noDataLabel_->top, noDataLabel_->width,
                                 noDataLabel_->height};
        noDataLabel_->left = sender->left;
        noDataLabel_->top = sender->top;
        noDataLabel_->width = sender->width;
        noDataLabel_->height = sender->height;
        noDataLabel_->Draw();
        // The candle chart places the same label over its own panel.
        noDataLabel_->left = rect[0];
        noDataLabel_->top = rect[1];
        noDataLabel_->width = rect[2];
        noDataLabel_->height = rect[3];
        return;
    }
    PaintIndicatorPane(sender);
}

// ---------------------------------------------------------------------------------------------------------
// The selected pane: the volume and the candle figure fed here, every other one from the indicator table

void AnalyseKUI::PaintIndicatorPane(VisualComponent* panel) {
    charts::PaneFrame frame;
    frame.left = static_cast<float>(panel->left);
    frame.top = static_cast<float>(panel->top);
    frame.width = static_cast<float>(panel->width);
    frame.height = static_cast<float>(panel->height);
    frame.firstBar = FirstVisibleBar();
    frame.visibleCount = visibleCount_;
    frame.barWidth = barWidth_;
    frame.dateWidth = static_cast<float>(dateLabel_->width);
    frame.chartWidth = static_cast<float>(chartPanel_->width);
    const AnalyseKUI::PaneScale range = GetPaneScale(subChartType_, 0);
    frame.valueTop = range.top;
    frame.valueBottom = range.bottom;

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
