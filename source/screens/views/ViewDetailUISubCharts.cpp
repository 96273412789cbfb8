// The K-line detail page's sub-charts: the volume chart and the indicator charts drawn in the volume panel, each
// the shared indicator pane fed its cells, colour entries and range.
#include "screens/views/ViewDetailUI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "ui/MarketPalette.h"
#include "ui/charts/IndicatorPane.h"

namespace {

// Entries of the series colours (texts 7001 + k).
constexpr int32_t kColourK = 17;
constexpr int32_t kColourD = 18;
constexpr int32_t kColourDif = 19;
constexpr int32_t kColourSignal = 20;
constexpr int32_t kColourRsi5 = 22;
constexpr int32_t kColourRsi10 = 23;
constexpr int32_t kColourPlusDi = 24;
constexpr int32_t kColourMinusDi = 25;
constexpr int32_t kColourAdx = 26;
constexpr int32_t kColourCorpLine = 27;
constexpr int32_t kColourBias = 31;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Dispatch

void ViewDetailUI::PaintSubChart(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || bars_.empty())
        return;
    switch (subChart_) {
        case 0: PaintVolume(sender); break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: PaintIndicatorChart(sender); break;
    default: break;
    }
}


// ---------------------------------------------------------------------------------------------------------
// Volume

void ViewDetailUI::PaintVolume(VisualComponent* panel) {
    if (!panel || bars_.empty())
        return;
    charts::PaneFrame frame;
    frame.left = static_cast<float>(panel->left);
    frame.top = static_cast<float>(panel->top);
    frame.width = static_cast<float>(panel->width);
    frame.height = static_cast<float>(panel->height);
    frame.firstBar = FirstVisibleBar();
    frame.visibleCount = stack_.VisibleCount();
    frame.barWidth = stack_.BarWidth();
    frame.dateWidth = dateLabel_ ? static_cast<float>(dateLabel_->width) : 0.0f;
    frame.chartWidth =
        chartPanel_ ? static_cast<float>(chartPanel_->width) : static_cast<float>(panel->width);
    frame.valueTop = volumeTop_;
    frame.valueBottom = 0.0;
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
    const bool on[2] = {IsOverlayOn(kShortCheck), IsOverlayOn(kLongCheck)};
    const float IndicatorBar::*averages[6] = {&IndicatorBar::volSma5,  &IndicatorBar::volSma10,
                                               &IndicatorBar::volSma20, &IndicatorBar::volSma60,
                                               &IndicatorBar::volSma120, &IndicatorBar::volSma240};
    for (size_t k = 0; k < 6; ++k) {
        const bool shown = on[k < 3 ? 0 : 1];
        pane.AddLine({charts::PaneStyle::kSegments, seriesColours_[k],
                      [this, shown, member = averages[k]](int64_t index) {
                          const float value = bars_[static_cast<size_t>(index)].*member;
                          return shown && value > 0.0f ? static_cast<double>(value) : std::nan("");
                      }});
    }
    pane.Paint(panel);
}

// ---------------------------------------------------------------------------------------------------------
// The indicator charts: the shared indicator pane, fed the chart's cells, colours and range

