// The Drexo induction panel's fifteen function panes, two at a time in "VolumePanel": each the shared
// indicator pane fed its cells, colours, scale and reach, except the zero-centred area line of function 4.
#include "screens/analysis/AnalyseDrexoInductionUI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VisualComponent.h"
#include "screens/stock/IndicatorKit.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/charts/ChartKit.h"
#include "ui/charts/IndicatorPane.h"

namespace {

// Colour entries of the panes' lines.
constexpr size_t kPaneColourK = 17;
constexpr size_t kPaneColourD = 18;
constexpr size_t kPaneColourDif = 19;
constexpr size_t kPaneColourSignal = 20;
constexpr size_t kPaneColourRsi5 = 22;
constexpr size_t kPaneColourRsi10 = 23;
constexpr size_t kPaneColourPlusDi = 24;
constexpr size_t kPaneColourMinusDi = 25;
constexpr size_t kPaneColourAdx = 26;
constexpr size_t kPaneColourCorp23 = 27;
constexpr size_t kPaneColourBias = 31;
// The momentum line carries its own fixed colour, while the entries above are indexes into colors_
// and follow whatever that table holds.
constexpr ColorValue kPaneMomentumColour{0.972549f, 0.7882353f, 0.1098039f, 1.0f};
constexpr float kPaneReferenceColour[4] = {1.0f, 1.0f, 0.3f, 1.0f};
constexpr int32_t kPaneReferenceLevel = 500;
// OpenGL's triangle strip mode, used for the fill of function 4. Every vertex after the first two
// forms a triangle with the two before it, so the order in which the vertices are appended decides
// the shape.
constexpr unsigned int kPaneTriangleStrip = 5;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The panes fed to the shared indicator pane

namespace {

// What one function pane is fed; the painters below differ only in these.
struct InductionPaneSetup {
    // The defaults are a complete setup in themselves: PaintFunc7 uses them unchanged and the
    // other painters override just the fields they differ in. Changing a default therefore changes
    // each pane that does not set that field.
    charts::PaneScale scale = charts::PaneScale::kSigned;
    charts::PaneLabels labels = charts::PaneLabels::kDecimals;
    charts::BarReach reach = charts::BarReach::kWindow;
    // PaintFunc6 and PaintFunc9 leave this false because their feeds install a skip test of their
    // own, so SetSkipped is called at most once for a pane.
    bool skipFirstBar = false;  // the oldest bar has no predecessor
    bool separators = true;
    bool wholeFigures = false;
    bool needsRange = false;
};

}  // namespace

namespace {

// Shared by the painters: false (nothing drawn) without bars, without a pane height, or on a range that saw
// no value (its start values would show as labels).
bool InductionPaneDrawable(bool hasBars, float paneHeight, bool rangeSeen) {
    // The comparison is written so that a height that is not a number fails too. Painters that
    // pass true for rangeSeen either take their range from elsewhere, draw regardless of it, or
    // answer an unseen range themselves with a notice.
    return hasBars && paneHeight > 1.0f && rangeSeen;
}

// Builds the shared pane for the induction panel and lets `feed` add its lines; then paints it.
template <class Bars, class Feed>
void PaintInductionPane(VisualComponent* panel, const charts::PaneFrame& frame, const Bars& bars,
                        const InductionPaneSetup& setup, VCLabel* numLabel, Feed&& feed) {
    // The pane lives only for this call. The functions handed to it below refer to the caller's
    // bars instead of copying them, which holds because Paint runs before the call returns.
    charts::IndicatorPane pane(charts::PaneLook::kPanel, frame, static_cast<int64_t>(bars.size()));
    pane.SetScale(setup.scale, setup.labels);
    pane.SetReach(setup.reach);
    pane.SetWholeFigures(setup.wholeFigures);
    pane.SetNeedsRange(setup.needsRange);
    pane.SetValueLabel(numLabel);
    // A bar counts as a month start when its axis label is not empty, the same cell the daily
    // chart's date axis reads, so the separators here fall under those of the chart above.
    if (setup.separators)
        pane.SetMonthStarts(
            [&bars](int64_t index) { return !bars[static_cast<size_t>(index)].axisLabel.empty(); });
    if (setup.skipFirstBar)
        pane.SetSkipped([](int64_t index) { return index == 0; });
    // The feed runs after the common settings and before Paint, so a painter can still adjust the
    // pane, as those with their own skip test do, and its lines are in place when painting starts.
    feed(pane);
    pane.Paint(panel);
}

// A line of one cell of the bars.
template <class Bars, class Cell>
charts::PaneLine InductionCellLine(charts::PaneStyle style, const ColorValue& colour, const Bars& bars,
                                   Cell cell) {
    // The line keeps a reference to the bars and a copy of the cell function, so it must not
    // outlive the bars. The index is not checked here; it has to lie between 0 and the bar count
    // less one. A cell returning a NaN passes it on as it is.
    return {style, colour, [&bars, cell](int64_t index) {
                return static_cast<double>(cell(bars[static_cast<size_t>(index)]));
            }};
}

}  // namespace

// The frame of one pane over the chart's window and the range {max, min}.
#define INDUCTION_PANE_FRAME(range) \
    BandFrame(*panel, paneTop, static_cast<float>(paneHeight), (range).max, (range).min)

void AnalyseDrexoInductionUI::PaintFunc0(VisualComponent* panel, int32_t paneTop, float paneHeight) {
    // No range flag is consulted, because the volume scale is built here from volumeMax_ and zero
    // and not taken from funcRanges_.
    if (!InductionPaneDrawable(!bars_.empty(), paneHeight, true))
        return;
    InductionPaneSetup setup;
    setup.scale = charts::PaneScale::kUnsigned;
    setup.labels = charts::PaneLabels::kWhole;
    setup.reach = charts::BarReach::kOverChart;
    // The maximum comes first in a FloatRange. The floor is fixed at zero, so a column's height is
    // in proportion to its volume and not to its distance from the smallest one.
    const FloatRange volumeRange{static_cast<float>(volumeMax_), 0.0f};
    // The frame macro reads panel, paneTop and paneHeight by name from the painter it stands in,
    // so these parameters must keep their names in every painter that uses it.
    PaintInductionPane(panel, INDUCTION_PANE_FRAME(volumeRange), bars_, setup, numLabel_,
                       [this](charts::IndicatorPane& pane) {
                           charts::PaneLine volume = InductionCellLine(
                               charts::PaneStyle::kColumns, {}, bars_,
                               [](const InductionBar& bar) { return static_cast<double>(bar.volume); });
                           // Red over the bar before's close, green under it, white level or first.
                           volume.tone = [this](int64_t index, int32_t) {
                               // Only the sign picks the colour: closes of 10.0 and then 10.5 give
                               // +0.5, a red column. The test on the index keeps the first bar
                               // from reading the one before the start of the array; it gets 0.0
                               // and is white.
                               return index > 0
                                          ? static_cast<double>(bars_[static_cast<size_t>(index)].close) -
                                                bars_[static_cast<size_t>(index - 1)].close
                                          : 0.0;
                           };
                           pane.AddLine(std::move(volume));
                       });
}

// The height arrives already cut to whole pixels by PaintFunctionPanes and is turned back into a
// float for the check and the frame. A pane 80.5 high is therefore drawn 80 high here, while the
// painters taking a float keep the half.
void AnalyseDrexoInductionUI::PaintFunc1(VisualComponent* panel, int32_t paneTop, int32_t paneHeight) {
    if (!InductionPaneDrawable(!bars_.empty(), static_cast<float>(paneHeight), funcRangeSeen_[1]))
        return;
    InductionPaneSetup setup;
    setup.labels = charts::PaneLabels::kThreeDecimals;
    setup.skipFirstBar = true;
    PaintInductionPane(
        panel, INDUCTION_PANE_FRAME(funcRanges_[1]), bars_, setup, numLabel_,
        [this](charts::IndicatorPane& pane) {
            pane.AddLine(InductionCellLine(charts::PaneStyle::kLine, kPaneMomentumColour, bars_,
                                           [](const InductionBar& bar) { return bar.weightedMomentum; }));
        });
}

// It has the setup of PaintFunc1 with signed bars in place of a line. No colour is given for them,
// as in the other panes of signed bars.
void AnalyseDrexoInductionUI::PaintFunc2(VisualComponent* panel, int32_t paneTop, int32_t paneHeight) {
    if (!InductionPaneDrawable(!bars_.empty(), static_cast<float>(paneHeight), funcRangeSeen_[2]))
        return;
    InductionPaneSetup setup;
    setup.labels = charts::PaneLabels::kThreeDecimals;
    setup.skipFirstBar = true;
    PaintInductionPane(
        panel, INDUCTION_PANE_FRAME(funcRanges_[2]), bars_, setup, numLabel_,
        [this](charts::IndicatorPane& pane) {
            pane.AddLine(InductionCellLine(charts::PaneStyle::kSignedBars, {}, bars_,
                                           [](const InductionBar& bar) { return bar.openDeviation; }));
        });
}

void AnalyseDrexoInductionUI::PaintFunc3(VisualComponent* panel, int32_t paneTop, float paneHeight) {
    // The value of the first checked box; with none checked the pane shows only its two "0.000" lines.
    int32_t chosen = -1;
    // The box's position is also the index into funcRanges3Seen_, funcRanges3_ and compareValues,
    // so all of them must keep one order. With box 0 clear and boxes 1 and 2 checked, chosen is 1
    // and box 2 has no effect. Missing boxes are passed over.
    for (size_t j = 0; j < checkBoxes_.size(); ++j) {
        if (checkBoxes_[j] && checkBoxes_[j]->checked) {
            chosen = static_cast<int32_t>(j);
            break;
        }
    }
    // Having no box checked counts as seen, so the pane is still painted with its scale. The test
    // on chosen must come first, since -1 cast to size_t would index far outside the array.
    const bool seen = chosen < 0 || funcRanges3Seen_[static_cast<size_t>(chosen)];
    if (!InductionPaneDrawable(!bars_.empty(), paneHeight, seen))
        return;
    const FloatRange range = chosen < 0 ? FloatRange{} : funcRanges3_[static_cast<size_t>(chosen)];
    InductionPaneSetup setup;
    setup.labels = charts::PaneLabels::kThreeDecimals;
    setup.skipFirstBar = true;
    PaintInductionPane(panel, INDUCTION_PANE_FRAME(range), bars_, setup, numLabel_,
                       [this, chosen](charts::IndicatorPane& pane) {
                           // Without a chosen box no line is added, and -1 never reaches the cell
                           // index below.
                           if (chosen < 0)
                               return;
                           const size_t cell = static_cast<size_t>(chosen);
                           pane.AddLine(InductionCellLine(
                               charts::PaneStyle::kSignedBars, {}, bars_,
                               [cell](const InductionBar& bar) { return bar.compareValues[cell]; }));
                       });
}

void AnalyseDrexoInductionUI::PaintFunc5(VisualComponent* panel, int32_t paneTop, int32_t paneHeight) {
    // The range flag is not asked here, so the pane appears with its scale even when no bar has a
    // figure.
    if (!InductionPaneDrawable(!bars_.empty(), static_cast<float>(paneHeight), true))
        return;
    const FloatRange range = funcRanges_[5];
    InductionPaneSetup setup;
    setup.scale = charts::PaneScale::kBanded;
    setup.labels = charts::PaneLabels::kWhole;
    setup.skipFirstBar = true;
    setup.separators = false;
    PaintInductionPane(
        panel, INDUCTION_PANE_FRAME(range), bars_, setup, numLabel_, [this](charts::IndicatorPane& pane) {
            charts::PaneLine columns =
                InductionCellLine(charts::PaneStyle::kColumns, {}, bars_, [](const InductionBar& bar) {
                    // Only a positive figure has a bar.
                    return bar.indicatorValue > 0 ? static_cast<double>(bar.indicatorValue) : std::nan("");
                });
            // A constant positive tone gives all columns the colour that a rise has in the volume
            // pane, since the figure says nothing about direction.
            columns.tone = [](int64_t, int32_t) { return 1.0; };
            pane.AddLine(std::move(columns));
        });
    // The service's reference level, when the range reaches past it.
    const int64_t max = static_cast<int64_t>(range.max), min = static_cast<int64_t>(range.min);
    // The bounds are cut to whole numbers before the test. The first condition leaves the line out
    // when the level is at or above the top of the scale; the second keeps the division below from
    // having a zero divisor.
    if (max > kPaneReferenceLevel && max > min) {
        // The offset is worked out in 64-bit whole numbers, so it lands on a whole pixel: with a
        // range of 800 to 0 and a height of 100 it is 100 * 300 / 800 = 37 pixels below the pane's
        // top. The line is drawn after the pane, over its columns.
        const float y = static_cast<float>(panel->top + paneTop) +
                        static_cast<float>(int64_t{paneHeight} * (max - kPaneReferenceLevel) / (max - min));
        GLSetColor(kPaneReferenceColour);
        GLDrawLine(static_cast<float>(panel->left), y, static_cast<float>(panel->left + panel->width), y,
                   1.0f);
    }
}

void AnalyseDrexoInductionUI::PaintFunc6(VisualComponent* panel, int32_t paneTop, float paneHeight) {
    // Passing true lets an unseen range through to the notice below, while an empty or flat pane
    // still leaves here without one.
    if (!InductionPaneDrawable(!bars_.empty(), paneHeight, true))
        return;
    // Fewer bars than the KD period give no KD at all; their zeros would stand below the fixed range.
    if (!funcRangeSeen_[6]) {
        // The notice takes a screen position, whereas paneTop is counted from the panel's top, so
        // the two are added.
        DrawPaneNotice(panel, static_cast<float>(panel->top + paneTop), paneHeight);
        return;
    }
    InductionPaneSetup setup;
    setup.scale = charts::PaneScale::kBanded;
    PaintInductionPane(
        panel, INDUCTION_PANE_FRAME(funcRanges_[6]), bars_, setup, numLabel_,
        [this](charts::IndicatorPane& pane) {
            // The bars before the KD period have none: the lines start where it does.
            pane.SetSkipped(
                [this](int64_t index) { return !IndicatorHasKd(static_cast<int64_t>(bars_.size()), index); });
            pane.AddLine(InductionCellLine(charts::PaneStyle::kLine, colors_[kPaneColourK], bars_,
                                           [](const InductionBar& bar) { return bar.k9; }));
            pane.AddLine(InductionCellLine(charts::PaneStyle::kLine, colors_[kPaneColourD], bars_,
                                           [](const InductionBar& bar) { return bar.d9; }));
        });
}

void AnalyseDrexoInductionUI::PaintFunc7(VisualComponent* panel, int32_t paneTop, float paneHeight) {
    if (!InductionPaneDrawable(!bars_.empty(), paneHeight, funcRangeSeen_[7]))
        return;
    // All defaults stand: a signed scale with decimals, the window's bars, month separators and no
    // skipped bar. Three lines share the one range of this pane.
    InductionPaneSetup setup;
    PaintInductionPane(
        panel, INDUCTION_PANE_FRAME(funcRanges_[7]), bars_, setup, numLabel_,
        [this](charts::IndicatorPane& pane) {
            pane.AddLine(InductionCellLine(charts::PaneStyle::kSignedBars, {}, bars_,
                                           [](const InductionBar& bar) { return bar.osc; }));
            pane.AddLine(InductionCellLine(charts::PaneStyle::kLine, colors_[kPaneColourSignal], bars_,
                                           [](const InductionBar& bar) { return bar.macd; }));
            // The bars store the signal line in macd and the histogram in osc, so the DIF is
            // rebuilt as their sum: a macd of 1.2 with an osc of -0.3 puts the DIF at 0.9.
            // Whatever fills these cells has to keep osc as DIF less signal.
            pane.AddLine(InductionCellLine(
                charts::PaneStyle::kLine, colors_[kPaneColourDif], bars_,
                [](const InductionBar& bar) { return static_cast<double>(bar.macd) + bar.osc; }));
        });
}

void AnalyseDrexoInductionUI::PaintFunc8(VisualComponent* panel, int32_t paneTop, float paneHeight) {
    if (!InductionPaneDrawable(!bars_.empty(), paneHeight, funcRangeSeen_[8]))
        return;
    InductionPaneSetup setup;
    // Both RSI lines run on one banded scale. Unlike the KD and DMI panes, this one sets no skip
    // test, so the early bars are not filtered out here.
    setup.scale = charts::PaneScale::kBanded;
    PaintInductionPane(
        panel, INDUCTION_PANE_FRAME(funcRanges_[8]), bars_, setup, numLabel_,
        [this](charts::IndicatorPane& pane) {
            pane.AddLine(InductionCellLine(charts::PaneStyle::kLine, colors_[kPaneColourRsi5], bars_,
                                           [](const InductionBar& bar) { return bar.rsi5; }));
            pane.AddLine(InductionCellLine(charts::PaneStyle::kLine, colors_[kPaneColourRsi10], bars_,
                                           [](const InductionBar& bar) { return bar.rsi10; }));
        });
}

void AnalyseDrexoInductionUI::PaintFunc9(VisualComponent* panel, int32_t paneTop, float paneHeight) {
    // Shown bars without a DMI (a lone bar has none) leave the range unseen: the pane says so.
    if (!bars_.empty() && paneHeight > 1.0f && !funcRangeSeen_[9]) {
        // Bars and height are tested before this notice, so a panel without bars stays blank and
        // does not claim to lack data.
        DrawPaneNotice(panel, static_cast<float>(panel->top + paneTop), paneHeight);
        return;
    }
    if (!InductionPaneDrawable(!bars_.empty(), paneHeight, funcRangeSeen_[9]))
        return;
    InductionPaneSetup setup;
    setup.scale = charts::PaneScale::kBanded;
    PaintInductionPane(
        panel, INDUCTION_PANE_FRAME(funcRanges_[9]), bars_, setup, numLabel_,
        [this](charts::IndicatorPane& pane) {
            // A bar before the DMI exists is left out, its neighbours joined directly.
            pane.SetSkipped([this](int64_t index) {
                const InductionBar& bar = bars_[static_cast<size_t>(index)];
                // Each negated comparison holds for zero, for a negative and for a NaN. The bar is
                // skipped only when all three figures fail: 0, 0, 0 is left out, but 12.5, 0, 0
                // stays and the two zeros are plotted as values.
                return !(bar.plusDi14 > 0.0f) && !(bar.minusDi14 > 0.0f) && !(bar.adx14 > 0.0f);
            });
            pane.AddLine(InductionCellLine(charts::PaneStyle::kLine, colors_[kPaneColourPlusDi], bars_,
                                           [](const InductionBar& bar) { return bar.plusDi14; }));
            pane.AddLine(InductionCellLine(charts::PaneStyle::kLine, colors_[kPaneColourMinusDi], bars_,
                                           [](const InductionBar& bar) { return bar.minusDi14; }));
            pane.AddLine(InductionCellLine(charts::PaneStyle::kLine, colors_[kPaneColourAdx], bars_,
                                           [](const InductionBar& bar) { return bar.adx14; }));
        });
}

namespace {

// A figure pane: the signed histogram of one whole-number cell over the bars that touch the chart.
InductionPaneSetup InductionFigureSetup() {
    // Functions 10, 11 and 12 all take this setup, so a change here reaches the three of them. The
    // oldest bar is not skipped, unlike in functions 1, 2, 3 and 5.
    InductionPaneSetup setup;
    setup.labels = charts::PaneLabels::kWhole;
    setup.reach = charts::BarReach::kOverChart;
    setup.wholeFigures = true;
    return setup;
}

}  // namespace

void AnalyseDrexoInductionUI::PaintFunc10(VisualComponent* panel, int32_t paneTop, float paneHeight) {
    if (!InductionPaneDrawable(!bars_.empty(), paneHeight, funcRangeSeen_[10]))
        return;
    PaintInductionPane(
        panel, INDUCTION_PANE_FRAME(funcRanges_[10]), bars_, InductionFigureSetup(), numLabel_,
        [this](charts::IndicatorPane& pane) {
            pane.AddLine(InductionCellLine(charts::PaneStyle::kSignedBars, {}, bars_,
                                           [](const InductionBar& bar) { return bar.corpValue5; }));
        });
}

void AnalyseDrexoInductionUI::PaintFunc11(VisualComponent* panel, int32_t paneTop, float paneHeight) {
    if (!InductionPaneDrawable(!bars_.empty(), paneHeight, funcRangeSeen_[11]))
        return;
    PaintInductionPane(
        panel, INDUCTION_PANE_FRAME(funcRanges_[11]), bars_, InductionFigureSetup(), numLabel_,
        [this](charts::IndicatorPane& pane) {
            pane.AddLine(InductionCellLine(charts::PaneStyle::kSignedBars, {}, bars_,
                                           [](const InductionBar& bar) { return bar.corpValue12; }));
        });
}

void AnalyseDrexoInductionUI::PaintFunc12(VisualComponent* panel, int32_t paneTop, float paneHeight) {
    if (!InductionPaneDrawable(!bars_.empty(), paneHeight, funcRangeSeen_[12]))
        return;
    PaintInductionPane(
        panel, INDUCTION_PANE_FRAME(funcRanges_[12]), bars_, InductionFigureSetup(), numLabel_,
        [this](charts::IndicatorPane& pane) {
            // The bars and the line below go into one frame, so both are measured against
            // funcRanges_[12] and their heights can be compared directly.
            pane.AddLine(InductionCellLine(charts::PaneStyle::kSignedBars, {}, bars_,
                                           [](const InductionBar& bar) { return bar.corpValue19; }));
            pane.AddLine(InductionCellLine(charts::PaneStyle::kLine, colors_[kPaneColourCorp23], bars_,
                                           [](const InductionBar& bar) { return bar.corpValue23; }));
        });
}

void AnalyseDrexoInductionUI::PaintFunc13(VisualComponent* panel, int32_t paneTop, float paneHeight) {
    if (!InductionPaneDrawable(!bars_.empty(), paneHeight, funcRangeSeen_[13]))
        return;
    InductionPaneSetup setup;
    setup.scale = charts::PaneScale::kHalves;
    setup.labels = charts::PaneLabels::kTableWhole;
    // The scale, labels and reach are the same as in PaintFunc14; that painter additionally asks
    // for a range.
    setup.reach = charts::BarReach::kPastFirstBar;
    PaintInductionPane(
        panel, INDUCTION_PANE_FRAME(funcRanges_[13]), bars_, setup, numLabel_,
        [this](charts::IndicatorPane& pane) {
            // A bias that is not a number stays out of the line as out of the range.
            pane.AddLine(InductionCellLine(
                charts::PaneStyle::kLine, colors_[kPaneColourBias], bars_, [](const InductionBar& bar) {
                    // Infinities are turned into a NaN as well, so one marker stands for a missing
                    // point, the same one PaintFunc5 uses for a column that is not drawn.
                    return std::isfinite(bar.bias5) ? static_cast<double>(bar.bias5) : std::nan("");
                }));
        });
}

void AnalyseDrexoInductionUI::PaintFunc14(VisualComponent* panel, int32_t paneTop, float paneHeight) {
    // The flag only tells whether there is something to show; the scale comes from the chart's own
    // prices. The strict comparison turns away an empty price range and one that is not a number.
    if (!InductionPaneDrawable(!bars_.empty(), paneHeight, funcRangeSeen_[14]) || !(priceMax_ > priceMin_))
        return;
    InductionPaneSetup setup;
    setup.scale = charts::PaneScale::kHalves;
    setup.labels = charts::PaneLabels::kTableWhole;
    setup.reach = charts::BarReach::kPastFirstBar;
    setup.needsRange = true;
    // Taking the daily chart's price bounds puts a close at the same relative height here as in
    // the chart above: with prices from 110 to 100, a close of 105 is halfway down in both.
    const FloatRange priceRange{priceMax_, priceMin_};
    PaintInductionPane(panel, INDUCTION_PANE_FRAME(priceRange), bars_, setup, numLabel_,
                       [this](charts::IndicatorPane& pane) {
                           charts::AddBreakoutSteps(
                               pane,
                               [this](int64_t index) {
                                   return static_cast<double>(bars_[static_cast<size_t>(index)].close);
                               },
                               [this](int64_t index) { return bars_[static_cast<size_t>(index)].breakout; });
                       });
}

#undef INDUCTION_PANE_FRAME

// ---------------------------------------------------------------------------------------------------------
// Function 4: the zero-centred area line

void AnalyseDrexoInductionUI::PaintFunc4(VisualComponent* panel, int32_t paneTop, int32_t paneHeight) {
    // The curve is built by hand in two vertex lists, one for the line and one for the fill,
    // because both change colour where the value crosses zero. The shared pane supplies only the
    // grid.
    if (!InductionPaneDrawable(!bars_.empty(), static_cast<float>(paneHeight), funcRangeSeen_[4]))
        return;
    const FloatRange range = funcRanges_[4];
    const charts::PaneFrame frame =
        BandFrame(*panel, paneTop, static_cast<float>(paneHeight), range.max, range.min);
    // The grid as every zero-style pane draws it: the shared pane without lines.
    {
        // A bar count of zero leaves the pane nothing to plot, so it paints just the grid and its
        // labels. It is painted first and the curve goes on top.
        charts::IndicatorPane grid(charts::PaneLook::kPanel, frame, 0);
        grid.SetScale(charts::PaneScale::kSigned, charts::PaneLabels::kOneDecimal);
        grid.SetValueLabel(numLabel_);
        grid.Paint(panel);
    }
    // A flat range still shows the grid but gets no curve, since the height of each point is
    // divided by the range below.
    if (!(range.max > range.min))
        return;
    const float left = frame.left, top = frame.top, height = frame.height;
    // Zero is taken to lie at half the pane's height, which is true only while funcRanges_[4]
    // reaches equally far up and down. With 5 to -5 it does; a range of 8 to -2 would put the
    // colour change and the fill's base away from the real zero.
    const float middle = static_cast<float>(paneHeight / 2);
    std::vector<ChartColoredVertex> segments;
    std::vector<ChartColoredVertex> fill;
    auto vertex = [](float x, float y, const palette::Colour& c, uint8_t alpha) {
        return ChartColoredVertex{x, y, c.r, c.g, c.b, alpha};
    };
    const int32_t first = stack_.FirstBar();
    const float barWidth = stack_.BarWidth();
    // It starts at a full label width so that the first month start met can have its separator.
    // After one is drawn the count restarts: with a label 60 wide and bars 8 wide, the next needs
    // at least 8 bars.
    float separator = static_cast<float>(dateLabel_->width);
    bool started = false;
    float previousX = 0.0f, previousY = 0.0f;  // x from the panel's left, y from the pane's top
    const float separatorGrey[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};
    for (int32_t i = 0; i < stack_.VisibleCount(); ++i) {
        // The slot on screen and the bar in the array differ by the first visible bar. The loop
        // ends at the first slot without a bar, so a window reaching past the newest bar is cut
        // there.
        const int64_t index = int64_t{first} + i;
        if (index < 0 || index >= static_cast<int64_t>(bars_.size()))
            break;
        const InductionBar& bar = bars_[static_cast<size_t>(index)];
        const float x = (static_cast<float>(i) + 0.5f) * barWidth;
        const float v = bar.compareData;
        // The height is counted downwards from the pane's top: with a range of 5 to -5 over 100
        // pixels, a value of 2.5 lands at 25 and -5 at 100.
        const float y = (range.max - v) * height / (range.max - range.min);
        // A value that is not finite is passed over without touching the previous point, so the
        // line joins its neighbours directly.
        if (!std::isfinite(y))
            continue;
        // The first usable point only sets where the line begins; a segment needs two.
        if (!started) {
            started = true;
            previousX = x;
            previousY = y;
            continue;
        }
        separator += barWidth;
        if (!bar.axisLabel.empty() && separator >= static_cast<float>(dateLabel_->width)) {
            GLSetColor(separatorGrey);
            GLDrawLine(left + x, top, left + x, top + height, 1.0f);
            separator = 0.0f;
        }
        // Both distances are positive below the zero level and negative above it. A product below
        // zero means the line crossed; zero means that one end lies on the level, which needs no
        // split.
        const float d0 = previousY - middle, d1 = y - middle;
        const palette::Colour& rise = palette::kRise;
        const palette::Colour& fall = palette::kFall;
        const palette::Colour& side = v > 0.0f ? rise : fall;
        if (d0 * d1 >= 0.0f) {
            // A zero value takes the side the line comes from.
            const palette::Colour& colour = v > 0.0f             ? rise
                                            : v < 0.0f           ? fall
                                            : previousY > middle ? fall
                                            : previousY < middle ? rise
                                                                 : palette::kFlat;
            // Each segment brings both of its own ends and shares none with its neighbour, so a
            // colour can change at a bar without blending along the line.
            segments.push_back(vertex(left + previousX, top + previousY, colour, 255));
            segments.push_back(vertex(left + x, top + y, colour, 255));
        } else {
            // Split where the line crosses zero: each part in its own side's colour.
            const float cx = previousX + (x - previousX) * (middle - previousY) / (y - previousY);
            // The crossing is found by proportion: from (4, 30) to (12, 70) with the middle at 50
            // it is at 4 + 8 * 20 / 40 = 8. The divisor cannot be zero, as the ends lie strictly
            // on opposite sides. The part before it has the colour opposite to the new value's.
            const palette::Colour& before = v > 0.0f ? fall : rise;
            segments.push_back(vertex(left + previousX, top + previousY, before, 255));
            segments.push_back(vertex(left + cx, top + middle, before, 255));
            segments.push_back(vertex(left + cx, top + middle, side, 255));
            segments.push_back(vertex(left + x, top + y, side, 255));
            // Two vertices on the same spot let the strip change colour: the triangles using both
            // have no area, so neither colour runs into the other's side. Adding two also keeps
            // the strip in step with the pairs below.
            fill.push_back(vertex(left + cx, top + middle, before, 0));
            fill.push_back(vertex(left + cx, top + middle, side, 0));
        }
        // The fill fades from the line to nothing at the zero level.
        const float distance = v > 0.0f ? middle - y : y - middle;
        // The share is measured against the half the point lies in, as a whole-number middle makes
        // the halves unequal for an odd height: 101 gives 50 above and 51 below. A point at the
        // pane's edge gets 127, about half opaque, and one on the zero level gets 0. The clamp
        // keeps the result within a byte before the cast.
        const float half = v > 0.0f ? middle : height - middle;
        const double share = half > 0.0f ? 127.0 * distance / half : 0.0;
        const uint8_t alpha = static_cast<uint8_t>(std::clamp(charts::Whole(share), 0, 255));
        // Each bar adds the point on the line first and the one on the zero level second. Swapping
        // them, or adding just one, would twist the strip from there on.
        fill.push_back(vertex(left + x, top + y, side, alpha));
        fill.push_back(vertex(left + x, top + middle, side, 0));
        previousX = x;
        previousY = y;
    }
    // With fewer than two usable points both lists are empty and neither call is made. The line
    // goes first, the half-transparent fill after it.
    if (!segments.empty())
        GLDrawColoredLines(segments, 1.0f);
    if (!fill.empty())
        GLDrawColoredArray(fill.data(), static_cast<int32_t>(fill.size()), kPaneTriangleStrip);
}
