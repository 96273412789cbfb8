// The bond panels' painters: the stock's K-line with its averages, the bond's issue-event bands, the extreme
// marks and the cursor; the two sub-chart halves under their legend strip; the bond tabs.
#include "screens/bonds/BondChartPane.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "controls/VisualComponent.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/ChartDraw.h"
#include "ui/charts/BarChartStack.h"
#include "ui/charts/ChartKit.h"

namespace {

constexpr float kBondGridGrey[4] = {0.298f, 0.298f, 0.298f, 1.0f};
// These texts and the colours below follow the slot order of FindEventSlots: approval, receive,
// effective, inquiry period, listing. Reordering one means reordering all three.
constexpr int32_t kBondEventNameTexts[5] = {8213, 8214, 8215, 8216, 8217};
// The last byte is the alpha, 0x60 of 0xFF or about 38 percent, so that the grid and overlapping
// bands can show through.
constexpr charts::Rgba8 kBondEventColours[5] = {
    {0x10, 0xA9, 0xCF, 0x60}, {0x76, 0x77, 0xD8, 0x60}, {0xCA, 0x76, 0xD8, 0x60},
    {0xF6, 0xFF, 0x00, 0x60}, {0x61, 0xE9, 0xF0, 0x60},
};
constexpr charts::Rgba8 kBondRiseBytes{0xE1, 0x3B, 0x3B, 0xFF};
constexpr charts::Rgba8 kBondFallBytes{0x31, 0xA9, 0x31, 0xFF};
constexpr charts::Rgba8 kBondFlatBytes{0xFF, 0xFF, 0xFF, 0xFF};
// Palette entries by text id: 7003 the 20-bar line, 7006 the 240-bar line, 7029 the cursor.
constexpr size_t kBondMa20Colour = 2;
constexpr size_t kBondMa240Colour = 5;
// An entry is its text id less 7001, so 7029 is entry 28.
constexpr size_t kBondCursorColour = 28;

}  // namespace

