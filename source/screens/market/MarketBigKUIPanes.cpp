// The big K-line pages' indicator panes under the chart: volume, KD, MACD, RSI, DMI, ATR, 20-bar bias and
// breakout boxes, each the shared indicator pane (the K-line panel's look) chosen from the indicator table
// and fed the page's bars and the ranges of the value-scale pass. The panes line up slot for slot with the
// chart above them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/stock/IndicatorPanes.h"
#include "ui/MarketPalette.h"
#include "ui/charts/IndicatorPane.h"

namespace {

constexpr int32_t kPanesUnitText = 36;  // the turnover unit word after the index page's volume labels
// The shared pane in the K-line panel's look over the page's window, measured against the pane's own width
// (the page's slot limit), its value label the page's "NumLabel"; date lines at the bars with a time-axis
// mark, at least a date label's width apart, unless the pane has none.
charts::IndicatorPane PanesMake(const BigKLinePage& page, VisualComponent* panel, VCLabel* numLabel,
                                float dateWidth, double top, double bottom, bool dateLines = true) {
    const std::vector<IndicatorBar>& bars = page.GetBars();
    charts::PaneFrame frame;
    frame.left = static_cast<float>(panel->left);
    frame.top = static_cast<float>(panel->top);
    frame.width = static_cast<float>(panel->width);
    frame.height = static_cast<float>(panel->height);
    frame.firstBar = page.FirstVisibleBar();
    frame.visibleCount = page.GetVisibleBarCount();
    frame.barWidth = page.GetBarWidth();
    frame.dateWidth = dateWidth;
    frame.chartWidth = frame.width;
    frame.valueTop = top;
    frame.valueBottom = bottom;
    charts::IndicatorPane pane(charts::PaneLook::kPanel, frame, static_cast<int64_t>(bars.size()));
    pane.SetValueLabel(numLabel);
    if (dateLines)
        pane.SetMonthStarts([&bars](int64_t i) {
            const IndicatorBar& bar = bars[static_cast<size_t>(i)];
            return !bar.axisLabel.empty() || !bar.note.empty();
        });
    return pane;
}

}  // namespace

void BigKLinePage::PaintVolumePane(VisualComponent* panel) {
    if (!ControlsBound() || !panel || bars_.empty())
        return;
    const bool index = IsIndexPage();
    // A scale of 0 (no volume in view) gives the boxes no height: only the grid is drawn.
    charts::IndicatorPane pane = PanesMake(*this, panel, numLabel_, static_cast<float>(dateLabel_->width),
                                           static_cast<double>(volumeScaleMax_), 0.0);
    pane.SetScale(charts::PaneScale::kQuarters, charts::PaneLabels::kWhole);
    pane.SetCanvasGrid(true);
    pane.SetReach(charts::BarReach::kOverChart);
    if (index) {
        // Turnover in 100 million: the unit word after every label above 0.
        pane.SetLabelFormat([](double value) {
            const int32_t whole = std::isfinite(value)
                                      ? static_cast<int32_t>(std::clamp(value, -2147483647.0, 2147483647.0))
                                      : 0;
            std::string text, unit;
            if (whole > 0)
                return FormatTextArgs(text, "%d%s", whole, GetText(unit, kPanesUnitText));
            return FormatTextArgs(text, "%d", whole);
        });
    }
    charts::PaneLine volume{charts::PaneStyle::kColumns, {}, [this, index](int64_t i) {
                                const IndicatorBar& bar = bars_[static_cast<size_t>(i)];
                                return index ? bar.amount : static_cast<double>(bar.volume);
                            }};
    volume.exactColumn = index;
    // Red over the previous close, green under it, white when level and for the series' first bar.
    volume.tone = [this](int64_t i, int32_t) {
        return i > 0 ? static_cast<double>(bars_[static_cast<size_t>(i)].close) -
                           static_cast<double>(bars_[static_cast<size_t>(i - 1)].close)
                     : 0.0;
    };
    pane.AddLine(std::move(volume));
    charts::AddVolumeAverages(pane, bars_, chartColours_, OverlayOn(kShortCheck), OverlayOn(kLongCheck));
    pane.Paint(panel);
}

bool BigKLinePage::PaintTablePane(VisualComponent* panel) {
    // The panes drawn from the indicator table, each on its range. The KD, MACD, RSI and DMI panes stroke a
    // canvas grid and walk, on the index page, only the slots over the pane; the breakout boxes stand on the
    // chart's price scale.
    struct TablePane {
        int32_t pane;
        charts::Indicator indicator;
        float BigKLinePage::*top;
        float BigKLinePage::*bottom;
        bool banded;
    };
    static constexpr TablePane kPanes[] = {
        {1, charts::Indicator::kKd, &BigKLinePage::kdRangeMax_, &BigKLinePage::kdRangeMin_, true},
        {2, charts::Indicator::kMacd, &BigKLinePage::macdRangeMax_, &BigKLinePage::macdRangeMin_, true},
        {3, charts::Indicator::kRsi, &BigKLinePage::rsiRangeMax_, &BigKLinePage::rsiRangeMin_, true},
        {4, charts::Indicator::kDmi, &BigKLinePage::dmiRangeMax_, &BigKLinePage::dmiRangeMin_, true},
        {8, charts::Indicator::kAtr, &BigKLinePage::atrRangeMax_, &BigKLinePage::atrRangeMin_, false},
        {9, charts::Indicator::kBias20, &BigKLinePage::biasRangeMax_, &BigKLinePage::biasRangeMin_, false},
        {10, charts::Indicator::kBreakout, &BigKLinePage::valueMax_, &BigKLinePage::valueMin_, false},
    };
    const TablePane* chosen = nullptr;
    for (const TablePane& entry : kPanes)
        if (entry.pane == paneIndex_)
            chosen = &entry;
    if (!chosen)
        return false;
    if (!ControlsBound() || !panel || bars_.empty())
        return true;
    // The index page's ATR pane has never drawn date lines.
    const bool dateLines = !(chosen->indicator == charts::Indicator::kAtr && IsIndexPage());
    charts::IndicatorPane pane = PanesMake(*this, panel, numLabel_, static_cast<float>(dateLabel_->width),
                                           this->*chosen->top, this->*chosen->bottom, dateLines);
    if (chosen->banded) {
        pane.SetCanvasGrid(true);
        pane.SetReach(IsIndexPage() ? charts::BarReach::kOverChart : charts::BarReach::kWindow);
    } else {
        pane.SetReach(charts::BarReach::kOverChart);
    }
    // The series' first bar has no close before it: no box, and it takes no date line either.
    if (chosen->indicator == charts::Indicator::kBreakout)
        pane.SetSkipped([](int64_t i) { return i == 0; });
    charts::FeedIndicatorPane(pane, chosen->indicator, bars_, chartColours_);
    pane.Paint(panel);
    return true;
}
