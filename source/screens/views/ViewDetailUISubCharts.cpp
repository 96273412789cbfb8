// The K-line detail page's sub-charts: the volume chart and the indicator charts drawn in the volume panel,
// each the shared indicator pane chosen from the indicator table and fed the page's bars and range.
#include "screens/views/ViewDetailUI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "screens/stock/IndicatorPanes.h"
#include "ui/MarketPalette.h"
#include "ui/charts/IndicatorPane.h"

namespace {

// The table's pane of each indicator chart (1-12; 11 the breakout boxes on the price scale), the range it is
// drawn on and the bars it walks.
struct IndicatorChart {
    charts::Indicator indicator;
    ViewDetailUI::SubRange range;
    charts::BarReach reach;
};
constexpr IndicatorChart kIndicatorCharts[13] = {
    {charts::Indicator::kKd, ViewDetailUI::kRange1,
     charts::BarReach::kOverChart},  // the volume, painted apart
    {charts::Indicator::kKd, ViewDetailUI::kRange1, charts::BarReach::kOverChart},
    {charts::Indicator::kMacd, ViewDetailUI::kRange2, charts::BarReach::kOverChart},
    {charts::Indicator::kRsi, ViewDetailUI::kRange3, charts::BarReach::kOverChart},
    {charts::Indicator::kDmi, ViewDetailUI::kRange4, charts::BarReach::kOverChart},
    {charts::Indicator::kFigure2, ViewDetailUI::kRange5, charts::BarReach::kOverChart},
    {charts::Indicator::kFigure3, ViewDetailUI::kRange6, charts::BarReach::kOverChart},
    {charts::Indicator::kFigure4, ViewDetailUI::kRange7, charts::BarReach::kOverChart},
    {charts::Indicator::kFigure1, ViewDetailUI::kRange8, charts::BarReach::kOverChart},
    {charts::Indicator::kAtr, ViewDetailUI::kRange9, charts::BarReach::kPastFirstBar},
    {charts::Indicator::kBias20, ViewDetailUI::kRange10, charts::BarReach::kPastFirstBar},
    {charts::Indicator::kBreakoutBare, ViewDetailUI::kRange1, charts::BarReach::kPastFirstBar},
    {charts::Indicator::kFigure6, ViewDetailUI::kRange12, charts::BarReach::kOverChart},
};
constexpr int32_t kCandleFigureChart = 13;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Dispatch

void ViewDetailUI::PaintSubChart(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || bars_.empty())
        return;
    if (subChart_ == 0)
        PaintVolume(sender);
    else if (subChart_ >= 1 && subChart_ <= kCandleFigureChart)
        PaintIndicatorChart(sender);
}

// The stack's frame of a sub-chart panel, its slots lined up under the candle chart.
charts::PaneFrame ViewDetailUI::SubChartFrame(const VisualComponent& panel, double top, double bottom) const {
    const float chartWidth =
        chartPanel_ ? static_cast<float>(chartPanel_->width) : static_cast<float>(panel.width);
    return stack_.FrameOver(panel, chartWidth, top, bottom,
                            dateLabel_ ? static_cast<float>(dateLabel_->width) : 0.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Volume

void ViewDetailUI::PaintVolume(VisualComponent* panel) {
    if (!panel || bars_.empty())
        return;
    const charts::PaneFrame frame = SubChartFrame(*panel, volumeTop_, 0.0);
    charts::IndicatorPane pane(charts::PaneLook::kPage, frame, static_cast<int64_t>(bars_.size()));
    pane.SetValueLabel(numLabel_);
    pane.SetScale(charts::PaneScale::kUnsigned, charts::PaneLabels::kWhole);
    pane.SetReach(charts::BarReach::kOverChart);
    pane.SetMonthStarts(
        [this](int64_t index) { return !bars_[static_cast<size_t>(index)].axisLabel.empty(); });
    charts::PaneLine volume{charts::PaneStyle::kColumns, {}, [this](int64_t index) {
                                return static_cast<double>(bars_[static_cast<size_t>(index)].volume);
                            }};
    // The window's first bar has no neighbour in view to compare with: it stays white.
    volume.tone = [this](int64_t index, int32_t slot) {
        return slot > 0 && index > 0 ? static_cast<double>(bars_[static_cast<size_t>(index)].close -
                                                           bars_[static_cast<size_t>(index - 1)].close)
                                     : 0.0;
    };
    pane.AddLine(std::move(volume));
    charts::AddVolumeAverages(pane, bars_, seriesColours_, IsOverlayOn(kShortCheck), IsOverlayOn(kLongCheck));
    pane.Paint(panel);
}

// ---------------------------------------------------------------------------------------------------------
// The indicator charts: the shared indicator pane chosen from the indicator table, on the chart's range

void ViewDetailUI::PaintIndicatorChart(VisualComponent* panel) {
    if (subChart_ < 1 || subChart_ > kCandleFigureChart)
        return;
    const bool candleFigure = subChart_ == kCandleFigureChart;
    // The breakout boxes stand on the price scale.
    const ValueRange range = subChart_ == 11 ? ValueRange{priceTop_, priceBottom_}
                             : candleFigure
                                 ? subRanges_[kRange13]
                                 : subRanges_[static_cast<size_t>(kIndicatorCharts[subChart_].range)];
    const charts::PaneFrame frame = SubChartFrame(*panel, range.top, candleFigure ? 0.0 : range.bottom);

    using charts::PaneStyle;
    charts::IndicatorPane pane(charts::PaneLook::kPage, frame, static_cast<int64_t>(bars_.size()));
    pane.SetValueLabel(numLabel_);
    pane.SetReach(charts::BarReach::kOverChart);
    // The share chart's boxes are the only ones without month separators.
    if (!candleFigure)
        pane.SetMonthStarts(
            [this](int64_t index) { return !bars_[static_cast<size_t>(index)].axisLabel.empty(); });
    if (!candleFigure) {
        pane.SetReach(kIndicatorCharts[subChart_].reach);
        charts::FeedIndicatorPane(pane, kIndicatorCharts[subChart_].indicator, bars_, seriesColours_);
        pane.Paint(panel);
        return;
    }
    // The pair of the range holds the bars' top and the share's top, both over 0; without a figure in view
    // there is no scale to draw on.
    pane.SetNeedsRange(true);
    pane.SetCanvasGrid(false);
    pane.SetScale(charts::PaneScale::kUnsigned, charts::PaneLabels::kWhole);
    charts::PaneLine figure{PaneStyle::kColumns, {}, [this](int64_t index) {
                                return static_cast<double>(bars_[static_cast<size_t>(index)].screenCount7);
                            }};
    figure.gathered = true;
    pane.AddLine(std::move(figure));
    // A share needs a volume to be a share of.
    const double shareTop = range.bottom;
    charts::PaneLine share{PaneStyle::kLine, seriesColours_[charts::kSeriesBias],
                           [this, shareTop](int64_t index) {
                               const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
                               const double v = bar.screenCount7;
                               if (!(v > 0.0) || bar.volume <= 0 || !(shareTop > 0.0))
                                   return std::nan("");
                               return std::min(100.0 * v / bar.volume, shareTop);
                           }};
    share.ownTop = shareTop;
    pane.AddLine(std::move(share));
    pane.Paint(panel);
}
