// The bond panels' sub-chart painters: each half of "VolumePanel" shows one indicator of the window of bars
// on the ranges the range step keeps, most through the shared indicator pane, the bond's candles and the
// one-sided peaks of the induction panel drawn here; and the legends of a bar parsed into their documents.
#include <algorithm>
#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VisualComponent.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/Saturate.h"
#include "foundation/StringPreset.h"
#include "screens/bonds/BondChartPane.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/ChartDraw.h"
#include "ui/TextIds.h"
#include "ui/charts/BarChartStack.h"
#include "ui/charts/IndicatorPane.h"

namespace {

// Palette entries (text id 7001 + entry) of the sub-charts' lines.
constexpr size_t kSubBondAverage5 = 0;
constexpr size_t kSubBondAverage10 = 1;
constexpr size_t kSubBondAverage20 = 2;
// From here on the entries belong to lines of the stock's own indicators; the three above are for
// the bond's averages. The numbers must follow the palette's order, as they index palette_
// directly.
constexpr size_t kSubK = 17;
constexpr size_t kSubD = 18;
constexpr size_t kSubDif = 19;
constexpr size_t kSubSignal = 20;
constexpr size_t kSubRsiShort = 22;
constexpr size_t kSubRsiLong = 23;
constexpr size_t kSubPlusDi = 24;
constexpr size_t kSubMinusDi = 25;
constexpr size_t kSubAdx = 26;
constexpr size_t kSubCorporate5 = 27;
constexpr size_t kSubBias = 31;

// The induction panel's one-sided figures.
constexpr charts::Rgba8 kSubPeakBytes{0x11, 0xA9, 0xD1, 0xFF};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Ranges and legends

void BondChartPanel::ComputeIndicatorRanges(const std::vector<const BondIndicatorBar*>& window) {
    // The painters read these ranges at every paint, so they have to be renewed together with the
    // window they were computed from.
    subRanges_ = ComputeBondSubChartRanges(window);
}

// Writes the quote line and parses the legend of every indicator that has a document for one bar.
// Parsing happens here, when the bar changes, so that PaintSubCharts merely swaps finished
// documents in.
void BondChartPanel::BuildLegends(const BondIndicatorBar& bar, const BondIndicatorBar* previous) {
    if (!ControlsComplete())
        return;
    // The source has to be set before Reformat, which works on the text the viewer holds.
    quoteViewer_->source = {"<b>", BondQuoteLine(bar, previous), "</b>"};
    quoteViewer_->Reformat(false, 0);
    quoteViewer_->Show();

    // The legend of the net figure takes its name from the caption of its button; it stays empty
    // if no button leads to that sub-chart.
    std::string netCaption;
    for (size_t k = 0; k < funcButtons_.size(); ++k)
        if (SubChartOf(static_cast<int32_t>(k)) == BondSubChart::kCorporateNet && funcButtons_[k])
            netCaption = funcButtons_[k]->caption;
    // One hidden viewer parses every legend into its own document.
    HTMLDocument* remembered = legendViewer_->GetDocument();
    // The position in legendDocs_ is the indicator number, the same one SubChartOf and drawHalf
    // use.
    for (size_t k = 0; k < legendDocs_.size(); ++k) {
        if (!legendDocs_[k])
            continue;
        // The document must be bound before source and Reformat, so that the parsed result lands
        // in it and not in the one of the previous turn.
        legendViewer_->SetDocument(legendDocs_[k].get(), true);
        legendViewer_->source = {
            "<b>", BondLegendText(SubChartOf(static_cast<int32_t>(k)), bar, previous, netCaption), "</b>"};
        legendViewer_->Reformat(false, 0);
    }
    // Gives the viewer its former document back, since the loop left it on the last legend.
    legendViewer_->SetDocument(remembered, true);
}

// ---------------------------------------------------------------------------------------------------------
// Painters

void BondChartPanel::PaintIndicator(int32_t indicator, VisualComponent* panel, int32_t yOffset,
                                    int32_t height) {
    // Paints one indicator into a strip of the panel, starting yOffset below its top. A first
    // switch picks the value range, a second the series and their style; a new sub-chart needs a
    // case in both unless it returns early as the peaks do.
    const BondSubChart chart = SubChartOf(indicator);
    // The height can be 0 or negative when half the panel is no taller than the legend, as with a
    // half of 15 and a legend of 20.
    if (!panel || bars_.empty() || chart == BondSubChart::kNone || height <= 0)
        return;
    // The bond's candles have a frame, scale and marks of their own, so they leave before the
    // shared pane is set up.
    if (chart == BondSubChart::kBondCandles) {
        PaintBondCandles(panel, yOffset, height);
        return;
    }
    // The induction panel labels its axes right of the painted panel.
    if (PriceLabelsBeside())
        numLabel_->left = panel->left + panel->width;

    const BondSubChartRanges& r = subRanges_;
    // The frame is in screen coordinates and takes its window from stack_, the same source the
    // chart pane uses, which keeps the bars of both under each other.
    charts::PaneFrame frame;
    frame.left = static_cast<float>(panel->left);
    frame.top = static_cast<float>(panel->top + yOffset);
    frame.width = static_cast<float>(panel->width);
    frame.height = static_cast<float>(height);
    frame.firstBar = stack_.FirstBar();
    frame.visibleCount = stack_.VisibleCount();
    frame.barWidth = stack_.BarWidth();
    frame.chartWidth = ChartWidth();
    // Sets the values at the top and bottom edge of the strip. It writes into frame, so it must be
    // called before the pane is built from it.
    auto range = [&](double top, double bottom) {
        frame.valueTop = top;
        frame.valueBottom = bottom;
    };
    using charts::BarReach;
    using charts::PaneLabels;
    using charts::PaneLine;
    using charts::PaneScale;
    using charts::PaneStyle;
    using S = BondSubChart;
    // The analysis panel leaves out the slots outside the chart, its oscillators excepted; the induction
    // panel paints every slot of the window.
    const bool skips = SkipsOutside();
    // Used by the volume and figure columns; the other series choose their own reach or leave the
    // pane's default.
    const BarReach tested = skips ? BarReach::kOverChart : BarReach::kWindow;
    // Set by the figure cases below, which differ just in range and cell. For these, exactly one
    // of the two cell pointers is filled, and the series picks whichever it is.
    const BondFigureRange* figures = nullptr;
    int32_t IndicatorBar::*figureCell = nullptr;
    // A second pointer type is needed because these cells belong to the derived bar, and a pointer
    // to a member of the base cannot name them.
    int32_t BondIndicatorBar::*ownCell = nullptr;
    switch (chart) {
        case S::kVolume:
        case S::kBondVolume:
            // Volumes grow from a base of 0, so the bottom is fixed and only the peak comes from
            // the window.
            range(chart == S::kVolume ? r.volumeMax : r.bondVolumeMax, 0.0);
            break;
        case S::kCorporate1:
            figures = &r.corporate1, figureCell = &IndicatorBar::screenCount1;
            break;
        case S::kCorporate2:
            figures = &r.corporate2, figureCell = &IndicatorBar::screenCount2;
            break;
        case S::kCorporate3:
            figures = &r.corporate3, figureCell = &IndicatorBar::screenCount3;
            break;
        case S::kCorporate4:
            figures = &r.corporate4, figureCell = &IndicatorBar::screenCount4;
            break;
        case S::kIndicatorFigure:
            figures = &r.indicatorFigure, ownCell = &BondIndicatorBar::indicatorFigure;
            break;
        case S::kCorporateNet:
            figures = &r.corporateNet, ownCell = &BondIndicatorBar::corporateNet;
            break;
        case S::kCorporate6:
            // The peaks have their own grid and no shared pane, so the case ends the method. The
            // range is the stored one, the cell is passed as a pointer to member.
            PaintPeaks(panel, yOffset, height, r.corporatePeak6, &IndicatorBar::screenCount6);
            return;
        case S::kCorporate7:
            PaintPeaks(panel, yOffset, height, r.corporatePeak7, &IndicatorBar::screenCount7);
            return;
        case S::kKd:
            range(r.overbought, r.oversold);
            break;
        case S::kMacd:
            // The range is mirrored around 0, which puts the zero line at half height: a largest
            // value of 2.5 gives 2.5 to -2.5.
            range(r.macdMax, -static_cast<double>(r.macdMax));
            break;
        case S::kRsi:
            range(r.rsiMax, r.rsiMin);
            break;
        case S::kDmi:
            range(r.dmiMax, r.dmiMin);
            break;
        case S::kBias:
            range(r.biasMax, -static_cast<double>(r.biasMax));
            break;
        case S::kBreakout:
            // Uses the price scale of the chart above, since the boxes are drawn between closing
            // prices. It therefore depends on the price scale being computed as well as the
            // sub-chart ranges.
            range(priceScale_.max, priceScale_.min);
            break;
        default:
            return;
    }
    // A null here means the case has already set its range itself.
    if (figures)
        range(figures->max, figures->min);

    // The pane takes the frame with its range settled, and the number of bars in the whole series,
    // not in the window; the callbacks below get series indices accordingly.
    charts::IndicatorPane pane(charts::PaneLook::kPanel, frame, static_cast<int64_t>(bars_.size()));
    pane.SetValueLabel(numLabel_);
    // Returns a reference into bars_ without checking the index. The callbacks keep using it until
    // Paint returns, so bars_ must not change in between.
    auto cellOf = [this](int64_t index) -> const BondIndicatorBar& {
        return bars_[static_cast<size_t>(index)];
    };
    // Wraps a cell reader into a line of the pane. Both functions are captured by copy, because
    // the stored callback outlives this call.
    auto line = [&](PaneStyle style, size_t colour, auto cell) {
        pane.AddLine({style, palette_[colour],
                      [cellOf, cell](int64_t index) { return static_cast<double>(cell(cellOf(index))); }});
    };
    // The bias and breakout series start at the series' second bar.
    auto fromSecondBar = [&] {
        // Both ways leave out the first bar, which has no bar before it. The reach also limits the
        // slots to the chart, which the panel that paints every slot must not do.
        if (skips)
            pane.SetReach(BarReach::kPastFirstBar);
        else
            pane.SetSkipped([](int64_t index) { return index == 0; });
    };
    switch (chart) {
        case S::kVolume:
        case S::kBondVolume: {
            pane.SetScale(PaneScale::kUnsigned, PaneLabels::kWhole);
            pane.SetReach(tested);
            // Both volume charts share this case; the flag selects the bond's or the stock's
            // volume and, for the colour, the close that goes with it.
            const bool bond = chart == S::kBondVolume;
            PaneLine volume{PaneStyle::kColumns, {}, [cellOf, bond](int64_t index) {
                                const BondIndicatorBar& bar = cellOf(index);
                                return static_cast<double>(bond ? bar.bondVolume : bar.volume);
                            }};
            // Red over the close before, green under it, white level and on the series' first bar.
            volume.tone = [cellOf, bond](int64_t index, int32_t) {
                if (index <= 0)
                    return 0.0;
                // The first bar was turned away above, so index - 1 is valid. The sign of the
                // difference decides the colour: 101.5 after 101 gives 0.5 and counts as a rise.
                const BondIndicatorBar& now = cellOf(index);
                const BondIndicatorBar& before = cellOf(index - 1);
                return bond ? static_cast<double>(now.bondClose) - before.bondClose
                            : static_cast<double>(now.close) - before.close;
            };
            pane.AddLine(std::move(volume));
            break;
        }
        case S::kCorporate1:
        case S::kCorporate2:
        case S::kCorporate3:
        case S::kCorporate4:
        case S::kIndicatorFigure:
        case S::kCorporateNet:
            pane.SetScale(PaneScale::kSigned, PaneLabels::kWhole);
            pane.SetReach(tested);
            // The two pointers are captured by value, as the reader is called later, from Paint.
            line(PaneStyle::kSignedBars, 0, [figureCell, ownCell](const BondIndicatorBar& bar) {
                return figureCell ? bar.*figureCell : bar.*ownCell;
            });
            // This chart has a second figure, laid as a line over the columns. It is drawn on the
            // same range, as a pane has one frame for all its lines.
            if (chart == S::kCorporate4)
                line(PaneStyle::kLine, kSubCorporate5,
                     [](const BondIndicatorBar& bar) { return bar.screenCount5; });
            break;
        case S::kKd:
            // The two lines run between the overbought and oversold values set above as the edges
            // of the strip.
            pane.SetScale(PaneScale::kBanded, PaneLabels::kDecimals);
            line(PaneStyle::kLine, kSubK, [](const BondIndicatorBar& bar) { return bar.k9; });
            line(PaneStyle::kLine, kSubD, [](const BondIndicatorBar& bar) { return bar.d9; });
            break;
        case S::kRsi:
            pane.SetScale(PaneScale::kBanded, PaneLabels::kDecimals);
            line(PaneStyle::kLine, kSubRsiShort, [](const BondIndicatorBar& bar) { return bar.rsi5; });
            line(PaneStyle::kLine, kSubRsiLong, [](const BondIndicatorBar& bar) { return bar.rsi10; });
            break;
        case S::kDmi:
            pane.SetScale(PaneScale::kBanded, PaneLabels::kDecimals);
            // A bar before the DMI exists adds no point; its neighbours join directly.
            pane.SetSkipped([cellOf](int64_t index) {
                // The negated comparisons treat a NaN like a missing value. One positive figure is
                // enough to keep the bar, so a day with a zero on a single line still counts.
                const BondIndicatorBar& bar = cellOf(index);
                return !(bar.plusDi14 > 0.0f) && !(bar.minusDi14 > 0.0f) && !(bar.adx14 > 0.0f);
            });
            line(PaneStyle::kLine, kSubPlusDi, [](const BondIndicatorBar& bar) { return bar.plusDi14; });
            line(PaneStyle::kLine, kSubMinusDi, [](const BondIndicatorBar& bar) { return bar.minusDi14; });
            line(PaneStyle::kLine, kSubAdx, [](const BondIndicatorBar& bar) { return bar.adx14; });
            break;
        case S::kMacd:
            pane.SetScale(PaneScale::kSigned, PaneLabels::kDecimals);
            line(PaneStyle::kSignedBars, 0, [](const BondIndicatorBar& bar) { return bar.osc; });
            line(PaneStyle::kLine, kSubSignal, [](const BondIndicatorBar& bar) { return bar.macd; });
            // The third line is rebuilt as the sum of the other two series, since osc is the
            // distance between the lines: 1.2 and 0.3 give 1.5.
            line(PaneStyle::kLine, kSubDif, [](const BondIndicatorBar& bar) { return bar.macd + bar.osc; });
            break;
        case S::kBias:
            pane.SetScale(PaneScale::kHalves, PaneLabels::kWhole);
            // Replaces the label text of the chosen scale by a whole number, converted through the
            // finite check first.
            pane.SetLabelFormat([](double value) {
                std::string text;
                return GetText(text, texts::kInteger, FiniteTruncToInt32(value));
            });
            fromSecondBar();
            line(PaneStyle::kLine, kSubBias, [](const BondIndicatorBar& bar) { return bar.bias5; });
            break;
        case S::kBreakout: {
            // Nothing at all without a price range.
            pane.SetNeedsRange(true);
            pane.SetScale(PaneScale::kHalves, PaneLabels::kTableWhole);
            fromSecondBar();
            // Each box reaches from the close of the day before to the close of the day: after 50
            // a close of 52 fills 50 to 52, and the next box starts at 52, which makes a
            // staircase.
            PaneLine step{PaneStyle::kBoxes, {}, [cellOf](int64_t index) {
                              return static_cast<double>(cellOf(index).close);
                          }};
            step.base = [cellOf](int64_t index) {
                // The first bar has no close to start from. Testing the index keeps cellOf from
                // reading before the series, and NaN stands for the missing base.
                return index > 0 ? static_cast<double>(cellOf(index - 1).close) : std::nan("");
            };
            step.tone = [cellOf](int64_t index, int32_t) {
                // The colour comes from the bar's breakout cell, not from the direction of the
                // box.
                return static_cast<double>(cellOf(index).breakout);
            };
            pane.AddLine(std::move(step));
            break;
        }
        default:
            return;
    }
    // The callbacks run in here, while the locals they refer to and bars_ are still in place.
    pane.Paint(panel);
}

void BondChartPanel::PaintPeaks(VisualComponent* panel, int32_t yOffset, int32_t height,
                                const BondFigureRange& range, int32_t IndicatorBar::*cell) {
    // The grid: the peak on top, 0 at the bottom and, with a peak, its half between.
    const float left = static_cast<float>(panel->left);
    // Draws columns standing on the strip's bottom, their height in proportion to the window's
    // peak, under a grid of two or three labelled lines.
    const float top = static_cast<float>(panel->top + yOffset);
    const float h = static_cast<float>(height);
    // Draws one grid line with its text centred on it. Only the label's top is set; its left edge
    // is whatever PaintIndicator or the layout gave it.
    auto level = [&](float y, const std::string& text) {
        const float grey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
        GLSetColor(grey);
        GLDrawLine(left, y, left + static_cast<float>(panel->width), y, 1.0f);
        numLabel_->caption = text;
        numLabel_->top = charts::Whole(y) - numLabel_->height / 2;
        numLabel_->Draw();
    };
    panel->canvas.SetClip(nullptr);
    level(top, std::to_string(range.max));
    level(top + h, std::to_string(range.min));
    // Without a peak there is nothing to scale by: the two outer lines stay, and the division by
    // range.max further down is never reached.
    if (range.max == 0)
        return;
    std::string middle;
    level(top + h * 0.5f, GetText(middle, texts::kCount, range.max / 2));
    // As in the other painters, slot i stands for bar first + i, and n must not reach past the end
    // of bars_.
    const int32_t first = FirstVisibleBar();
    const int32_t n = ShownSlots();
    const float barWidth = stack_.BarWidth();
    std::vector<ChartColoredVertex> peaks;
    for (int32_t i = 0; i < n; ++i) {
        // Read into a double so that the product with the height cannot overflow the int the cell
        // is stored in.
        const double v = bars_[static_cast<size_t>(first + i)].*cell;
        // A figure of 50 against a peak of 200 on a strip 120 high gives a column of 30 pixels,
        // starting 90 below the top. With a positive peak, zero and negative figures add no
        // column.
        const int32_t a = FiniteTruncToInt32(v * h / range.max);
        if (a <= 0)
            continue;
        const float x = left + (static_cast<float>(i) + 0.5f) * barWidth;
        const float boxTop = top + static_cast<float>(FiniteTruncToInt32(h - static_cast<float>(a)));
        charts::AddRect(peaks, x - 0.375f * barWidth, boxTop, x + 0.375f * barWidth,
                        boxTop + static_cast<float>(a), kSubPeakBytes);
    }
    if (!peaks.empty())
        GLDrawColoredTriangles(peaks);
}

// Draws the bond's own candles with three averages and the boxed extremes, on the bond's range
// instead of the stock's. Days without a bond price leave a gap, while the slots remain those of
// the stock's bars.
void BondChartPanel::PaintBondCandles(VisualComponent* panel, int32_t yOffset, int32_t height) {
    const BondSubChartRanges& r = subRanges_;
    panel->canvas.SetClip(nullptr);
    // The grid; its labels only over bond prices (a window without them has no range to label).
    {
        charts::PaneFrame frame;
        frame.left = static_cast<float>(panel->left);
        frame.top = static_cast<float>(panel->top + yOffset);
        frame.width = static_cast<float>(panel->width);
        frame.height = static_cast<float>(height);
        frame.valueTop = r.bondMax;
        frame.valueBottom = r.bondMin;
        // A pane with a series length of 0 and no lines is used for its grid alone, which is why
        // the window fields of the frame are left unset.
        charts::IndicatorPane grid(charts::PaneLook::kPanel, frame, 0);
        grid.SetScale(charts::PaneScale::kHalves, charts::PaneLabels::kWhole);
        // Passing no label draws the lines without texts.
        grid.SetValueLabel(r.bondRanged ? numLabel_ : nullptr);
        grid.Paint(panel);
    }
    // Without a range the span below would mean nothing, and both the candles and the averages
    // divide by it.
    if (!r.bondRanged)
        return;
    const float left = static_cast<float>(panel->left);
    const float top = static_cast<float>(panel->top + yOffset);
    const float h = static_cast<float>(height);
    const float span = r.bondMax - r.bondMin;
    const float w = stack_.BarWidth();
    // Bond price to screen height with the highest value on top: on a range of 110 to 100 over 200
    // pixels, a price of 105 lies 100 below the top.
    auto y = [&](float v) { return top + (r.bondMax - v) * h / span; };
    const int32_t first = FirstVisibleBar();
    const int32_t n = ShownSlots();
    const float chartWidth = ChartWidth();
    std::vector<ChartColoredVertex> candles;
    std::vector<ChartPoint> averages[3];
    const int32_t halfMark = markLabel_->width / 2;
    // A bar reaching half a pixel past the chart's right edge is still drawn.
    charts::ForEachShownBar(bars_.size(), first, n, w, chartWidth + 0.5f, [&](int32_t i, size_t index) {
        const BondIndicatorBar& bar = bars_[index];
        const float x = left + (static_cast<float>(i) + 0.5f) * w;
        const bool finite = std::isfinite(bar.bondOpen) && std::isfinite(bar.bondHigh) &&
                            std::isfinite(bar.bondLow) && std::isfinite(bar.bondClose);
        // A close of 0 marks a day without a bond price. All four prices must be finite, because a
        // single NaN would spoil the corners of the rectangles.
        if (finite && bar.bondClose > 0.0f) {
            const charts::Rgba8 colour = bar.bondClose > bar.bondOpen   ? charts::kRise
                                         : bar.bondClose < bar.bondOpen ? charts::kFall
                                                                        : charts::kUnchanged;
            const float bodyTop = y(std::max(bar.bondOpen, bar.bondClose));
            // Equal open and close would give a body of no height, so it is drawn one pixel thick.
            float body = std::fabs(y(bar.bondOpen) - y(bar.bondClose));
            if (body == 0.0f)
                body = 1.0f;
            charts::AddRect(candles, x - 0.375f * w, bodyTop, x + 0.375f * w, bodyTop + body, colour);
            charts::AddRect(candles, x - 0.5f, y(bar.bondHigh), x + 0.5f, y(bar.bondLow), colour);
        }
        // The averages are tested apart from the candle, so a day without a bond price can still
        // carry the line on. A missing one adds no point, and the strip joins its neighbours
        // directly.
        const float cells[3] = {bar.bondAverage5, bar.bondAverage10, bar.bondAverage20};
        for (size_t k = 0; k < 3; ++k)
            if (cells[k] > 0.0f && std::isfinite(cells[k]))
                averages[k].push_back({x, y(cells[k])});
        // The window's highest high boxed in red over it, else its lowest low in green under it.
        const bool highest = i == r.bondHighestBar && bar.bondHigh > 0.0f;
        // When one slot holds both extremes, the high takes the box and the low goes unmarked. The
        // price tests keep an empty bar from being boxed at 0.
        const bool lowest = !highest && i == r.bondLowestBar && bar.bondLow > 0.0f;
        if (!highest && !lowest)
            return;
        const float value = highest ? bar.bondHigh : bar.bondLow;
        GetText(markLabel_->caption, texts::kOneDecimal, static_cast<double>(value));
        const int32_t markLeft = charts::Whole(x - static_cast<float>(halfMark));
        // The label's height is taken off for the high so that its box ends at the price; the
        // low's box begins there.
        const int32_t markTop =
            highest ? charts::Whole(y(value)) - markLabel_->height : charts::Whole(y(value));
        kit::DrawPlaced(markLabel_, markLeft, markTop);
        panel->canvas.color = highest ? VCColor(1.0f, 0.0f, 0.0f, 1.0f) : VCColor(0.0f, 1.0f, 0.0f, 1.0f);
        // Back to coordinates of the panel, which its canvas expects, from the screen position the
        // label was placed at.
        panel->canvas.MoveTo(markLeft - panel->left, markTop - panel->top);
        panel->canvas.DrawRect(markLabel_->width, markLabel_->height);
    });
    if (!candles.empty())
        GLDrawColoredTriangles(candles);
    // Same order as the cells collected above: 5, 10 and 20 bars.
    const size_t colours[3] = {kSubBondAverage5, kSubBondAverage10, kSubBondAverage20};
    for (size_t k = 0; k < 3; ++k) {
        if (averages[k].empty())
            continue;
        GLSetColor(palette_[colours[k]]);
        GLDrawLineStrip(averages[k], 1.0f);
    }
}
