// The K-line analysis panel's indicator panes under the candle chart: volume, KD, MACD, RSI, DMI, the four
// institutional figures, ATR, bias, breakout boxes and the two figure panes, one at a time in "VolumePanel",
// each the shared indicator pane fed its cells, colour entries and scale.
#include "screens/analysis/AnalyseKUI.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "ui/MarketPalette.h"
#include "ui/charts/IndicatorPane.h"

namespace {

// Colour entries of the panes' lines.
constexpr size_t kColourVolumeMa5 = 0;
constexpr size_t kColourK = 17;
constexpr size_t kColourD = 18;
constexpr size_t kColourDif = 19;
constexpr size_t kColourSignal = 20;
constexpr size_t kColourRsi5 = 22;
constexpr size_t kColourRsi10 = 23;
constexpr size_t kColourPlusDi = 24;
constexpr size_t kColourMinusDi = 25;
constexpr size_t kColourAdx = 26;
constexpr size_t kColourCorporate5 = 27;
constexpr size_t kColourBiasAndShare = 31;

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
// The indicator panes fed to the shared pane: which cells, which colour entries, which scale

void AnalyseKUI::PaintIndicatorPane(VisualComponent* panel) {
    const AnalyseKUI::PaneScale range = GetPaneScale(subChartType_, 0);
    const charts::PaneFrame frame =
        stack_.FrameOver(*panel, static_cast<float>(chartPanel_->width), range.top, range.bottom,
                         static_cast<float>(dateLabel_->width));

    using charts::PaneLabels;
    using charts::PaneLine;
    using charts::PaneScale;
    using charts::PaneStyle;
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
    auto line = [&](PaneStyle style, size_t colour, auto cell) {
        pane.AddLine({style, lineColors_[colour], [this, cell](int64_t index) {
                          return static_cast<double>(cell(bars_[static_cast<size_t>(index)]));
                      }});
    };
    auto cell = [&](size_t colour, float IndicatorBar::*member) {
        line(PaneStyle::kLine, colour, [member](const IndicatorBar& bar) { return bar.*member; });
    };
    // A figure pane: the histogram of one count, whole figures when they reach the int32 limits.
    auto figures = [&](int32_t IndicatorBar::*count, bool whole) {
        pane.SetScale(PaneScale::kSigned, PaneLabels::kWhole);
        pane.SetWholeFigures(whole);
        pane.SetReach(charts::BarReach::kOverChart);
        line(PaneStyle::kSignedBars, 0, [count](const IndicatorBar& bar) { return bar.*count; });
    };
    switch (subChartType_) {
        case 0: {
            pane.SetScale(PaneScale::kUnsigned, PaneLabels::kWhole);
            pane.SetReach(charts::BarReach::kOverChart);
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
            const bool on[2] = {IsCheckOn(kShortCheck), IsCheckOn(kLongCheck)};
            const float IndicatorBar::*averages[6] = {&IndicatorBar::volSma5,   &IndicatorBar::volSma10,
                                                      &IndicatorBar::volSma20,  &IndicatorBar::volSma60,
                                                      &IndicatorBar::volSma120, &IndicatorBar::volSma240};
            for (size_t a = 0; a < 6; ++a) {
                // An average starts where its period is filled.
                const bool shown = on[a < 3 ? 0 : 1];
                line(PaneStyle::kLine, kColourVolumeMa5 + a,
                     [shown, member = averages[a]](const IndicatorBar& bar) {
                         return shown && bar.*member > 0.0f ? static_cast<double>(bar.*member) : std::nan("");
                     });
            }
            break;
        }
        case 1:
            pane.SetScale(PaneScale::kBanded, PaneLabels::kDecimals);
            cell(kColourK, &IndicatorBar::k9);
            cell(kColourD, &IndicatorBar::d9);
            break;
        case 2:
            pane.SetScale(PaneScale::kSigned, PaneLabels::kDecimals);
            line(PaneStyle::kSignedBars, 0, [](const IndicatorBar& bar) { return bar.osc; });
            cell(kColourSignal, &IndicatorBar::macd);
            line(PaneStyle::kLine, kColourDif,
                 [](const IndicatorBar& bar) { return static_cast<double>(bar.macd) + bar.osc; });
            break;
        case 3:
            pane.SetScale(PaneScale::kBanded, PaneLabels::kDecimals);
            cell(kColourRsi5, &IndicatorBar::rsi5);
            cell(kColourRsi10, &IndicatorBar::rsi10);
            break;
        case 4:
            pane.SetScale(PaneScale::kBanded, PaneLabels::kDecimals);
            // A bar before the DMI exists is left out; its neighbours join directly.
            pane.SetSkipped([this](int64_t index) {
                const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
                return !(bar.plusDi14 > 0.0f) && !(bar.minusDi14 > 0.0f) && !(bar.adx14 > 0.0f);
            });
            cell(kColourPlusDi, &IndicatorBar::plusDi14);
            cell(kColourMinusDi, &IndicatorBar::minusDi14);
            cell(kColourAdx, &IndicatorBar::adx14);
            break;
        case 5: figures(&IndicatorBar::screenCount2, true); break;
    case 6: figures(&IndicatorBar::screenCount3, true); break;
    case 7:
        figures(&IndicatorBar::screenCount4, false);
        line(PaneStyle::kLine, kColourCorporate5, [](const IndicatorBar& bar) { return bar.screenCount5; });
        break;
    case 8: figures(&IndicatorBar::screenCount1, true); break;
    case 12: figures(&IndicatorBar::screenCount6, false); break;
    case 9:
    case 10: {
        pane.SetReach(charts::BarReach::kPastFirstBar);
        // The date label goes back on the panel's bottom edge, where the candle chart draws it, whenever
        // the pane has height under its legend.
        if (panel->height - numLabel_->height / 2 - legend->contentHeight > 0)
            dateLabel_->top = panel->top + panel->height;
        if (subChartType_ == 9) {
            pane.SetScale(PaneScale::kHalves, PaneLabels::kTableDecimal);
            pane.AddLine({PaneStyle::kLine, palette::kAtrLine.Value(), [this](int64_t index) {
                              return static_cast<double>(bars_[static_cast<size_t>(index)].atr14);
                          }});
        } else {
            pane.SetScale(PaneScale::kHalves, PaneLabels::kTableWhole);
            // Bars before the 5-bar mean have no bias; they stay out of the line as out of its range.
            line(PaneStyle::kLine, kColourBiasAndShare, [](const IndicatorBar& bar) {
                return bar.sma5 != 0.0f ? static_cast<double>(bar.bias5) : std::nan("");
            });
        }
        break;
    }
    case 11: {
        pane.SetNeedsRange(true);
        pane.SetScale(PaneScale::kHalves, PaneLabels::kTableWhole);
        pane.SetReach(charts::BarReach::kPastFirstBar);
        if (range.ranged && panel->height - numLabel_->height / 2 - legend->contentHeight > 0)
            dateLabel_->top = panel->top + panel->height;
        // A box between two closes in the colour of the bar's state, and the step a reversal reversed.
        charts::AddBreakoutSteps(
            pane,
            [this](int64_t index) { return static_cast<double>(bars_[static_cast<size_t>(index)].close); },
            [this](int64_t index) { return bars_[static_cast<size_t>(index)].breakout; });
        break;
    }
    case 13: {
        pane.SetScale(PaneScale::kUnsigned, PaneLabels::kWhole);
        pane.SetReach(charts::BarReach::kOverChart);
        pane.AddLine({PaneStyle::kColumns, {}, [this](int64_t index) {
                          return static_cast<double>(bars_[static_cast<size_t>(index)].screenCount7);
                      }});
        // The figure's share of the bar's volume on a scale of its own; a bar without volume has none.
        const double ratioTop = candleRatioTop_;
        PaneLine share{PaneStyle::kLine, lineColors_[kColourBiasAndShare], [this, ratioTop](int64_t index) {
                           const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
                           if (bar.volume <= 0 || !(ratioTop > 0.0))
                               return std::nan("");
                           const double ratio = 100.0 * bar.screenCount7 / bar.volume;
                           return ratio > 0.0 ? ratio : std::nan("");
                       }};
        share.ownTop = ratioTop;
        pane.AddLine(std::move(share));
        break;
    }
    default: return;
    }
    pane.Paint(panel);
}
