// The big K-line pages' indicator panes under the chart: volume, KD, MACD, RSI, DMI, ATR, 20-bar bias and
// breakout boxes, each the shared indicator pane (the K-line panel's look) fed the page's cells, colours and
// the ranges of the value-scale pass. The panes line up slot for slot with the chart above them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "screens/market/MarketBigKUI.h"
#include "ui/MarketPalette.h"
#include "ui/charts/IndicatorPane.h"

namespace {

constexpr int32_t kPanesUnitText = 36;  // the turnover unit word after the index page's volume labels
// Colour entries (text ids 7001 + entry) of the panes' lines.
constexpr size_t kPanesVolumeMa5Colour = 0;
constexpr size_t kPanesKColour = 17;
constexpr size_t kPanesDColour = 18;
constexpr size_t kPanesDifColour = 19;
constexpr size_t kPanesSignalColour = 20;
constexpr size_t kPanesRsi5Colour = 22;
constexpr size_t kPanesRsi10Colour = 23;
constexpr size_t kPanesPlusDiColour = 24;
constexpr size_t kPanesMinusDiColour = 25;
constexpr size_t kPanesAdxColour = 26;
constexpr size_t kPanesBiasColour = 31;

// A value the pane leaves out of its line: the line bridges it.
double PanesGap() {
    return std::nan("");
}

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

// The KD, MACD, RSI and DMI panes: a canvas grid; the index page walks only the slots over the pane, the
// futures page every visible slot.
charts::IndicatorPane PanesBanded(const BigKLinePage& page, VisualComponent* panel, VCLabel* numLabel,
                                  float dateWidth, float top, float bottom, charts::PaneScale scale) {
    charts::IndicatorPane pane = PanesMake(page, panel, numLabel, dateWidth, top, bottom);
    pane.SetScale(scale, charts::PaneLabels::kDecimals);
    pane.SetCanvasGrid(true);
    pane.SetReach(page.IsIndexPage() ? charts::BarReach::kOverChart : charts::BarReach::kWindow);
    return pane;
}

// A pane line through one float cell of the bars.
charts::PaneLine PanesCell(const std::vector<IndicatorBar>& bars, const ColorValue& colour,
                           float IndicatorBar::*cell) {
    return {charts::PaneStyle::kLine, colour,
            [&bars, cell](int64_t i) { return static_cast<double>(bars[static_cast<size_t>(i)].*cell); }};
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
    const bool on[2] = {OverlayOn(kShortCheck), OverlayOn(kLongCheck)};
    float IndicatorBar::*const averages[6] = {&IndicatorBar::volSma5,   &IndicatorBar::volSma10,
                                              &IndicatorBar::volSma20,  &IndicatorBar::volSma60,
                                              &IndicatorBar::volSma120, &IndicatorBar::volSma240};
    for (size_t a = 0; a < 6; ++a) {
        if (!on[a < 3 ? 0 : 1])
            continue;
        // An average still short of its period (0) has no point.
        pane.AddLine({charts::PaneStyle::kLine, chartColours_[kPanesVolumeMa5Colour + a],
                      [this, cell = averages[a]](int64_t i) {
                          const float v = bars_[static_cast<size_t>(i)].*cell;
                          return v > 0.0f ? static_cast<double>(v) : PanesGap();
                      }});
    }
    pane.Paint(panel);
}

void BigKLinePage::PaintKdPane(VisualComponent* panel) {
    if (!ControlsBound() || !panel || bars_.empty())
        return;
    charts::IndicatorPane pane = PanesBanded(*this, panel, numLabel_, static_cast<float>(dateLabel_->width),
                                             kdRangeMax_, kdRangeMin_, charts::PaneScale::kBanded);
    pane.AddLine(PanesCell(bars_, chartColours_[kPanesKColour], &IndicatorBar::k9));
    pane.AddLine(PanesCell(bars_, chartColours_[kPanesDColour], &IndicatorBar::d9));
    pane.Paint(panel);
}

void BigKLinePage::PaintMacdPane(VisualComponent* panel) {
    if (!ControlsBound() || !panel || bars_.empty())
        return;
    charts::IndicatorPane pane = PanesBanded(*this, panel, numLabel_, static_cast<float>(dateLabel_->width),
                                             macdRangeMax_, macdRangeMin_, charts::PaneScale::kSigned);
    pane.AddLine({charts::PaneStyle::kSignedBars, {}, [this](int64_t i) {
                      return static_cast<double>(bars_[static_cast<size_t>(i)].osc);
                  }});
    pane.AddLine(PanesCell(bars_, chartColours_[kPanesSignalColour], &IndicatorBar::macd));
    // DIF is the signal plus the oscillator, as the scale pass measures it.
    pane.AddLine({charts::PaneStyle::kLine, chartColours_[kPanesDifColour], [this](int64_t i) {
                      const IndicatorBar& bar = bars_[static_cast<size_t>(i)];
                      return static_cast<double>(bar.macd + bar.osc);
                  }});
    pane.Paint(panel);
}

void BigKLinePage::PaintRsiPane(VisualComponent* panel) {
    if (!ControlsBound() || !panel || bars_.empty())
        return;
    charts::IndicatorPane pane = PanesBanded(*this, panel, numLabel_, static_cast<float>(dateLabel_->width),
                                             rsiRangeMax_, rsiRangeMin_, charts::PaneScale::kBanded);
    pane.AddLine(PanesCell(bars_, chartColours_[kPanesRsi5Colour], &IndicatorBar::rsi5));
    pane.AddLine(PanesCell(bars_, chartColours_[kPanesRsi10Colour], &IndicatorBar::rsi10));
    pane.Paint(panel);
}

void BigKLinePage::PaintDmiPane(VisualComponent* panel) {
    if (!ControlsBound() || !panel || bars_.empty())
        return;
    charts::IndicatorPane pane = PanesBanded(*this, panel, numLabel_, static_cast<float>(dateLabel_->width),
                                             dmiRangeMax_, dmiRangeMin_, charts::PaneScale::kBanded);
    // A bar before the DMI exists takes no point and no date line: its neighbours join directly.
    pane.SetSkipped([this](int64_t i) {
        const IndicatorBar& bar = bars_[static_cast<size_t>(i)];
        return !(bar.plusDi14 > 0.0f) && !(bar.minusDi14 > 0.0f) && !(bar.adx14 > 0.0f);
    });
    pane.AddLine(PanesCell(bars_, chartColours_[kPanesPlusDiColour], &IndicatorBar::plusDi14));
    pane.AddLine(PanesCell(bars_, chartColours_[kPanesMinusDiColour], &IndicatorBar::minusDi14));
    pane.AddLine(PanesCell(bars_, chartColours_[kPanesAdxColour], &IndicatorBar::adx14));
    pane.Paint(panel);
}

void BigKLinePage::PaintAtrPane(VisualComponent* panel) {
    if (!ControlsBound() || !panel || bars_.empty())
        return;
    // The index page's ATR pane has never drawn date lines.
    charts::IndicatorPane pane = PanesMake(*this, panel, numLabel_, static_cast<float>(dateLabel_->width),
                                           atrRangeMax_, atrRangeMin_, !IsIndexPage());
    pane.SetScale(charts::PaneScale::kHalves, charts::PaneLabels::kTableDecimal);
    pane.SetReach(charts::BarReach::kOverChart);
    pane.AddLine(PanesCell(bars_, palette::kAtrLine.Value(), &IndicatorBar::atr14));
    pane.Paint(panel);
}

void BigKLinePage::PaintBiasPane(VisualComponent* panel) {
    if (!ControlsBound() || !panel || bars_.empty())
        return;
    charts::IndicatorPane pane = PanesMake(*this, panel, numLabel_, static_cast<float>(dateLabel_->width),
                                           biasRangeMax_, biasRangeMin_);
    pane.SetScale(charts::PaneScale::kHalves, charts::PaneLabels::kTableWhole);
    pane.SetReach(charts::BarReach::kOverChart);
    // The bias as the bar holds it; a value that is not a number is left out of the line.
    pane.AddLine(PanesCell(bars_, chartColours_[kPanesBiasColour], &IndicatorBar::bias20));
    pane.Paint(panel);
}

void BigKLinePage::PaintBreakoutPane(VisualComponent* panel) {
    if (!ControlsBound() || !panel || bars_.empty())
        return;
    // On the chart's price scale; without a range there is nothing to draw, not even the grid.
    charts::IndicatorPane pane =
        PanesMake(*this, panel, numLabel_, static_cast<float>(dateLabel_->width), valueMax_, valueMin_);
    pane.SetNeedsRange(true);
    pane.SetScale(charts::PaneScale::kHalves, charts::PaneLabels::kTableWhole);
    pane.SetReach(charts::BarReach::kOverChart);
    // The series' first bar has no close before it: no box, and it takes no date line either.
    pane.SetSkipped([](int64_t i) { return i == 0; });
    charts::AddBreakoutSteps(
        pane, [this](int64_t i) { return static_cast<double>(bars_[static_cast<size_t>(i)].close); },
        [this](int64_t i) { return bars_[static_cast<size_t>(i)].breakout; });
    pane.Paint(panel);
}