void ViewDetailUI::PaintIndicatorChart(VisualComponent* panel) {
    SubRange which = kRange1;
    switch (subChart_) {
        case 1: which = kRange1; break;
    case 2: which = kRange2; break;
    case 3: which = kRange3; break;
    case 4: which = kRange4; break;
    case 5: which = kRange5; break;
    case 6: which = kRange6; break;
    case 7: which = kRange7; break;
    case 8: which = kRange8; break;
    case 12: which = kRange12; break;
    case 9: which = kRange9; break;
    case 10: which = kRange10; break;
    case 11: break;
    case 13: which = kRange13; break;
    default: return;
    }
    // The breakout boxes stand on the price scale.
    const ValueRange range =
        subChart_ == 11 ? ValueRange{priceTop_, priceBottom_} : subRanges_[static_cast<size_t>(which)];
    charts::PaneFrame frame;
    frame.left = static_cast<float>(panel->left);
    frame.top = static_cast<float>(panel->top);
    frame.width = static_cast<float>(panel->width);
    frame.height = static_cast<float>(panel->height);
    frame.firstBar = FirstVisibleBar();
    frame.visibleCount = stack_.VisibleCount();
    frame.barWidth = stack_.BarWidth();
    frame.dateWidth = dateLabel_ ? static_cast<float>(dateLabel_->width) : 0.0f;
    frame.chartWidth =
        chartPanel_ ? static_cast<float>(chartPanel_->width) : static_cast<float>(panel->width);
    frame.valueTop = range.top;
    frame.valueBottom = subChart_ == 13 ? 0.0 : range.bottom;

    using charts::PaneLabels;
    using charts::PaneScale;
    using charts::PaneStyle;
    charts::IndicatorPane pane(charts::PaneLook::kPage, frame, static_cast<int64_t>(bars_.size()));
    pane.SetValueLabel(numLabel_);
    pane.SetReach(charts::BarReach::kOverChart);
    // The share chart's boxes are the only ones without month separators.
    if (subChart_ != 13)
        pane.SetMonthStarts(
            [this](int64_t index) { return !bars_[static_cast<size_t>(index)].axisLabel.empty(); });
    auto line = [&](PaneStyle style, const ColorValue& colour, auto cell) {
        pane.AddLine({style, colour, [this, cell](int64_t index) {
                          return static_cast<double>(cell(bars_[static_cast<size_t>(index)]));
                      }});
    };
    auto segments = [&](int32_t colour, float IndicatorBar::*member) {
        line(PaneStyle::kSegments, seriesColours_[static_cast<size_t>(colour)],
             [member](const IndicatorBar& bar) { return bar.*member; });
    };
    // A net-figure chart: the histogram of one count, whole figures when they reach the int32 limits.
    auto figures = [&](int32_t IndicatorBar::*count, bool whole) {
        pane.SetScale(PaneScale::kSigned, PaneLabels::kWhole);
        pane.SetWholeFigures(whole);
        line(PaneStyle::kSignedBars, {}, [count](const IndicatorBar& bar) { return bar.*count; });
    };
    switch (subChart_) {
        case 1:
            pane.SetScale(PaneScale::kBanded, PaneLabels::kDecimals);
            segments(kColourK, &IndicatorBar::k9);
            segments(kColourD, &IndicatorBar::d9);
            break;
        case 2:
            pane.SetScale(PaneScale::kSigned, PaneLabels::kDecimals);
            line(PaneStyle::kSignedBars, {}, [](const IndicatorBar& bar) { return bar.osc; });
            segments(kColourSignal, &IndicatorBar::macd);
            // The difference line is summed in single precision, as the legend sums it.
            line(PaneStyle::kSegments, seriesColours_[kColourDif],
                 [](const IndicatorBar& bar) { return bar.macd + bar.osc; });
            break;
        case 3:
            pane.SetScale(PaneScale::kBanded, PaneLabels::kDecimals);
            segments(kColourRsi5, &IndicatorBar::rsi5);
            segments(kColourRsi10, &IndicatorBar::rsi10);
            break;
        case 4:
            pane.SetScale(PaneScale::kBanded, PaneLabels::kDecimals);
            // The series' start, before the averages exist, is left empty as if out of view.
            pane.SetSkipped([this](int64_t index) {
                const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
                return !(bar.plusDi14 > 0.0f) && !(bar.minusDi14 > 0.0f) && !(bar.adx14 > 0.0f);
            });
            segments(kColourPlusDi, &IndicatorBar::plusDi14);
            segments(kColourMinusDi, &IndicatorBar::minusDi14);
            segments(kColourAdx, &IndicatorBar::adx14);
            break;
        case 5: figures(&IndicatorBar::screenCount2, true); break;
    case 6: figures(&IndicatorBar::screenCount3, true); break;
    case 7:
        figures(&IndicatorBar::screenCount4, false);
        line(PaneStyle::kSegments, seriesColours_[kColourCorpLine],
             [](const IndicatorBar& bar) { return bar.screenCount5; });
        break;
    case 8: figures(&IndicatorBar::screenCount1, true); break;
    case 12: figures(&IndicatorBar::screenCount6, false); break;
    case 9:
        pane.SetScale(PaneScale::kHalves, PaneLabels::kTableDecimal);
        pane.SetReach(charts::BarReach::kPastFirstBar);
        line(PaneStyle::kLine, palette::kAtrLine.Value(), [](const IndicatorBar& bar) { return bar.atr14; });
        break;
    case 10:
        pane.SetScale(PaneScale::kHalves, PaneLabels::kTableWhole);
        pane.SetReach(charts::BarReach::kPastFirstBar);
        line(PaneStyle::kLine, seriesColours_[kColourBias],
             [](const IndicatorBar& bar) { return bar.bias20; });
        break;
    case 11: {
        // No price scale yet: nothing, grid included.
        pane.SetNeedsRange(true);
        pane.SetScale(PaneScale::kHalves, PaneLabels::kTableWhole);
        pane.SetReach(charts::BarReach::kPastFirstBar);
        charts::PaneLine step{PaneStyle::kBoxes, {}, [this](int64_t index) {
                                  return static_cast<double>(bars_[static_cast<size_t>(index)].close);
                              }};
        step.base = [this](int64_t index) {
            return static_cast<double>(bars_[static_cast<size_t>(index - 1)].close);
        };
        step.tone = [this](int64_t index, int32_t) { return bars_[static_cast<size_t>(index)].breakout; };
        pane.AddLine(std::move(step));
        // A turn repaints the move before it in the colour of the new direction.
        auto turn = [this](int64_t index) {
            if (index < 2)
                return 0;
            const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
            const IndicatorBar& previous = bars_[static_cast<size_t>(index - 1)];
            const float twoBack = bars_[static_cast<size_t>(index - 2)].close;
            if (previous.breakout <= -1 && bar.breakout >= 1 && bar.close > twoBack)
                return 1;
            if (previous.breakout >= 1 && bar.breakout <= -1 && bar.close < twoBack)
                return -1;
            return 0;
        };
        charts::PaneLine reversal{
            PaneStyle::kBoxes, {}, [this, turn](int64_t index) {
                return turn(index) != 0 ? static_cast<double>(bars_[static_cast<size_t>(index - 1)].close)
                                        : std::nan("");
            }};
        reversal.base = [this](int64_t index) {
            return index >= 2 ? static_cast<double>(bars_[static_cast<size_t>(index - 2)].close)
                              : std::nan("");
        };
        reversal.tone = [turn](int64_t index, int32_t) { return turn(index) > 0 ? -1.0 : 1.0; };
        reversal.flatBoxShows = false;
        pane.AddLine(std::move(reversal));
        break;
    }
    default: {
        // The pair of the range holds the bars' top and the share's top, both over 0; without a figure in
        // view there is no scale to draw on.
        pane.SetNeedsRange(true);
        pane.SetCanvasGrid(false);
        pane.SetScale(PaneScale::kUnsigned, PaneLabels::kWhole);
        charts::PaneLine figure{
            PaneStyle::kColumns, {}, [this](int64_t index) {
                return static_cast<double>(bars_[static_cast<size_t>(index)].screenCount7);
            }};
        figure.gathered = true;
        pane.AddLine(std::move(figure));
        // A share needs a volume to be a share of.
        const double shareTop = range.bottom;
        charts::PaneLine share{PaneStyle::kLine, seriesColours_[kColourBias],
                               [this, shareTop](int64_t index) {
                                   const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
                                   const double v = bar.screenCount7;
                                   if (!(v > 0.0) || bar.volume <= 0 || !(shareTop > 0.0))
                                       return std::nan("");
                                   return std::min(100.0 * v / bar.volume, shareTop);
                               }};
        share.ownTop = shareTop;
        pane.AddLine(std::move(share));
        break;
    }
    }
    pane.Paint(panel);
}
