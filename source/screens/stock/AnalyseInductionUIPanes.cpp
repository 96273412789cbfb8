// The stock induction panel's drawing: the price chart with its candles, averages, Marrowin marks, extremes,
// mark-price lines and crosshair; the indicator area's two panes with their legends; and the thirteen pane
// painters, each the shared indicator pane fed one indicator's cells.
#include "screens/stock/AnalyseInductionUI.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VisualComponent.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/ChartDraw.h"
#include "ui/ScreenKit.h"
#include "ui/charts/CandlePane.h"
#include "ui/charts/ChartKit.h"
#include "ui/charts/IndicatorPane.h"

namespace {

using InductionBar = AnalyseInductionUI::InductionBar;

constexpr int32_t kInductPanePriceText = 9;
constexpr float kInductPaneGridGrey[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};
constexpr float kInductPanePolylineColour[4] = {1.0f, 221 / 255.0f, 0.0f, 1.0f};
constexpr float kInductPaneHighestOutline[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kInductPaneLowestOutline[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr ColorValue kInductPaneMa8Colour{1.0f, 99 / 255.0f, 179 / 255.0f, 1.0f};
constexpr ColorValue kInductPaneMa22Colour{158 / 255.0f, 200 / 255.0f, 1.0f, 1.0f};
constexpr ColorValue kInductPaneAtrColour{232 / 255.0f, 245 / 255.0f, 137 / 255.0f, 1.0f};
// Entries of the chart colours.
constexpr size_t kInductPaneK = 17, kInductPaneD = 18, kInductPaneDif = 19, kInductPaneSignal = 20;
constexpr size_t kInductPaneRsi5 = 22, kInductPaneRsi10 = 23;
constexpr size_t kInductPanePlusDi = 24, kInductPaneMinusDi = 25, kInductPaneAdx = 26;
constexpr size_t kInductPaneCorp23 = 27, kInductPaneCrosshair = 28, kInductPaneBias = 31;
// The chart's switches (5 to 7 the day averages', kInductionAverages).
constexpr int32_t kInductPaneAverages = 0, kInductPaneMarks = 1, kInductPanePolyline = 2;
constexpr int32_t kInductPaneMarkHigh = 3, kInductPaneMarkLow = 4;

// A pane line through one cell of the bars.
charts::PaneLine InductPaneCells(charts::PaneStyle style, const ColorValue& colour,
                                 const std::vector<InductionBar>& bars,
                                 std::function<double(const InductionBar&)> cell) {
    return {style, colour, [&bars, cell = std::move(cell)](int64_t index) {
                return cell(bars[static_cast<size_t>(index)]);
            }};
}

}  // namespace

// The shared pane's setup for one painter; the range is the pane's (top, bottom).
struct AnalyseInductionUI::PaneSetup {
    double top = 0.0;
    double bottom = 0.0;
    // A range that took no value from the window (the DMI's start values) draws nothing, labels included.
    bool seen = true;
    charts::PaneScale scale = charts::PaneScale::kBanded;
    charts::PaneLabels labels = charts::PaneLabels::kDecimals;
    charts::BarReach reach = charts::BarReach::kWindow;
    bool wholeFigures = false;
    bool needsRange = false;
    std::function<bool(int64_t index)> skipped;
    std::vector<charts::PaneLine> lines;
    std::function<void(charts::IndicatorPane& pane)> feed;  // lines the shared pane builds itself
    std::function<std::string(double value)> labelFormat;   // null: the scale's own label form
};

namespace {

using PaneSetup = AnalyseInductionUI::PaneSetup;

// Histogram panes of whole figures (panes 6 to 9 and 13): the bars that touch the chart, the zero line found
// in whole numbers.
PaneSetup InductPaneFigures(AnalyseInductionUI::IntRange range, const std::vector<InductionBar>& bars,
                            int32_t InductionBar::*cell) {
    PaneSetup setup;
    setup.top = range.top;
    setup.bottom = range.bottom;
    setup.scale = charts::PaneScale::kSigned;
    setup.labels = charts::PaneLabels::kWhole;
    setup.reach = charts::BarReach::kOverChart;
    setup.wholeFigures = true;
    setup.lines.push_back(InductPaneCells(charts::PaneStyle::kSignedBars, {}, bars,
                                          [cell](const InductionBar& bar) { return bar.*cell; }));
    return setup;
}

// Two or three lines on a banded scale (panes 3, 4 and 5).
PaneSetup InductPaneBanded(AnalyseInductionUI::FloatRange range, bool seen) {
    PaneSetup setup;
    setup.top = range.top;
    setup.bottom = range.bottom;
    setup.seen = seen;
    return setup;
}

// The white half-step scale of panes 10 to 12, which never draw the series' first bar.
PaneSetup InductPaneHalves(double top, double bottom, charts::PaneLabels labels) {
    PaneSetup setup;
    setup.top = top;
    setup.bottom = bottom;
    setup.scale = charts::PaneScale::kHalves;
    setup.labels = labels;
    setup.reach = charts::BarReach::kPastFirstBar;
    return setup;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The shared pane

void AnalyseInductionUI::PaintSharedPane(VisualComponent* panel, int32_t top, float height,
                                         const PaneSetup& setup) {
    if (!panel || bars_.empty() || !setup.seen || !ControlsComplete())
        return;
    const charts::PaneFrame frame = BandFrame(*panel, top, height, setup.top, setup.bottom);
    charts::IndicatorPane pane(charts::PaneLook::kPanel, frame, static_cast<int64_t>(bars_.size()));
    pane.SetScale(setup.scale, setup.labels);
    pane.SetReach(setup.reach);
    pane.SetWholeFigures(setup.wholeFigures);
    pane.SetNeedsRange(setup.needsRange);
    pane.SetValueLabel(numLabel_);
    if (setup.labelFormat)
        pane.SetLabelFormat(setup.labelFormat);
    pane.SetMonthStarts(
        [this](int64_t index) { return !bars_[static_cast<size_t>(index)].axisLabel.empty(); });
    if (setup.skipped)
        pane.SetSkipped(setup.skipped);
    for (const charts::PaneLine& line : setup.lines)
        pane.AddLine(line);
    if (setup.feed)
        setup.feed(pane);
    pane.Paint(panel);
}

// ---------------------------------------------------------------------------------------------------------
// The thirteen panes

void AnalyseInductionUI::PaintPane1(VisualComponent* panel, int32_t top, float height) {
    PaneSetup setup;
    setup.top = volumeTop_;
    setup.scale = charts::PaneScale::kUnsigned;
    setup.labels = charts::PaneLabels::kWhole;
    setup.reach = charts::BarReach::kOverChart;
    charts::PaneLine volume = InductPaneCells(charts::PaneStyle::kColumns, {}, bars_,
                                              [](const InductionBar& bar) { return bar.volume; });
    // Red above the close before, green below it, white level and on the series' first bar.
    volume.tone = [this](int64_t index, int32_t) {
        return index > 0 ? static_cast<double>(bars_[static_cast<size_t>(index)].close) -
                               bars_[static_cast<size_t>(index - 1)].close
                         : 0.0;
    };
    setup.lines.push_back(std::move(volume));
    PaintSharedPane(panel, top, height, setup);
}

void AnalyseInductionUI::PaintPane2(VisualComponent* panel, int32_t top, float height) {
    PaneSetup setup;
    setup.top = macdRange_.top;
    setup.bottom = macdRange_.bottom;
    setup.seen = macdSeen_;
    setup.scale = charts::PaneScale::kSigned;
    setup.lines.push_back(InductPaneCells(charts::PaneStyle::kSignedBars, {}, bars_,
                                          [](const InductionBar& bar) { return bar.osc; }));
    setup.lines.push_back(InductPaneCells(charts::PaneStyle::kLine, chartColors_[kInductPaneSignal], bars_,
                                          [](const InductionBar& bar) { return bar.macd; }));
    setup.lines.push_back(
        InductPaneCells(charts::PaneStyle::kLine, chartColors_[kInductPaneDif], bars_,
                        [](const InductionBar& bar) { return static_cast<double>(bar.macd) + bar.osc; }));
    PaintSharedPane(panel, top, height, setup);
}

void AnalyseInductionUI::PaintPane3(VisualComponent* panel, int32_t top, float height) {
    PaneSetup setup = InductPaneBanded(kdRange_, kdSeen_);
    setup.lines.push_back(InductPaneCells(charts::PaneStyle::kLine, chartColors_[kInductPaneK], bars_,
                                          [](const InductionBar& bar) { return bar.k9; }));
    setup.lines.push_back(InductPaneCells(charts::PaneStyle::kLine, chartColors_[kInductPaneD], bars_,
                                          [](const InductionBar& bar) { return bar.d9; }));
    PaintSharedPane(panel, top, height, setup);
}

void AnalyseInductionUI::PaintPane4(VisualComponent* panel, int32_t top, float height) {
    PaneSetup setup = InductPaneBanded(rsiRange_, rsiSeen_);
    setup.lines.push_back(InductPaneCells(charts::PaneStyle::kLine, chartColors_[kInductPaneRsi5], bars_,
                                          [](const InductionBar& bar) { return bar.rsi5; }));
    setup.lines.push_back(InductPaneCells(charts::PaneStyle::kLine, chartColors_[kInductPaneRsi10], bars_,
                                          [](const InductionBar& bar) { return bar.rsi10; }));
    PaintSharedPane(panel, top, height, setup);
}

void AnalyseInductionUI::PaintPane5(VisualComponent* panel, int32_t top, float height) {
    PaneSetup setup = InductPaneBanded(dmiRange_, dmiSeen_);
    // A day before the DMI exists adds no point and no date line: the lines join its neighbours.
    setup.skipped = [this](int64_t index) {
        const InductionBar& bar = bars_[static_cast<size_t>(index)];
        return !(bar.plusDi14 > 0.0f) && !(bar.minusDi14 > 0.0f) && !(bar.adx14 > 0.0f);
    };
    const std::pair<size_t, float IndicatorBar::*> lines[] = {{kInductPanePlusDi, &IndicatorBar::plusDi14},
                                                              {kInductPaneMinusDi, &IndicatorBar::minusDi14},
                                                              {kInductPaneAdx, &IndicatorBar::adx14}};
    for (const auto& [colour, cell] : lines)
        setup.lines.push_back(InductPaneCells(charts::PaneStyle::kLine, chartColors_[colour], bars_,
                                              [cell = cell](const InductionBar& bar) { return bar.*cell; }));
    PaintSharedPane(panel, top, height, setup);
}

// Panes 6 and 13 (and 11 below) are drawn in their band like the others, where the first design put their
// grid on the whole panel: no function calls them, and a grid outside the band would cross its neighbour.
void AnalyseInductionUI::PaintPane6(VisualComponent* panel, int32_t top, float height) {
    PaintSharedPane(panel, top, height, InductPaneFigures(corpRange35_, bars_, &InductionBar::corpCol35));
}

void AnalyseInductionUI::PaintPane7(VisualComponent* panel, int32_t top, float height) {
    PaneSetup setup = InductPaneFigures(corpRange5_, bars_, &InductionBar::corpCol5);
    setup.labelFormat = figureLabels_;
    PaintSharedPane(panel, top, height, setup);
}

void AnalyseInductionUI::PaintPane8(VisualComponent* panel, int32_t top, float height) {
    PaneSetup setup = InductPaneFigures(corpRange12_, bars_, &InductionBar::corpCol12);
    setup.labelFormat = figureLabels_;
    PaintSharedPane(panel, top, height, setup);
}

void AnalyseInductionUI::PaintPane9(VisualComponent* panel, int32_t top, float height) {
    PaneSetup setup = InductPaneFigures(corpRange19_, bars_, &InductionBar::corpCol19);
    setup.labelFormat = figureLabels_;
    if (corp23Line_)
        setup.lines.push_back(InductPaneCells(charts::PaneStyle::kLine, chartColors_[kInductPaneCorp23],
                                              bars_, [](const InductionBar& bar) { return bar.corpCol23; }));
    PaintSharedPane(panel, top, height, setup);
}

void AnalyseInductionUI::PaintPane10(VisualComponent* panel, int32_t top, float height) {
    PaneSetup setup = InductPaneHalves(biasRange_.top, biasRange_.bottom, charts::PaneLabels::kTableWhole);
    setup.lines.push_back(InductPaneCells(charts::PaneStyle::kLine, chartColors_[kInductPaneBias], bars_,
                                          [](const InductionBar& bar) { return bar.bias5; }));
    PaintSharedPane(panel, top, height, setup);
}

void AnalyseInductionUI::PaintPane11(VisualComponent* panel, int32_t top, float height) {
    PaneSetup setup = InductPaneHalves(atrRange_.top, atrRange_.bottom, charts::PaneLabels::kTableDecimal);
    setup.lines.push_back(InductPaneCells(charts::PaneStyle::kLine, kInductPaneAtrColour, bars_,
                                          [](const InductionBar& bar) { return bar.atr14; }));
    PaintSharedPane(panel, top, height, setup);
}

void AnalyseInductionUI::PaintPane12(VisualComponent* panel, int32_t top, float height) {
    PaneSetup setup = InductPaneHalves(priceTop_, priceBottom_, charts::PaneLabels::kTableWhole);
    setup.needsRange = true;  // a flat price range draws nothing at all
    // Each day's step from the close before it in its breakout state's colour, and where the state turns
    // past the close two days back, also the step it turned from.
    setup.feed = [this](charts::IndicatorPane& pane) {
        charts::AddBreakoutSteps(
            pane,
            [this](int64_t index) { return static_cast<double>(bars_[static_cast<size_t>(index)].close); },
            [this](int64_t index) { return bars_[static_cast<size_t>(index)].breakout; });
    };
    PaintSharedPane(panel, top, height, setup);
}

void AnalyseInductionUI::PaintPane13(VisualComponent* panel, int32_t top, float height) {
    PaintSharedPane(panel, top, height,
                    InductPaneFigures(indicatorRange6_, bars_, &InductionBar::indicatorCol6));
}

// ---------------------------------------------------------------------------------------------------------
// The indicator area

void AnalyseInductionUI::PaintFunction(int32_t function, VisualComponent* panel, int32_t top, float height) {
    switch (function) {
        case 0:
            PaintPane1(panel, top, height);
            break;
        case 1:
            PaintPane3(panel, top, height);
            break;
        case 2:
            PaintPane2(panel, top, height);
            break;
        case 3:
            PaintPane4(panel, top, height);
            break;
        case 4:
            PaintPane7(panel, top, height);
            break;
        case 5:
            PaintPane8(panel, top, height);
            break;
        case 6:
            PaintPane9(panel, top, height);
            break;
        case 7:
            PaintPane10(panel, top, height);
            break;
        case 8:
            PaintPane12(panel, top, height);
            break;
        default:
            break;  // the legend line alone
    }
}

void AnalyseInductionUI::PaintIndicatorPanel(VisualComponent* sender, const VCEventArgs&) {
    if (!PaneShowsBars(sender, !bars_.empty()))
        return;
    VCHTMLViewer* viewer = subDescriptionViewers_[1];
    const float half = static_cast<float>(sender->height) * 0.5f;
    const int32_t legend = viewer->height;
    const float height = half - static_cast<float>(legend) - static_cast<float>(numLabel_->height / 2);
    auto document = [this](int32_t function) {
        return function >= 0 && function < kFunctionCount ? legends_[static_cast<size_t>(function)].get()
                                                          : nullptr;
    };
    // Function k's pane; the volume (function 0) only ever in the upper band.
    auto paint = [&](int32_t function, int32_t top) { PaintFunction(function, sender, top, height); };
    HTMLDocument* shown = viewer->GetDocument();
    const int32_t savedLeft = viewer->left, savedTop = viewer->top;
    // The upper legend sits right of the function's button.
    viewer->left += funcSelectButton_->width;
    viewer->top = sender->top;
    viewer->SetDocument(document(upperFunction_), true);
    viewer->Draw();
    viewer->left = savedLeft;
    paint(upperFunction_, legend);

    viewer->top = sender->top + static_cast<int32_t>(half);
    viewer->SetDocument(document(lowerFunction_), true);
    viewer->Draw();
    if (lowerFunction_ >= 1)
        paint(lowerFunction_, static_cast<int32_t>(half + static_cast<float>(legend)));
    viewer->top = savedTop;
    viewer->SetDocument(shown, true);
}

// ---------------------------------------------------------------------------------------------------------
// The price chart

int32_t AnalyseInductionUI::PriceGridOffset(const PriceChartLook& look, size_t j, size_t lines,
                                            int32_t labelY, float range, float areaHeight,
                                            int32_t chartHeight) {
    if (look.labelsAtTheirHeights)
        return InductionGridOffset(labelY, areaHeight, chartHeight);
    if (lines < 2 || !(range > 0.0f))
        return 0;
    return charts::Whole(static_cast<double>(j) * (range / static_cast<float>(lines - 1)) * areaHeight /
                         range);
}

int32_t AnalyseInductionUI::ExtremeLabelTop(const PriceChartLook& look, bool highest, float priceY,
                                            int32_t markerHeight, int32_t labelHeight) {
    const int32_t gap = look.extremesOffMarkers ? markerHeight : 0;
    return highest ? charts::Whole(priceY) - gap - labelHeight : charts::Whole(priceY) + gap;
}

float AnalyseInductionUI::MarkLineOffset(const PriceChartLook& look, float barWidth, int32_t markerHeight) {
    if (look.markLineBarShare > 0.0f)
        return look.markLineBarShare * barWidth * 0.5f;
    return static_cast<float>(markerHeight) * 0.5f;
}

std::array<int32_t, 2> AnalyseInductionUI::TrianglePlace(int32_t slot, float barWidth, int32_t triangleWidth,
                                                         int32_t triangleHeight, int32_t panelHeight) {
    return {charts::Whole((static_cast<double>(slot) + 0.5) * barWidth - triangleWidth / 2),
            panelHeight - triangleHeight};
}

void AnalyseInductionUI::PaintPriceChart(VisualComponent* sender, const VCEventArgs&) {
    if (!PaneShowsBars(sender, !bars_.empty()))
        return;
    VCHTMLViewer* summary = subDescriptionViewers_[0];
    summary->height = summary->contentHeight;
    summary->Draw();
    sender->canvas.SetClip(nullptr);

    // The price area under the summary line, half a value label lower so the top label fits.
    const int32_t above = summary->height + numLabel_->height / 2;
    const float left = static_cast<float>(sender->left);
    const float areaTop = static_cast<float>(sender->top + above);
    const float areaHeight = static_cast<float>(sender->height - above);
    const float range = priceTop_ - priceBottom_;
    const int32_t panelBottom = sender->top + sender->height;
    const float barWidth = stack_.BarWidth();
    // No height or no price range leaves nothing to place a price on.
    if (!(areaHeight > 0.0f) || !(range > 0.0f))
        return;
    auto p = [&](float value) {
        return static_cast<float>(areaTop + (static_cast<double>(priceTop_) - value) * areaHeight / range);
    };

    // The price grid, its label moved down the lines.
    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    const size_t lines = priceLabels_.size();
    for (size_t j = 0; j < lines && lines > 1; ++j) {
        const int32_t offset =
            PriceGridOffset(chartLook_, j, lines, priceLabels_[j].y, range, areaHeight, chartPanel_->height);
        DrawGridLevel(*sender, areaTop + static_cast<float>(offset), kInductPaneGridGrey,
                      priceLabels_[j].text);
    }

    const charts::PaneFrame frame = PaneFrameAt(*sender, areaTop, areaHeight, priceTop_, priceBottom_);
    charts::CandlePane pane = DayCandles(frame, bars_);
    // The averages switched on, in their drawing order (the 8- and 22-day ones first, under one switch); a
    // bar before its average adds no point.
    const std::pair<ColorValue, float InductionBar::*> ownAverages[] = {
        {kInductPaneMa8Colour, &InductionBar::ma8}, {kInductPaneMa22Colour, &InductionBar::ma22}};
    for (const auto& [colour, cell] : ownAverages)
        if (IsSwitchOn(kInductPaneAverages))
            pane.AddOverlay(charts::CandleOverlay::Line(colour, [this, cell = cell](int64_t index) {
                return bars_[static_cast<size_t>(index)].*cell;
            }));
    AddAverageLines(pane, bars_, chartColors_);

    float sinceDate = static_cast<float>(dateLabel_->width);
    // The bars 5, 10 and 20 back from the newest are marked under the chart in their average's colour.
    const int64_t barCount = static_cast<int64_t>(bars_.size());
    charts::CandleHooks hooks;
    hooks.afterBar = [&](int64_t index, int32_t slot) {
        const InductionBar& bar = bars_[static_cast<size_t>(index)];
        const float x = left + frame.SlotCentre(slot);
        for (const InductionAverage& triangle : kInductionAverages) {
            if (!chartLook_.averageTriangles || !IsSwitchOn(triangle.box) ||
                index != barCount - triangle.period || !(bar.*(triangle.cell) > 0.0f))
                continue;
            const ColorValue& colour = chartColors_[triangle.colour];
            sender->canvas.color = VCColor(colour.red, colour.green, colour.blue, colour.alpha);
            const std::array<int32_t, 2> place =
                TrianglePlace(slot, barWidth, trianglePanel_->width, trianglePanel_->height, sender->height);
            sender->canvas.MoveTo(place[0], place[1]);
            charts::DrawAverageMark(left + static_cast<float>(place[0]),
                                    static_cast<float>(sender->top + place[1]), *trianglePanel_, colour);
        }
        // The Marrowin marks of the day: H above the wick, L below it; another letter marks nothing.
        if (IsSwitchOn(kInductPaneMarks) && !bar.markLetters.empty()) {
            const int32_t size = charts::Whole(5.0 * barWidth * 0.25);
            highLowButton_->width = size;
            highLowButton_->height = size;
            const int32_t markLeft = charts::Whole(x) - size / 2;
            for (const char letter : bar.markLetters) {
                if (letter != 'H' && letter != 'L')
                    continue;
                const bool high = letter == 'H';
                highLowButton_->down = !high;
                kit::DrawPlaced(highLowButton_, markLeft,
                                high ? charts::Whole(p(bar.high)) - size : charts::Whole(p(bar.low)));
            }
        }
        // The window's highest high and lowest low, labelled and framed; one bar holding both shows the high.
        const bool highest = slot == highestIndex_;
        if (highest || slot == lowestIndex_) {
            std::string text;
            const float value = highest ? bar.high : bar.low;
            markLabel_->caption = GetText(text, kInductPanePriceText, static_cast<double>(value));
            const int32_t labelLeft = charts::Whole(x) - markLabel_->width / 2;
            const int32_t labelTop =
                ExtremeLabelTop(chartLook_, highest, p(value), highLowButton_->height, markLabel_->height);
            kit::DrawPlaced(markLabel_, labelLeft, labelTop);
            GLSetColor(highest ? kInductPaneHighestOutline : kInductPaneLowestOutline);
            GLDrawRectOutline(static_cast<float>(labelLeft), static_cast<float>(labelTop),
                              static_cast<float>(markLabel_->width), static_cast<float>(markLabel_->height),
                              1.0f);
        }
        // Month and year starts, at least a date label's width apart.
        charts::DrawDateAxisMark(sinceDate, barWidth, bar.axisLabel, x, areaTop,
                                 static_cast<float>(panelBottom), panelBottom, kInductPaneGridGrey,
                                 dateLabel_);
    };
    hooks.over = [&] {
        // The nearest Marrowin prices, dashed, while the window's range holds them.
        for (const auto& [box, level] :
             {std::pair{kInductPaneMarkHigh, markHigh_}, std::pair{kInductPaneMarkLow, markLow_}})
            DrawSwitchedLevel(*sender, box, level, p(level), priceBottom_, priceTop_, supportPanel_,
                              supportLabel_);
        // The marks joined, each half a marker off its price on its side; a mark of another letter has no
        // price and no point. Cut at the panel.
        if (!IsSwitchOn(kInductPanePolyline) || marks_.empty())
            return;
        const std::vector<ChartPoint> points =
            HighLowMarkPoints(marks_, left, static_cast<float>(stack_.FirstBar()), barWidth,
                              MarkLineOffset(chartLook_, barWidth, highLowButton_->height), true, p);
        DrawMarkLine(*sender, points, kInductPanePolylineColour);
    };
    pane.SetHooks(std::move(hooks));

    // The crosshair on its bar, down through the indicator area, when its slot is on the chart.
    const int32_t crossSlot = stack_.CursorSlot();
    const int64_t crossIndex = stack_.BarAt(crossSlot);
    const float crossCentre = frame.SlotCentre(crossSlot);
    const bool crossShown = stack_.CursorOn() && crossIndex >= 0 &&
                            crossIndex < static_cast<int64_t>(bars_.size()) &&
                            stack_.SlotOnPane(crossSlot, frame.chartWidth, 0.5f);
    const float crossClose = crossShown ? bars_[static_cast<size_t>(crossIndex)].close : 0.0f;
    if (crossShown)
        pane.SetCrossHair(crossSlot, static_cast<float>(volumePanel_->top + volumePanel_->height), crossClose,
                          chartColors_[kInductPaneCrosshair]);
    pane.Paint();
    if (!crossShown)
        return;

    // The crosshair's date under the chart, kept inside it, and its price right of it.
    DrawAxisStamps(*sender, left + crossCentre, p(crossClose));
}