// Paints the upper chart from back to front: grid, event bands, candles, averages, extreme marks,
// cursor. It only reads the window and the price scale, so ComputeRanges must have run for the
// current window.
void BondChartPanel::PaintChartPane(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    if (bars_.empty()) {
        PaintEmptyPane(sender);
        return;
    }
    const VisualComponent* volume = ShownVolumePanel();
    const float left = static_cast<float>(sender->left);
    const float top = static_cast<float>(sender->top);
    const float width = static_cast<float>(sender->width);
    const float height = static_cast<float>(sender->height);
    const float range = priceScale_.max - priceScale_.min;
    const int32_t first = FirstVisibleBar();
    const int32_t n = ShownSlots();
    const float w = stack_.BarWidth();
    // Written as negated comparisons so that a NaN range or bar width is turned away too, before
    // anything divides by the range.
    if (!(range > 0.0f) || n <= 0 || !(w > 0.0f) || first < 0)
        return;
    // Price to screen height, the maximum on top: with a scale of 120 to 100 on 300 pixels, a
    // price of 115 lies 75 below the top.
    auto y = [&](float v) { return top + (priceScale_.max - v) * height / range; };
    // Centre of a slot measured from the pane's left edge, not the screen's: slot 2 with bars 8
    // wide is at 20. Callers add left where they draw in screen coordinates.
    auto c = [&](int32_t i) { return (static_cast<float>(i) + 0.5f) * w; };
    const float volumeBottom = static_cast<float>(volume->top + volume->height);
    sender->canvas.SetClip(nullptr);

    // The price grid, each text centred on its line.
    if (PriceLabelsBeside())
        numLabel_->left = sender->left + sender->width;
    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    const int32_t labelTop = sender->top - numLabel_->height / 2;
    for (size_t k = 0; k < priceScale_.labels.size(); ++k) {
        // The range cancels out, leaving k fifths of the height, which matches the even steps the
        // labels were made with.
        const int32_t dy = charts::Whole(static_cast<double>(k) * (range / 5.0f) * height / range);
        GLSetColor(kBondGridGrey);
        GLDrawLine(left, top + static_cast<float>(dy), left + width, top + static_cast<float>(dy), 1.0f);
        numLabel_->caption = priceScale_.labels[k].text;
        kit::DrawPlaced(numLabel_, numLabel_->left, labelTop + dy);
    }

    std::vector<ChartColoredVertex> candles;
    std::vector<ChartPoint> ma20, ma240;
    // Starts at a full label width so that the first bar with an axis label gets its date at once.
    float since = static_cast<float>(dateLabel_->width);
    // A bar reaching half a pixel past the chart's right edge is still drawn; a panel that paints every slot
    // has no right edge.
    const float chartWidth = ChartWidth();
    const float candleRight = SkipsOutside() ? chartWidth + 0.5f : std::numeric_limits<float>::infinity();
    charts::ForEachShownBar(bars_.size(), first, n, w, candleRight, [&](int32_t i, size_t index) {
        const BondIndicatorBar& bar = bars_[index];
        const charts::Rgba8 colour = bar.close > bar.open   ? kBondRiseBytes
                                     : bar.close < bar.open ? kBondFallBytes
                                                            : kBondFlatBytes;
        const float x = left + c(i);
        // Screen heights grow downwards, so the body starts at the higher of open and close.
        const float bodyTop = bar.close > bar.open ? y(bar.close) : y(bar.open);
        float bodyHeight = std::fabs(y(bar.open) - y(bar.close));
        // A bar that closed at its open would have no body; one pixel keeps it visible as a dash.
        if (bodyHeight == 0.0f)
            bodyHeight = 1.0f;
        charts::AddRect(candles, x - 0.375f * w, bodyTop, x + 0.375f * w, bodyTop + bodyHeight, colour);
        charts::AddRect(candles, x - 0.5f, y(bar.high), x + 0.5f, y(bar.low), colour);
        // Bars without an average add no point, so each line starts where its average begins to
        // exist.
        if (bar.sma20 > 0.0f)
            ma20.push_back({x, y(bar.sma20)});
        if (bar.sma240 > 0.0f)
            ma240.push_back({x, y(bar.sma240)});
        // Thins out the dates so they do not overlap. With a label 60 wide and bars 8 wide, at
        // least 8 bars must pass after a drawn date, as 7 give only 56.
        since += w;
        if (!bar.axisLabel.empty() && since >= static_cast<float>(dateLabel_->width)) {
            dateLabel_->caption = bar.axisLabel;
            kit::DrawPlaced(dateLabel_, charts::Whole(x - static_cast<float>(dateLabel_->width / 2)),
                            volume->top + volume->height);
            since = 0.0f;
        }
    });

    // The issue events' bands down to the sub-charts' bottom; the sub-chart panel, drawn after this one,
    // draws its part of them again over its own background, with the events' names.
    PaintEventBands(left, top, volumeBottom, false);
    // The triangles were collected in the walk and are drawn after the bands, which would
    // otherwise tint the candles.
    GLDrawColoredTriangles(candles);
    if (!ma20.empty()) {
        GLSetColor(palette_[kBondMa20Colour]);
        GLDrawLineStrip(ma20, 1.0f);
    }
    if (!ma240.empty()) {
        GLSetColor(palette_[kBondMa240Colour]);
        GLDrawLineStrip(ma240, 1.0f);
    }
    sender->canvas.SetClip(nullptr);

    // The highest high and the lowest low of the window, boxed; one box when they share a slot.
    const float halfMark = static_cast<float>(markLabel_->width / 2);
    // The limit on the right is the pane's own width here, not candleRight, even on a panel that
    // paints every slot.
    charts::ForEachShownBar(bars_.size(), first, n, w, width, [&](int32_t i, size_t index) {
        const bool high = i == priceScale_.highestBar;
        if (!high && i != priceScale_.lowestBar)
            return;
        const BondIndicatorBar& bar = bars_[index];
        // Keeps the whole box inside the pane: with a box 40 wide on a pane of 400, a centre at 4
        // moves to 20 and one at 396 to 380. The inner max keeps the clamp's bounds in order when
        // the pane is narrower than the box.
        const float x = std::clamp(c(i), halfMark, std::max(halfMark, width - halfMark));
        const float value = high ? bar.high : bar.low;
        const float vy = (priceScale_.max - value) * height / range;
        // The box of the high stands on its price, the box of the low hangs from it, so neither
        // covers its candle's tip.
        const float boxTop = high ? vy - static_cast<float>(markLabel_->height) : vy;
        GetText(markLabel_->caption, 9, static_cast<double>(value));
        kit::DrawPlaced(markLabel_, charts::Whole(left + x - halfMark), charts::Whole(top + boxTop));
        sender->canvas.color = high ? VCColor(1.0f, 0.0f, 0.0f, 1.0f) : VCColor(0.0f, 1.0f, 0.0f, 1.0f);
        // The canvas counts from the pane's corner, while the label above was placed in screen
        // coordinates; hence no left or top here.
        sender->canvas.MoveTo(charts::Whole(x - halfMark), charts::Whole(boxTop));
        sender->canvas.DrawRect(markLabel_->width, markLabel_->height);
    });

    // The cursor's cross and its two read-outs.
    const int32_t cursorIndex = stack_.CursorSlot();
    // The slot is checked against the shown slots because it is added to first and used as an
    // index into bars_ below.
    if (!stack_.CursorOn() || cursorIndex < 0 || cursorIndex >= n)
        return;
    const float k = c(cursorIndex);
    // The cross is left out once the whole bar lies off the chart; a bar partly inside still gets
    // it, with the same half pixel the candles have.
    if (SkipsOutside() && (k + w / 2 < 0.0f || k - w / 2 > chartWidth + 0.5f))
        return;
    const BondIndicatorBar& bar = bars_[static_cast<size_t>(first + cursorIndex)];
    GLSetColor(palette_[kBondCursorColour]);
    GLDrawLine(left + k, top, left + k, volumeBottom, 1.0f);
    // The level line runs through the bar's close, whereas the read-out at the right edge follows
    // the pointer's own height.
    GLDrawLine(left, y(bar.close), left + width, y(bar.close), 1.0f);
    int32_t readLeft = cursorX_ - xPanel_->width / 2 + sender->left;
    // Kept within the chart at both edges.
    readLeft = std::min(readLeft, sender->left + sender->width - xPanel_->width);
    // The left edge is applied last and so wins when the read-out is wider than the chart.
    readLeft = std::max(readLeft, sender->left);
    const int32_t readTop = volume->top + volume->height;
    kit::DrawPlaced(xPanel_, readLeft, readTop);
    // The text is aligned to the bottom of its panel.
    kit::DrawPlaced(xLabel_, readLeft, readTop + xPanel_->height - xLabel_->height);
    const int32_t valueTop = sender->top + cursorY_ - yPanel_->height / 2;
    kit::DrawPlaced(yPanel_, sender->left + sender->width, valueTop);
    kit::DrawPlaced(yLabel_, sender->left + sender->width, valueTop);
}

