// The K-line detail page's painters: the main chart, the net-flow strip and the guide.
#include "screens/views/ViewDetailUI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/charts/CandlePane.h"
#include "ui/charts/ChartKit.h"

namespace {

// Shared by the chart's price grid and by the month and year lines of both the chart and the
// net-flow strip.
constexpr float kGridGrey[4] = {0.298f, 0.298f, 0.298f, 1.0f};
constexpr float kStripGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
// Points at the palette's own rise and fall colours, so the flow columns follow a palette change
// with no edit here.
constexpr const float* kDetailRed = palette::kRise.rgba;
constexpr const float* kDetailGreen = palette::kFall.rgba;
// The same pink as the "#ff8080" SAR figure in BuildLegends; the two are separate constants and
// have to be changed together.
constexpr float kSarPink[4] = {1.0f, 0.502f, 0.502f, 1.0f};

// Series colour entries of the overlays.
constexpr int32_t kBandColour = 12;
// Index into seriesColours_, like the plain numbers passed to average() and line() in PaintChart.
// An index has to stay below kSeriesColourCount.
constexpr int32_t kKeltnerColour = 13;
constexpr int32_t kCrossHairColour = 28;

using charts::Rgba8;
// Half-transparent, so candles show through the volume bars; a hovered level is drawn with alpha
// 255 instead.
constexpr Rgba8 kLevelBlue{138, 164, 234, 128};

// Equal prices, and a comparison with a value that is not a number, both end in the unchanged
// colour.
Rgba8 CandleColour(float open, float close) {
    return close > open ? charts::kRise : close < open ? charts::kFall : charts::kUnchanged;
}

// The page's background shade, for captions on light tags.
constexpr VCColor kDarkText{0.063f, 0.078f, 0.094f, 1.0f};

// A tag colour light enough that the layout's light caption would not read on it.
bool IsLight(const ColorValue& c) {
    // Weighs the channels by perceived brightness and ignores alpha. Yellow (1, 1, 0) gives 0.886
    // and counts as light; pure green gives 0.587 and does not.
    return 0.299f * c.red + 0.587f * c.green + 0.114f * c.blue > 0.6f;
}

// The guide puts all its candles in one vertex list, so a bar with one bad price is left out whole
// rather than adding vertices without a position.
bool DetailFinite(const IndicatorBar& bar) {
    return std::isfinite(bar.open) && std::isfinite(bar.close) && std::isfinite(bar.high) && std::isfinite(bar.low);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The main chart

void ViewDetailUI::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    // Paints in layers: grid and labels first, then the candle pane, which calls the hooks below
    // for everything tied to its walk over the bars, and last the cross-hair's boxes. The controls
    // used further down are not checked again one by one, so this test has to stay first.
    if (!ControlsComplete() || !sender || sender != chartPanel_)
        return;
    chartPanel_->canvas.SetClip(nullptr);
    // The GL calls and the stamped controls take page coordinates, so L and T are added to every
    // offset within the chart; the canvas calls further down take offsets from the panel itself.
    const float L = static_cast<float>(chartPanel_->left);
    const float T = static_cast<float>(chartPanel_->top);
    const float W = static_cast<float>(chartPanel_->width);
    const float H = static_cast<float>(chartPanel_->height);

    // The price grid: one label stamped at every line, at its own left, then put back.
    {
        const int32_t labelLeft = numLabel_->left;
        const int32_t labelTop = numLabel_->top;
        // Half a label is taken off so that each caption is centred on its line: with the panel at
        // 100, a label 20 high and a line at offset 50, the line lies at 150 and the label starts
        // at 140.
        const int32_t gridTop = chartPanel_->top - numLabel_->height / 2;
        numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
        for (const DetailAxisLabel& label : priceLabels_) {
            numLabel_->caption = label.text;
            GLSetColor(kGridGrey);
            GLDrawLine(L, T + static_cast<float>(label.y), L + W, T + static_cast<float>(label.y), 1.0f);
            charts::DrawAtClipped(numLabel_, labelLeft, gridTop + label.y);
        }
        // The next paint reads this position as the layout's, and PaintNetFlow stamps its own
        // captions at numLabel_->left, so a moved label would carry over into both.
        numLabel_->left = labelLeft;
        numLabel_->top = labelTop;
    }

    // Tested only after the grid, so price labels already computed are drawn even when no candle
    // can be.
    const float range = priceTop_ - priceBottom_;
    // Without a range no price has a place; the scales always give one for a series, so this is a page
    // that has not scaled yet.
    if (bars_.empty() || !(range > 0.0f) || !std::isfinite(range) || !(stack_.BarWidth() > 0.0f))
        return;
    // Offset from the chart's top, without T. With a top of 110, a bottom of 100 and a height of
    // 200, the price 107.5 lies at 50. A price outside the range gives an offset outside the
    // panel; nothing is clamped here.
    auto y = [&](float value) { return (priceTop_ - value) * H / range; };
    const int32_t first = FirstVisibleBar();
    const int32_t count = static_cast<int32_t>(bars_.size());
    // Bar i of the window, or null when it is outside the series or the chart.
    auto barAt = [&](int32_t i, float slack) -> const IndicatorBar* {
        // Added in 64 bits so that a large scroll position plus a slot cannot overflow. The slot
        // itself may be negative: MoveCrossHair sets -1 when the bar it picked is scrolled out on
        // the left, and the null returned then keeps the cross-hair from being drawn.
        const int64_t index = static_cast<int64_t>(first) + i;
        if (i < 0 || index < 0 || index >= count)
            return nullptr;
        // The slot's centre. With bars 10 wide, slot 3 is centred on 35 and covers 30 to 40; a
        // slot is refused only when it lies wholly outside the chart, widened on the right by the
        // slack.
        const float x = (static_cast<float>(i) + 0.5f) * stack_.BarWidth();
        if (x + stack_.BarWidth() / 2.0f < 0.0f || x - stack_.BarWidth() / 2.0f > W + slack)
            return nullptr;
        return &bars_[static_cast<size_t>(index)];
    };

    charts::PaneFrame frame;
    frame.left = L;
    frame.top = T;
    frame.width = W;
    frame.height = H;
    frame.firstBar = first;
    frame.visibleCount = stack_.VisibleCount();
    frame.barWidth = stack_.BarWidth();
    frame.chartWidth = W;
    // The same range as in y() above, so what the hooks place by y() lines up with the candles the
    // pane draws.
    frame.valueTop = priceTop_;
    frame.valueBottom = priceBottom_;
    // The pane reads bars through this callback by series index, not by slot, so bars_ must not
    // change until Paint has returned.
    charts::CandlePane pane(charts::CandleLook::kPage, frame, count, [this](int64_t index) {
        const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
        return charts::Ohlc{bar.open, bar.high, bar.low, bar.close};
    });
    // Turns a field of IndicatorBar into a reader by series index, so one helper serves every
    // overlay.
    auto cell = [this](float IndicatorBar::*member) {
        return [this, member](int64_t index) { return bars_[static_cast<size_t>(index)].*member; };
    };
    auto line = [&](float IndicatorBar::*member, int32_t colour, CheckBox box) {
        if (IsOverlayOn(box))
            pane.AddOverlay(
                charts::CandleOverlay::Line(seriesColours_[static_cast<size_t>(colour)], cell(member)));
    };
    // The bar that leaves an average when the next one arrives: a marker of the marker panel's size on the
    // chart's bottom edge, in the line's colour.
    auto average = [&](float IndicatorBar::*member, int32_t colour, int32_t length, CheckBox box) {
        if (!IsOverlayOn(box))
            return;
        charts::CandleOverlay overlay =
            charts::CandleOverlay::Line(seriesColours_[static_cast<size_t>(colour)], cell(member));
        // colour and length are parameters of average(), which has returned by the time the pane
        // runs this, so they must be captured by value. The variables taken by reference belong to
        // PaintChart and live until Paint is done.
        overlay.taken = [&, colour, length, count](int64_t index, int32_t slot) {
            // The oldest of the last `length` bars: with 100 bars and a length of 20, the average
            // covers 80 to 99 and the marker stands at 80. A series shorter than the average gives
            // a negative index and so no marker.
            if (index != count - length)
                return;
            const float x = frame.SlotCentre(slot);
            const ColorValue& c = seriesColours_[static_cast<size_t>(colour)];
            chartPanel_->canvas.color = VCColor(c.red, c.green, c.blue, c.alpha);
            const float mw = static_cast<float>(trianglePanel_->width);
            const float mh = static_cast<float>(trianglePanel_->height);
            const Rgba8 b = charts::BytesOf(c, 255);
            // Halved as a whole number, so an odd width leans right: a marker 9 wide reaches from
            // 4 left of the centre to 5 right of it. The tip points up and the base lies on the
            // chart's bottom edge.
            const float half = static_cast<float>(trianglePanel_->width / 2);
            GLDrawColoredTriangles({{L + x, T + H - mh, b.r, b.g, b.b, b.a},
                                    {L + x - half + mw, T + H, b.r, b.g, b.b, b.a},
                                    {L + x - half, T + H, b.r, b.g, b.b, b.a}});
        };
        pane.AddOverlay(std::move(overlay));
    };
    // One fill serves all three bands: a change to colour entry 12 also changes the Keltner band's
    // fill, while its lines keep entry 13.
    const Rgba8 bandFill = charts::BytesOf(seriesColours_[kBandColour], 32);
    auto band = [&](float IndicatorBar::*upper, float IndicatorBar::*lower, float IndicatorBar::*gate, int32_t colour,
                    CheckBox box) {
        if (IsOverlayOn(box))
            pane.AddOverlay(charts::CandleOverlay::Band(seriesColours_[static_cast<size_t>(colour)], bandFill,
                                                        cell(upper), cell(lower), cell(gate)));
    };
    // The length has to equal the period of the average in the first argument, since it alone
    // decides where the marker stands.
    average(&IndicatorBar::sma5, 0, 5, kShortCheck);
    average(&IndicatorBar::sma10, 1, 10, kShortCheck);
    average(&IndicatorBar::sma20, 2, 20, kShortCheck);
    average(&IndicatorBar::sma60, 3, 60, kLongCheck);
    average(&IndicatorBar::sma120, 4, 120, kLongCheck);
    average(&IndicatorBar::sma240, 5, 240, kLongCheck);
    line(&IndicatorBar::ema5, 6, kShortEmaCheck);
    line(&IndicatorBar::ema10, 7, kShortEmaCheck);
    line(&IndicatorBar::ema20, 8, kShortEmaCheck);
    line(&IndicatorBar::ema60, 9, kLongEmaCheck);
    line(&IndicatorBar::ema120, 10, kLongEmaCheck);
    line(&IndicatorBar::ema240, 11, kLongEmaCheck);
    line(&IndicatorBar::ema23, 29, kEmaCheck);
    band(&IndicatorBar::bollUpper1, &IndicatorBar::bollLower1, &IndicatorBar::bollUpper1, kBandColour, kBoll1Check);
    // Gated by the first band's upper value, so both Bollinger bands depend on the same field.
    band(&IndicatorBar::bollUpper2, &IndicatorBar::bollLower2, &IndicatorBar::bollUpper1, kBandColour, kBoll2Check);
    band(&IndicatorBar::keltnerUpper, &IndicatorBar::keltnerLower, &IndicatorBar::keltnerMid, kKeltnerColour,
         kKeltnerCheck);
    line(&IndicatorBar::screenFigure1, 30, kMainforceCheck);
    line(&IndicatorBar::averageCost1, 14, kForeignCheck);
    line(&IndicatorBar::averageCost2, 15, kCreditCheck);
    line(&IndicatorBar::averageCost3, 16, kFinancingCheck);
    const bool sarOn = IsOverlayOn(kSarCheck);
    const bool calendarOn = IsOverlayOn(kCalendarCheck);
    // Filled bar by bar in beforeBar and drawn in one call in afterWalk, which gives the dots
    // their place in the layer order.
    std::vector<ChartPoint> sarPoints;

    // Flips after each bar that carries events, even if none of them could be drawn. It starts
    // afresh with every paint, so a bar's tags can change sides as the window scrolls.
    bool tagAbove = true;
    // The tag buttons' caption colour from the layout, put back after the pass (a light tag gets dark text).
    std::array<VCColor, 4> tagText{};
    for (size_t k = 0; k < tagText.size(); ++k)
        tagText[k] = dialogButtons_[k]->font.textColor;
    // Starts at a full label width so that the first labelled bar is marked however close it is to
    // the left edge.
    float sinceMark = static_cast<float>(dateLabel_->width);
    std::string tagName;
    charts::CandleHooks hooks;
    hooks.beforeBar = [&](int64_t index, int32_t slot) {
        const double sar = bars_[static_cast<size_t>(index)].sar;
        // A SAR of zero or below counts as not computed and gets no dot.
        if (!sarOn || !(sar > 0.0) || !std::isfinite(sar))
            return;
        const double sy = (static_cast<double>(priceTop_) - sar) * H / static_cast<double>(range);
        sarPoints.push_back({L + frame.SlotCentre(slot), T + static_cast<float>(sy)});
    };
    hooks.afterBar = [&](int64_t index, int32_t slot) {
        const IndicatorBar* bar = &bars_[static_cast<size_t>(index)];
        const float x = frame.SlotCentre(slot);
        if (calendarOn && !bar->values.empty()) {
            VCButton* base = dialogButtons_[0];
            // Button 0 sets the distance for the whole stack. If it is 20 high and the bar's high
            // lies at 100, the first tag covers 60 to 80, one button height clear of the candle;
            // below the low the gap is the same.
            const float edge = tagAbove ? y(bar->high) - 2.0f * static_cast<float>(base->height)
                                        : y(bar->low) + static_cast<float>(base->height);
            // Clamped before the cast, since converting a float beyond the integer range is
            // undefined.
            const int32_t baseY = std::isfinite(edge) ? static_cast<int32_t>(std::clamp(edge, -1e6f, 1e6f)) : 0;
            int32_t stacked = 0;
            for (int32_t type : bar->values) {
                int32_t number = 0;
                // An event no text or palette entry names is skipped and leaves no gap in the stack.
                if (!FindCalendarTag(type, tagName, number))
                    continue;
                VCButton* button = dialogButtons_[static_cast<size_t>(number)];
                // Tags pile up away from the candle, upwards above the high and downwards below
                // the low.
                const int32_t step = stacked * button->height;
                // The type is a valid index here because FindCalendarTag has already refused types
                // without a palette entry.
                const ColorValue& colour = palette_[static_cast<size_t>(type)];
                button->caption = tagName;
                button->color = VCColor(colour.red, colour.green, colour.blue, colour.alpha);
                // Set for every tag, light or not: one button can be stamped for several events,
                // and dark text from a light tag would otherwise stay on the next dark one.
                button->font.textColor = IsLight(colour) ? kDarkText : tagText[static_cast<size_t>(number)];
                charts::DrawAtClipped(button, chartPanel_->left + static_cast<int32_t>(x) - button->width / 2,
                           chartPanel_->top + baseY + (tagAbove ? -step : step));
                ++stacked;
            }
            tagAbove = !tagAbove;
        }
        // Month and year starts, each at least a date label's width after the last one marked.
        sinceMark += stack_.BarWidth();
        // With a label 60 wide and bars 8 wide, the next mark can come at the eighth bar after the
        // last (64). A label that comes too soon is dropped, not moved to a later bar.
        if (!bar->axisLabel.empty() && sinceMark >= static_cast<float>(dateLabel_->width)) {
            GLSetColor(kGridGrey);
            GLDrawLine(L + x, T, L + x, T + H, 1.0f);
            dateLabel_->caption = bar->axisLabel;
            // The date goes below the sub-chart, while its line crosses only the main chart.
            charts::DrawAtClipped(dateLabel_, chartPanel_->left + static_cast<int32_t>(x) - dateLabel_->width / 2,
                       volumePanel_->top + volumePanel_->height);
            sinceMark = 0.0f;
        }
    };
    // Volume at price over the candles, then the SAR dots, both under the overlays. A level outside the price
    // range or without volume has no place.
    hooks.afterWalk = [&] {
        // The next paint reads these colours as the layout's, so a dark caption left behind would
        // be taken for the original.
        for (size_t k = 0; k < tagText.size(); ++k)
            dialogButtons_[k]->font.textColor = tagText[k];
        if (maxLevelVolume_ > 0 && !priceLevels_.empty()) {
            std::vector<ChartColoredVertex> lines, rects;
            for (const PriceLevel& level : priceLevels_) {
                if (level.volume <= 0 || !(level.price >= priceBottom_ && level.price <= priceTop_))
                    continue;
                // The height of one price step in pixels. A tick of 5 is 0.05, so on a chart 400
                // high a range of 10 gives 2 pixels and a box, and a range of 20 gives 1 pixel and
                // a plain line.
                const float t = static_cast<float>(level.tick) * 0.01f * H / range;
                // The busiest level spans the whole chart width and the others their share of it:
                // 2500 against a maximum of 10000 reaches a quarter of the way.
                const float length =
                    static_cast<float>(level.volume) / static_cast<float>(maxLevelVolume_) * W;
                const float ly = T + y(level.price);
                Rgba8 c = kLevelBlue;
                if (level.hovered)
                    c.a = 255;
                if (t >= 1.3f) {
                    // The box stands on the level's price and fills 0.8 of the step upwards, which
                    // leaves a gap before the next level. HoverPriceLevel tests the full step, so
                    // the pointer still hits the level in that gap.
                    const float tagTop = ly - 0.8f * t;
                    charts::AddRect(rects, L, tagTop, L + length, tagTop + 0.8f * t, c);
                } else {
                    lines.push_back({L, ly, c.r, c.g, c.b, c.a});
                    lines.push_back({L + length, ly, c.r, c.g, c.b, c.a});
                }
            }
            if (!lines.empty())
                GLDrawColoredLines(lines, 1.0f);
            if (!rects.empty())
                GLDrawColoredTriangles(rects);
        }
        if (!sarPoints.empty()) {
            GLSetColor(kSarPink);
            GLDrawPoints(sarPoints, 3.0f);
        }
    };
    // The highest high and the lowest low, their labels kept inside the chart, over the overlays and under the
    // cross-hair.
    hooks.over = [&] {
        chartPanel_->canvas.SetClip(nullptr);
        const int32_t halfMark = markLabel_->width / 2;
        for (int32_t i = 0; i < stack_.VisibleCount(); ++i) {
            // Both indices are compared with the slot, so they count from the first visible bar
            // and not from the start of the series.
            if (i != highIndex_ && i != lowIndex_)
                continue;
            const IndicatorBar* bar = barAt(i, 0.0f);
            if (!bar)
                continue;
            // A bar that is both the highest and the lowest takes the high's label.
            const bool high = i == highIndex_;
            const float value = high ? bar->high : bar->low;
            const float vy = y(value);
            if (!std::isfinite(vy))
                continue;
            const int32_t x = static_cast<int32_t>((static_cast<float>(i) + 0.5f) * stack_.BarWidth());
            // With a label 60 wide on a chart 500 wide, a bar at 10 gives a centre of 30 and a bar
            // at 495 gives 470. On a chart narrower than the label the left edge wins.
            const int32_t m = std::max(halfMark, std::min(x, chartPanel_->width - halfMark));
            // The high's label ends at the high and the low's begins at the low, so neither covers
            // its own candle.
            const int32_t labelY =
                static_cast<int32_t>(std::clamp(vy, -1e6f, 1e6f)) - (high ? markLabel_->height : 0);
            // AppendTextFloat adds to the caption, so the previous mark's text has to go first.
            markLabel_->caption.clear();
            AppendTextFloat(markLabel_->caption, value);
            charts::DrawAtClipped(markLabel_, chartPanel_->left + m - halfMark, chartPanel_->top + labelY);
            chartPanel_->canvas.color =
                high ? VCColor(1.0f, 0.0f, 0.0f, 1.0f) : VCColor(0.0f, 1.0f, 0.0f, 1.0f);
            // The frame is drawn on the panel's canvas, so it takes the label's offset within the
            // chart, without the chart's left and top that the stamp above adds.
            chartPanel_->canvas.MoveTo(m - halfMark, labelY);
            chartPanel_->canvas.DrawRect(markLabel_->width, markLabel_->height);
        }
    };
    // The cross-hair through the chart and the sub-chart, with its date below and its close at the right.
    const IndicatorBar* cursorBar = stack_.CursorOn() ? barAt(stack_.CursorSlot(), 0.5f) : nullptr;
    // A close that is not finite has no height for the horizontal line, so the whole cross-hair is
    // left out, boxes included.
    const bool crossShown = cursorBar && std::isfinite(cursorBar->close);
    const int32_t volumeBottom = volumePanel_->top + volumePanel_->height;
    if (crossShown)
        pane.SetCrossHair(stack_.CursorSlot(), static_cast<float>(volumeBottom), cursorBar->close,
                          seriesColours_[kCrossHairColour]);
    // The hooks refer to locals of PaintChart, so they are only valid while it runs: they are
    // handed over before Paint, and the pane must not be kept beyond this function.
    pane.SetHooks(std::move(hooks));
    pane.Paint();
    if (!crossShown)
        return;
    // The height comes from the pane, so the price box sits level with the horizontal line it
    // labels.
    const float yc = pane.LevelOffset(cursorBar->close);
    // The date box follows the cross-hair but stops at the chart's sides: on a chart from 100 to
    // 600, a box 80 wide starts between 100 and 520.
    const int32_t boxLeft =
        std::max(chartPanel_->left, std::min(chartPanel_->left + cursorPointX_ - xPanel_->width / 2,
                                             chartPanel_->left + chartPanel_->width - xPanel_->width));
    const int32_t closeTop =
        chartPanel_->top + static_cast<int32_t>(std::clamp(yc, -1e6f, 1e6f)) - yPanel_->height / 2;
    charts::DrawAtClipped(xPanel_, boxLeft, volumeBottom);
    // The text is aligned to the bottom of its box, not centred in it.
    charts::DrawAtClipped(xLabel_, boxLeft, volumeBottom + xPanel_->height - xLabel_->height);
    charts::DrawAtClipped(yPanel_, chartPanel_->left + chartPanel_->width, closeTop);
    charts::DrawAtClipped(yLabel_, chartPanel_->left + chartPanel_->width, closeTop);
}

// ---------------------------------------------------------------------------------------------------------
// The net-flow strip

void ViewDetailUI::PaintNetFlow(VisualComponent* sender, const VCEventArgs&) {
    // Columns rise in red from a zero line for an inflow and hang in green for an outflow, one for
    // each visible bar, on the same slots as the candles above.
    if (!ControlsComplete() || !sender || sender != netFlowPanel_ || bars_.empty())
        return;
    netFlowPanel_->canvas.SetClip(nullptr);
    const ValueRange& flowRange = subRanges_[kRangeNetFlow];
    const float top = flowRange.top;
    const float bottom = flowRange.bottom;
    const float L = static_cast<float>(netFlowPanel_->left);
    const float T = static_cast<float>(netFlowPanel_->top);
    const float W = static_cast<float>(netFlowPanel_->width);
    const int32_t H = netFlowPanel_->height;

    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    auto gridLine = [&](int32_t lineY, const std::string& text) {
        GLSetColor(kStripGrey);
        GLDrawLine(L, T + static_cast<float>(lineY), L + W, T + static_cast<float>(lineY), 1.0f);
        numLabel_->caption = text;
        // The label's own left is used as its column, which is why PaintChart puts the label back
        // after its grid.
        charts::DrawAtClipped(numLabel_, numLabel_->left, netFlowPanel_->top + lineY - numLabel_->height / 2);
    };
    std::string text;
    // The captions of the two edges are drawn before the range is tested, so they show even when
    // no column can.
    gridLine(0, FormatTextArgs(text, "%.0f", top));
    gridLine(H, FormatTextArgs(text, "%.0f", bottom));
    // The scales give a symmetric range; anything else has no zero line to stand columns on.
    if (!(top > 0.0f) || !(bottom < 0.0f) || !std::isfinite(top - bottom) || !(stack_.BarWidth() > 0.0f))
        return;
    // The zero line's offset from the strip's top: a range of 50 to -50 on a strip 80 high gives
    // 40.
    const int32_t z = static_cast<int32_t>(top * static_cast<float>(H) / (top - bottom));
    gridLine(z, "0");

    const int32_t first = FirstVisibleBar();
    // Taken from the main chart and not from the strip, so both leave out the same slots.
    const float chartWidth = static_cast<float>(chartPanel_->width);
    // Three quarters of a slot, cut to whole pixels. With bars 10 wide the column is 7 wide and
    // starts 3 left of the centre: around 35 it covers 32 to 39.
    const float columnWidth = static_cast<float>(static_cast<int32_t>(0.75f * stack_.BarWidth()));
    // The space below zero as a positive height, because bottom is negative here.
    const float below = -bottom * static_cast<float>(H) / (top - bottom);
    float sinceMark = static_cast<float>(dateLabel_->width);
    for (int32_t i = 0; i < stack_.VisibleCount(); ++i) {
        const int64_t index = static_cast<int64_t>(first) + i;
        if (index < 0 || index >= static_cast<int64_t>(bars_.size()))
            break;
        const float x = (static_cast<float>(i) + 0.5f) * stack_.BarWidth();
        if (x + stack_.BarWidth() / 2.0f < 0.0f || x - stack_.BarWidth() / 2.0f > chartWidth + 0.5f)
            continue;
        const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
        const float flow = bar.screenFigure2;
        const float columnLeft =
            L +
            static_cast<float>(static_cast<int32_t>(x - static_cast<int32_t>(0.375f * stack_.BarWidth())));
        // A flow past the range (the scales cap it at 100) stops at the strip's edge.
        if (flow > 0.0f && std::isfinite(flow)) {
            // With z at 40 and a top of 50, a flow of 25 is 20 high; a flow of 120 would be 96 and
            // is cut to 40.
            const float height = std::min(static_cast<float>(z), std::floor(flow * static_cast<float>(z) / top));
            GLSetColor(kDetailRed);
            GLFillRect(columnLeft, T + static_cast<float>(z) - height, columnWidth, height);
        } else if (flow < 0.0f && std::isfinite(flow)) {
            // Flow and bottom are both negative, so the quotient is positive: -25 with 40 pixels
            // below zero and a bottom of -50 gives 20.
            const float height = std::min(static_cast<float>(H - z), std::floor(flow * below / bottom));
            GLSetColor(kDetailGreen);
            GLFillRect(columnLeft, T + static_cast<float>(z), columnWidth, height);
        }
        sinceMark += stack_.BarWidth();
        // The same spacing rule and label width as in PaintChart, so that the lines continue those
        // of the main chart; a change to one belongs in the other.
        if (!bar.axisLabel.empty() && sinceMark >= static_cast<float>(dateLabel_->width)) {
            GLSetColor(kGridGrey);
            GLDrawLine(L + x, T, L + x, T + static_cast<float>(H), 1.0f);
            sinceMark = 0.0f;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// The guide

void ViewDetailUI::PaintGuide(VisualComponent* sender, const VCEventArgs&) {
    // Draws the whole series at once across the guide's scroll bar, whatever part of it the main
    // chart's window shows.
    if (!ControlsComplete() || !sender || sender != guideScrollBar_ || bars_.empty())
        return;
    const float span = guideTop_ - guideBottom_;
    if (!(span > 0.0f) || !std::isfinite(span))
        return;  // the series builder always opens a flat series; a page without one draws nothing
    const float L = static_cast<float>(guideScrollBar_->left);
    const float T = static_cast<float>(guideScrollBar_->top);
    const float W = static_cast<float>(guideScrollBar_->width);
    const float H = static_cast<float>(guideScrollBar_->height);
    // Every bar gets an equal share of the width, which can be under a pixel: 1000 bars on 500
    // pixels get half a pixel each.
    const float d = W / static_cast<float>(bars_.size());
    // Unlike the helper in PaintChart, this one already includes the panel's top.
    auto y = [&](float value) { return T + (guideTop_ - value) * H / span; };
    std::vector<ChartColoredVertex> candles;
    // Two boxes for each bar, body and wick, each of two triangles with three corners.
    candles.reserve(bars_.size() * 12);
    for (size_t i = 0; i < bars_.size(); ++i) {
        const IndicatorBar& bar = bars_[i];
        // The skipped bar still uses up its slot, as the position comes from i, so the later bars
        // stay in place.
        if (!DetailFinite(bar))
            continue;
        const float cx = L + (static_cast<float>(i) + 0.5f) * d;
        const Rgba8 c = CandleColour(bar.open, bar.close);
        // Offsets grow downwards, so the smaller one is the higher price, whichever of open and
        // close that is.
        const float bodyTop = std::min(y(bar.open), y(bar.close));
        // A box from its corner and size: its right and bottom edges are the sums.
        const float left = cx - d / 2.0f, wickLeft = cx - 0.5f, wickTop = y(bar.high);
        // At least one pixel high, so a bar that closes where it opened still shows as a line.
        charts::AddRect(candles, left, bodyTop, left + d,
                        bodyTop + std::max(1.0f, std::fabs(y(bar.open) - y(bar.close))), c);
        // The wick stays one pixel wide even when a slot is narrower, so a long series remains
        // visible.
        charts::AddRect(candles, wickLeft, wickTop, wickLeft + 1.0f,
                        wickTop + std::max(1.0f, y(bar.low) - wickTop), c);
    }
    GLDrawColoredTriangles(candles);
}