// Draws the bands, then for each half its legend and its indicator, then the event names and the
// cursor. The chart pane and this one share the window, so both must use the same slots and bar
// width to line up.
void BondChartPanel::PaintSubCharts(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    if (bars_.empty()) {
        PaintEmptyPane(sender);
        return;
    }
    sender->canvas.SetClip(nullptr);
    // The panel's background has covered the bands the chart drew down to here: they go under the halves.
    const VisualComponent* chart = ShownChartPanel();
    // The horizontal origin is the chart's left edge, not this panel's, so that the bands continue
    // those above.
    const float bandLeft = static_cast<float>(chart->left);
    PaintEventBands(bandLeft, static_cast<float>(sender->top),
                    static_cast<float>(sender->top + sender->height), false);
    const float half = static_cast<float>(sender->height) * 0.5f;
    const int32_t legend = legendViewer_->height;
    // The single legend viewer is lent to both halves; its own document is put back once they are
    // drawn.
    HTMLDocument* remembered = legendViewer_->GetDocument();
    const int32_t count = static_cast<int32_t>(legendDocs_.size());
    // An indicator without a parsed document leaves the viewer's current one in place. The legend
    // is drawn even if the half itself is not to be painted.
    auto drawHalf = [&](int32_t indicator, int32_t legendTop, int32_t yOffset, bool paints) {
        legendViewer_->left = sender->left;
        legendViewer_->width = sender->width;
        legendViewer_->top = legendTop;
        if (indicator >= 0 && indicator < count && legendDocs_[static_cast<size_t>(indicator)])
            legendViewer_->SetDocument(legendDocs_[static_cast<size_t>(indicator)].get(), true);
        legendViewer_->Draw();
        if (paints)
            PaintIndicator(indicator, sender, yOffset, charts::Whole(half) - legend);
    };
    // On a panel 300 high with a legend of 20, the upper figure covers 20 to 150, and the lower
    // one 170 to 300 under its legend at 150.
    drawHalf(upperIndicator_, sender->top, legend, PaintsUpper(upperIndicator_));
    drawHalf(lowerIndicator_, charts::Whole(sender->top + half), charts::Whole(half + legend),
             PaintsLower(lowerIndicator_));
    legendViewer_->SetDocument(remembered, true);
    // The events' names over the halves.
    PaintEventBands(bandLeft, 0.0f, 0.0f, true);

    // The cursor's upright goes on through the sub-charts, as the chart drew it.
    const int32_t cursorIndex = stack_.CursorSlot();
    if (!stack_.CursorOn() || cursorIndex < 0 || cursorIndex >= ShownSlots() || !(stack_.BarWidth() > 0.0f))
        return;
    // The half pixel matches the tolerance the chart pane allows its cursor, so both parts of the
    // upright vanish together.
    if (SkipsOutside() && !stack_.SlotOnPane(cursorIndex, ChartWidth(), 0.5f))
        return;
    const float k = stack_.SlotCentre(cursorIndex);
    GLSetColor(palette_[kBondCursorColour]);
    const float x = static_cast<float>(chart->left) + k;
    GLDrawLine(x, static_cast<float>(sender->top), x, static_cast<float>(sender->top + sender->height), 1.0f);
}

// Draws either the bands or the names, so that a caller can put its figures between the two. With
// namesOnly, top and bottom are not used.
void BondChartPanel::PaintEventBands(float left, float top, float bottom, bool namesOnly) {
    bondterms::IssueEvents events;
    if (!IssueEventsOf(events))
        return;
    // ShownSlots must not exceed the bars from first on, because the dates below are read without
    // a check of the index.
    const int32_t first = FirstVisibleBar();
    const int32_t n = ShownSlots();
    const float w = stack_.BarWidth();
    if (n <= 0 || first < 0 || !(w > 0.0f))
        return;
    std::vector<std::string> isoDates;
    for (int32_t i = 0; i < n; ++i)
        isoDates.push_back(bars_[static_cast<size_t>(first + i)].longDate);
    auto c = [&](int32_t i) { return (static_cast<float>(i) + 0.5f) * w; };
    const std::array<EventSlots, 5> slots = FindEventSlots(events, isoDates, n);
    if (!namesOnly) {
        std::array<std::vector<ChartColoredVertex>, 5> bands;
        for (size_t e = 0; e < slots.size(); ++e) {
            // A band spans whole candles: with bars 8 wide, slots 7 to 17 have their centres at 60
            // and 140, and the band runs from 57 to 143.
            if (slots[e].Drawn())
                charts::AddRect(bands[e], left + c(slots[e].first) - 0.375f * w, top,
                                left + c(slots[e].last) + 0.375f * w, bottom, kBondEventColours[e]);
        }
        for (const auto& band : bands)
            GLDrawColoredTriangles(band);
        return;
    }
    const VisualComponent* volume = ShownVolumePanel();
    for (size_t e = 0; e < slots.size(); ++e) {
        if (!slots[e].Drawn())
            continue;
        // The one label is refilled for each event. Its width is halved around the event's own
        // slot, not the middle of the band, which may be cut at the window's edge.
        GetText(nameLabel_->caption, kBondEventNameTexts[e]);
        kit::DrawPlaced(
            nameLabel_,
            charts::Whole(left + c(slots[e].labelBar) - static_cast<float>(nameLabel_->width / 2)),
            volume->top + volume->height / 2);
    }
}

// One button serves as a stamp: caption and pressed state are set per tab before it is drawn at
// that tab's offset.
void BondChartPanel::PaintTabs(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    for (const BondTab& tab : bondTabs_) {
        groupButton_->caption = tab.name;
        groupButton_->down = tab.selected;
        kit::DrawPlaced(groupButton_, sender->left + tab.left, sender->top);
    }
}
