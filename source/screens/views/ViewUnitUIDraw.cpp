// The quote unit tile's pictures and texts: axis ranges and labels of the visible bars, the three legends, the
// live quote line, and the paint handlers of the chart, net-flow and volume panels with the crosshair.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "screens/stock/StockInfo.h"
#include "screens/views/ViewUnitUI.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/charts/CandlePane.h"
#include "ui/charts/ChartKit.h"

namespace {

// These ids go to GetText. AverageItems picks one of the first three as the arrow in front of each
// average, by comparing the bar with the one before it.
constexpr int32_t kUnitTextRose = 1;
constexpr int32_t kUnitTextFell = 2;
constexpr int32_t kUnitTextStayed = 3;
constexpr int32_t kTextFlowCaption = 59;
constexpr int32_t kTextUnchangedNumber = 110;
constexpr int32_t kTextRisingNumber = 111;
constexpr int32_t kTextFallingNumber = 112;
constexpr int32_t kUnitDrawTextVolume = 113;
constexpr int32_t kTextLiveQuote = 114;
// The loop index 0 to 3 is added to both of these, so ids 7001 to 7004 and 7101 to 7104 must
// follow the order of UnitAverageOf.
constexpr int32_t kUnitTextFirstAverageColour = 7001;
constexpr int32_t kUnitTextFirstAverageItem = 7101;
// An index into colours_, whose entries 0 to 3 colour the average lines, so the table must reach
// at least this far.
constexpr int32_t kCrosshairColour = 22;
constexpr int32_t kAxisLines = 5;
// A view whose data fill less of the axis than this is centred on it.
constexpr float kFillBeforeCentring = 0.75f;

constexpr const float* kUnitRed = palette::kRise.rgba;
constexpr const float* kUnitGreen = palette::kFall.rgba;
constexpr const float* kUnitWhite = palette::kFlat.rgba;
constexpr float kUnitGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kUnitChartGrid[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};

// The order 5, 10, 20, 60 is shared with kAverageLengths, the legend text ids and the first four
// entries of colours_; change them together. Any k outside 0 to 2 yields sma60.
float UnitAverageOf(const IndicatorBar& bar, int32_t k) {
    switch (k) {
    case 0: return bar.sma5;
    case 1: return bar.sma10;
    case 2: return bar.sma20;
    default: return bar.sma60;
    }
}

// Subtracted from the bar count to find where the newest window of each average starts: with 100
// bars the 5-bar window begins at index 95.
constexpr int32_t kAverageLengths[4] = {5, 10, 20, 60};

void ColourOf(const ColorValue& value, float out[4]) {
    out[0] = value.red;
    out[1] = value.green;
    out[2] = value.blue;
    out[3] = value.alpha;
}

ChartColouredRect UnitRect(float x, float y, float w, float h, const float* rgba) {
    return {x, y, w, h, {rgba[0], rgba[1], rgba[2], rgba[3]}};
}

// A panel's level line across [left, left + width] at `y` and its label's text with the label's top.
struct UnitAxisMark {
    // Both y and labelTop are in the coordinates the panel's own top is given in, so callers add
    // the panel's top before storing them.
    float y = 0.0f;
    std::string text;
    int32_t labelTop = 0;
};

// The marks' lines in one call and then their labels: the picture of drawing each line and its label in turn
// while no label lies on a line after it (a pixel of margin about each line); else they are drawn in turn.
void UnitDrawAxisMarks(VCLabel* label, const float rgba[4], float left, float width,
                       const std::vector<UnitAxisMark>& marks) {
    // Tests the label's box against the line's span, each grown by one pixel, with touching edges
    // counted as a hit. A label 12 high at top 94 touches a line at 107, since 94 + 12 + 1 reaches
    // 107, but not one at 108.
    const auto touches = [&](const UnitAxisMark& mark, const UnitAxisMark& line) {
        const float labelLeft = static_cast<float>(label->left);
        const float labelTop = static_cast<float>(mark.labelTop);
        return labelLeft - 1.0f <= left + width + 1.0f && labelLeft + static_cast<float>(label->width) + 1.0f >= left &&
               labelTop - 1.0f <= line.y + 1.0f && labelTop + static_cast<float>(label->height) + 1.0f >= line.y;
    };
    // Only lines after a label matter: a label over an earlier line is painted later in either
    // order, so batching can't change that pair.
    bool apart = true;
    for (size_t i = 0; apart && i < marks.size(); ++i)
        for (size_t j = i + 1; apart && j < marks.size(); ++j)
            apart = !touches(marks[i], marks[j]);
    // Here a later line has to cross an earlier label just as it would one by one, so nothing may
    // be batched.
    if (!apart) {
        for (const UnitAxisMark& mark : marks) {
            GLSetColor(rgba);
            GLDrawLine(left, mark.y, left + width, mark.y, 1.0f);
            kit::DrawPlacedText(label, mark.text, label->left, mark.labelTop);
        }
        return;
    }
    std::vector<ChartColouredLine> lines;
    lines.reserve(marks.size());
    for (const UnitAxisMark& mark : marks)
        lines.push_back({left, mark.y, left + width, mark.y, {rgba[0], rgba[1], rgba[2], rgba[3]}});
    GLDrawColouredLines(lines, 1.0f);
    for (const UnitAxisMark& mark : marks)
        kit::DrawPlacedText(label, mark.text, label->left, mark.labelTop);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Ranges and labels

void ViewUnitUI::UpdateLabels() {
    // Without bars the previous ranges and labels stay as they are.
    if (bars_.empty() || !ControlsComplete())
        return;
    // The price and flow limits start inverted, so the first usable value replaces both ends.
    // maxVolume starts at 0, which still gives a volume axis of 2; a largest volume of 7 gives 8,
    // and 8 gives 10.
    int32_t maxVolume = 0;
    float priceMax = 0.0f, priceMin = 999999.0f;
    float fundsMax = -999999.0f, fundsMin = 999999.0f;
    // Only the bars in view set the ranges, so this has to run again whenever the view window or
    // the bars change.
    stack_.ForEachShown(bars_.size(), static_cast<float>(chartPanel_->width), [&](int32_t, size_t index) {
        const IndicatorBar& bar = bars_[index];
        if (bar.volume > 0)
            maxVolume = std::max(maxVolume, bar.volume);
        // The averages count as well as the high and low, so their lines fit on the axis. A zero
        // or non-finite figure is skipped, since a single zero would pull the axis bottom down and
        // flatten the candles.
        for (float value : {bar.high, bar.low, bar.sma5, bar.sma10, bar.sma20, bar.sma60}) {
            if (std::isfinite(value) && value > 0.0f) {
                priceMax = std::max(priceMax, value);
                priceMin = std::min(priceMin, value);
            }
        }
        if (const float flow = bar.screenFigure2; std::isfinite(flow) && flow != 0.0f) {
            fundsMax = std::max(fundsMax, flow);
            fundsMin = std::min(fundsMin, flow);
        }
    });

    // A view without a price keeps its last axis; a flat one widens by a tick either way, so the axis is never
    // empty or upside down.
    if (priceMax > 0.0f) {
        // With one price in view the maximum equals the minimum. ChooseTickFormat's return is read
        // in hundredths, so 5 widens the range by 0.05 each way, and the lower end is held at 0.
        if (!(priceMax > priceMin)) {
            std::string unused;
            const float tick = static_cast<float>(ChooseTickFormat(unused, priceMin)) / 100.0f;
            priceMax += tick;
            priceMin = std::max(0.0f, priceMin - tick);
        }
        std::string format;
        float top = 0.0f, bottom = 0.0f;
        ComputePriceAxis(kAxisLines, top, bottom, format, priceMax, priceMin);
        // The fields are replaced only by an axis with a positive span, which also keeps the
        // divisions below away from zero.
        if (top > bottom) {
            const float span = top - bottom;
            // Both ends move down by half the unused span, so the span and the label spacing stay
            // the same. For data of 100 to 104 on an axis of 100 to 110 the fill is 0.4, the pad
            // is 3 and the axis becomes 97 to 107, leaving 3 free on either side.
            if ((priceMax - priceMin) / span < kFillBeforeCentring) {
                const float pad = (span - (priceMax - priceMin)) * 0.5f;
                top -= pad;
                bottom -= pad;
            }
            priceTop_ = top;
            priceBottom_ = bottom;
            // There are four labels for three equal steps, from the top price at j = 0 to the
            // bottom price at j = 3.
            priceLabels_.assign(4, PriceAxisLabel());
            const float step = (priceTop_ - priceBottom_) / 3.0f;
            for (int32_t j = 0; j < 4; ++j) {
                PriceAxisLabel& label = priceLabels_[static_cast<size_t>(j)];
                FormatTextArgs(label.text, format, priceTop_ - static_cast<float>(j) * step);
                // This is an offset from the panel's top, in thirds of its height cut to whole
                // pixels; PaintChartPanel adds the top when it draws.
                label.y = static_cast<int32_t>(static_cast<float>(chartPanel_->height) *
                                               static_cast<float>(j) * step / (priceTop_ - priceBottom_));
            }
        }
    }

    // Even and at least 2, and never past the int range for a runaway volume.
    volumeTop_ = static_cast<int32_t>(std::min<int64_t>(int64_t{maxVolume & ~1} + 2, INT32_MAX - 1));

    // If no bar in view has a flow, both limits still hold their starting values, m is 999999 and
    // the axis falls back to 100. The cap also keeps the integer cast below in range.
    const float m = std::min(std::max(std::fabs(fundsMax), std::fabs(fundsMin)), 999999.0f);
    // Rounds up to the next ten and stops at 100: 37.5 gives 40, an exact 40 gives 50, and 250
    // gives 100. The bottom mirrors the top, so zero lies mid-panel.
    fundsTop_ = static_cast<float>(std::min(100, 10 * (static_cast<int32_t>(m) / 10) + 10));
    fundsBottom_ = -fundsTop_;
}

// ---------------------------------------------------------------------------------------------------------
// Legends and the quote line

std::string ViewUnitUI::AverageItems(const IndicatorBar& bar, const IndicatorBar* previous) {
    std::string items;
    for (int32_t k = 0; k < 4; ++k) {
        const float value = UnitAverageOf(bar, k);
        // Without a previous bar the value is compared with itself, which selects the unchanged
        // arrow. A NaN ends there too, because both comparisons are false.
        const float before = previous ? UnitAverageOf(*previous, k) : value;
        std::string arrow, colour, item;
        GetText(arrow, value > before ? kUnitTextRose : value < before ? kUnitTextFell : kUnitTextStayed);
        // The colour and arrow are fetched first because the item text takes them as arguments
        // along with the value.
        GetText(colour, kUnitTextFirstAverageColour + k);
        GetText(item, kUnitTextFirstAverageItem + k, colour, arrow, value);
        items += item;
    }
    return items;
}

void ViewUnitUI::UpdateLegend(const IndicatorBar* bar, const IndicatorBar* previous) {
    if (!bar || !ControlsComplete())
        return;
    // The number texts carry the rising, falling and unchanged colours (the detail page's legends share
    // them), so the close takes the one of its own move from the open.
    std::string price;
    GetText(price, bar->close > bar->open ? kTextRisingNumber : bar->close < bar->open ? kTextFallingNumber : kTextUnchangedNumber,
            bar->close);
    SetAverageLegend({"<b>", price + AverageItems(*bar, previous), "</b>"});

    // A non-finite flow is shown as 0 in the unchanged colour.
    const float flow = std::isfinite(bar->screenFigure2) ? bar->screenFigure2 : 0.0f;
    std::string caption, amount;
    GetText(caption, kTextFlowCaption);
    // An outflow keeps its sign beside its colour.
    GetText(amount, flow > 0.0f ? kTextRisingNumber : flow < 0.0f ? kTextFallingNumber : kTextUnchangedNumber, flow);
    SetPaneCaption(fundsViewer_, {caption + amount});

    // The sign is that of the bar's own move from its open. PaintVolumePanel colours its columns
    // by the previous bar's close instead, so the two can differ for the same bar.
    const char* colour = palette::SignHtml(bar->close - bar->open);
    std::string volume;
    GetText(volume, kUnitDrawTextVolume, colour, bar->volume);
    SetPaneCaption(volumeViewer_, {"<b>", volume, "</b>"});
}

// While the crosshair rests on an older bar the legends belong to that bar, and new data must not
// overwrite them. With the cursor off or on the newest bar they follow the newest one.
void ViewUnitUI::ShowLatestLegend() {
    if (stack_.CursorOn() && stack_.BarAt(stack_.CursorSlot()) < static_cast<int64_t>(bars_.size()) - 1)
        return;
    if (!bars_.empty())
        UpdateLegend(&bars_.back(), bars_.size() > 1 ? &bars_[bars_.size() - 2] : nullptr);
}

void ViewUnitUI::UpdateRealTimeText() {
    const StockInfo* item = LiveStock();
    if (!item || !ControlsComplete())
        return;
    // The whole line takes the colour of the change rate's sign, and a non-finite price is printed
    // as 0.
    const char* colour = palette::SignHtml(item->changeRate);
    const double price = std::isfinite(item->lastPrice) ? item->lastPrice : 0.0;
    std::string line;
    GetText(line, kTextLiveQuote, colour, item->totalVolume, price);
    // Right-aligned, so its numbers end over the chart's right edge.
    SetQuoteLine({"<p align=\"right\"><b>", line, "</b></p>"});
}

// ---------------------------------------------------------------------------------------------------------
// Paint handlers

void ViewUnitUI::PaintChartPanel(VisualComponent* sender, const VCEventArgs&) {
    if (sender != chartPanel_ || !ControlsComplete())
        return;
    chartPanel_->canvas.SetClip(nullptr);
    const float left = static_cast<float>(chartPanel_->left);
    const float top = static_cast<float>(chartPanel_->top);
    const float w = static_cast<float>(chartPanel_->width);
    const float h = static_cast<float>(chartPanel_->height);
    // Adding a mark's offset to this centres its label on the line.
    const int32_t labelTop = chartPanel_->top - numLabel_->height / 2;  // half a label above the panel
    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<UnitAxisMark> marks;
    marks.reserve(priceLabels_.size());
    for (const PriceAxisLabel& label : priceLabels_)
        marks.push_back({top + static_cast<float>(label.y), label.text, labelTop + label.y});
    UnitDrawAxisMarks(numLabel_, kUnitChartGrid, left, w, marks);
    const float range = priceTop_ - priceBottom_;
    // The axis lines are already drawn at this point, so a tile without bars still shows its grid.
    // The negated comparisons also turn away NaN.
    if (bars_.empty() || !(range > 0.0f) || !(stack_.BarWidth() > 0.0f))
        return;
    const charts::PaneFrame frame = stack_.FrameOver(*chartPanel_, w, priceTop_, priceBottom_);
    const int32_t n = static_cast<int32_t>(bars_.size());
    // The pane reads bars through this callback by index instead of holding a copy, so bars_ must
    // stay unchanged until Paint is done.
    charts::CandlePane pane(charts::CandleLook::kTile, frame, n, [this](int64_t index) {
        const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
        return charts::Ohlc{bar.open, bar.high, bar.low, bar.close};
    });
    for (int32_t k = 0; k < 4; ++k) {
        charts::CandleOverlay average = charts::CandleOverlay::Line(
            colours_[static_cast<size_t>(k)],
            [this, k](int64_t index) { return UnitAverageOf(bars_[static_cast<size_t>(index)], k); });
        // The marker where the average's window starts: a triangle of the marker panel's size.
        average.takenAt = n - kAverageLengths[k];
        // Everything but k and n is captured by reference to this function's locals, so the
        // overlay must not outlive the call. k is copied because the loop goes on changing it.
        average.taken = [&, k, n](int64_t index, int32_t slot) {
            if (index != n - kAverageLengths[k])
                return;
            float colour[4];
            ColourOf(colours_[static_cast<size_t>(k)], colour);
            const float x = left + frame.SlotCentre(slot);
            const float mw = static_cast<float>(trianglePanel_->width);
            const float mh = static_cast<float>(trianglePanel_->height);
            const uint8_t r = charts::ChannelByte(colour[0]), g = charts::ChannelByte(colour[1]),
                          b = charts::ChannelByte(colour[2]);
            // The apex points up and the base rests on the panel's bottom edge. With x at 50, a
            // marker 8 wide and 6 high and the bottom at 300, the corners are (50, 294), (54, 300)
            // and (46, 300).
            const ChartColoredVertex tip[3] = {{x, top + h - mh, r, g, b, 255},
                                               {x + mw / 2.0f, top + h, r, g, b, 255},
                                               {x - mw / 2.0f, top + h, r, g, b, 255}};
            GLDrawColoredTriangles(std::vector<ChartColoredVertex>(tip, tip + 3));
        };
        pane.AddOverlay(std::move(average));
    }

    // The crosshair over all three panels, its date below the volume panel and never outside the chart.
    const int32_t cursorBar = stack_.CursorOn() ? BarIndexOfSlot(stack_.CursorSlot()) : -1;
    // This has to precede Paint, which draws the cross with the candles. The lower end passed is
    // the bottom of the volume panel, not of the chart.
    if (cursorBar >= 0)
        pane.SetCrossHair(stack_.CursorSlot(), static_cast<float>(volumePanel_->top + volumePanel_->height),
                          bars_[static_cast<size_t>(cursorBar)].close, colours_[kCrosshairColour]);
    pane.Paint();
    if (cursorBar < 0)
        return;
    const IndicatorBar& bar = bars_[static_cast<size_t>(cursorBar)];
    // cursorX_ counts from the chart's left edge. With the chart at 10 and 200 wide, a 40 wide box
    // and the cursor at 195, the centred left of 185 is pulled back to 170.
    int32_t boxLeft = cursorX_ + chartPanel_->left - xPanel_->width / 2;
    boxLeft = std::min(boxLeft, chartPanel_->left + chartPanel_->width - xPanel_->width);
    // The left limit is applied last, so a box wider than the chart starts at the chart's left
    // edge and runs over on the right.
    boxLeft = std::max(boxLeft, chartPanel_->left);
    const int32_t boxTop = volumePanel_->top + volumePanel_->height;
    // Left where they were drawn: the crosshair's date box is read back by where it stands.
    xPanel_->left = boxLeft;
    xPanel_->top = boxTop;
    kit::DrawPlacedClipped(xPanel_, boxLeft, boxTop);
    // If the control is not a VCLabel, the box is drawn without a date. The label sits on the
    // box's bottom edge, so both positions follow the box.
    if (auto* label = dynamic_cast<VCLabel*>(xLabel_)) {
        label->caption = bar.shortDate;
        label->left = boxLeft;
        label->top = boxTop + xPanel_->height - xLabel_->height;
        kit::DrawPlacedClipped(label, label->left, label->top);
    }
}

void ViewUnitUI::PaintFundsPanel(VisualComponent* sender, const VCEventArgs&) {
    if (sender != fundsPanel_ || !ControlsComplete() || bars_.empty())
        return;
    fundsPanel_->canvas.SetClip(nullptr);
    const float left = static_cast<float>(fundsPanel_->left);
    const float top = static_cast<float>(fundsPanel_->top);
    const float w = static_cast<float>(fundsPanel_->width);
    const int32_t h = fundsPanel_->height;
    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<UnitAxisMark> marks;
    // Takes y from the panel's top. The mark keeps its own copy of the text, which is why one
    // string can serve all the lines.
    auto axisLine = [&](int32_t y, const std::string& text) {
        marks.push_back({top + static_cast<float>(y), text, fundsPanel_->top + y - numLabel_->height / 2});
    };
    std::string text;
    axisLine(0, FormatTextArgs(text, "%.0f", fundsTop_));
    axisLine(h, FormatTextArgs(text, "%.0f", fundsBottom_));
    const float barWidth = stack_.BarWidth();
    // Without a usable range or bar width the top and bottom lines are still drawn, but no zero
    // line and no columns.
    if (!(fundsTop_ > fundsBottom_) || !(barWidth > 0.0f)) {
        UnitDrawAxisMarks(numLabel_, kUnitGrid, left, w, marks);
        return;
    }
    // The zero line's offset, cut to a whole pixel: for a height of 101 and an axis of 40 to -40
    // it is 50, which leaves 50 pixels above and 51 below. Each side is therefore scaled by its
    // own height.
    const int32_t z = static_cast<int32_t>(fundsTop_ * static_cast<float>(h) / (fundsTop_ - fundsBottom_));
    axisLine(z, "0");
    UnitDrawAxisMarks(numLabel_, kUnitGrid, left, w, marks);
    const float chartWidth = static_cast<float>(chartPanel_->width);
    const int32_t barPixels = static_cast<int32_t>(0.75f * barWidth);
    std::vector<ChartColouredRect> flows;
    stack_.ForEachShown(bars_.size(), chartWidth + 0.5f, [&](int32_t slot, size_t index) {
        const float v = bars_[index].screenFigure2;
        if (!std::isfinite(v) || v == 0.0f)
            return;
        const float centre = stack_.SlotCentre(slot);
        // Snaps the column to whole pixels: with slots 10 wide and a centre at 25, the offset 3.75
        // is cut to 3 and the column starts at 22, 7 pixels wide.
        const float x =
            left + static_cast<float>(static_cast<int32_t>(centre - static_cast<int32_t>(0.375f * barWidth)));
        // A flow past the axis top (capped at 100) stops at the panel's edge.
        if (v > 0.0f) {
            // A flow of 20 on an axis top of 40 with z at 50 gives a column of 25 pixels, measured
            // upwards from the zero line.
            const float height =
                std::min(static_cast<float>(z), std::floor(v * static_cast<float>(z) / fundsTop_));
            flows.push_back(UnitRect(x, top + static_cast<float>(z) - height, static_cast<float>(barPixels),
                                     height, kUnitRed));
        } else {
            // The flow and fundsBottom_ are both negative, so the quotient is positive: -10
            // against -40 over 51 pixels gives 12.75, cut to 12.
            const float height =
                std::min(static_cast<float>(h - z), std::floor(v * static_cast<float>(h - z) / fundsBottom_));
            flows.push_back(
                UnitRect(x, top + static_cast<float>(z), static_cast<float>(barPixels), height, kUnitGreen));
        }
    });
    GLFillColouredRects(flows);
}

void ViewUnitUI::PaintVolumePanel(VisualComponent* sender, const VCEventArgs&) {
    const float barWidth = stack_.BarWidth();
    // volumeTop_ divides every column's height below, so it has to be positive before anything is
    // drawn.
    if (sender != volumePanel_ || !ControlsComplete() || bars_.empty() || volumeTop_ <= 0 ||
        !(barWidth > 0.0f))
        return;
    volumePanel_->canvas.SetClip(nullptr);
    const int32_t h = volumePanel_->height;
    const float left = static_cast<float>(volumePanel_->left);
    const float top = static_cast<float>(volumePanel_->top);
    const float w = static_cast<float>(volumePanel_->width);
    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    const int32_t lines[3] = {0, h / 2, h};
    std::vector<UnitAxisMark> marks(3);
    for (int32_t i = 0; i < 3; ++i) {
        UnitAxisMark& mark = marks[static_cast<size_t>(i)];
        mark.y = top + static_cast<float>(lines[i]);
        FormatTextArgs(mark.text, "%d", static_cast<int32_t>(volumeTop_ - i * volumeTop_ / 2));
        mark.labelTop = volumePanel_->top + lines[i] - numLabel_->height / 2;
    }
    UnitDrawAxisMarks(numLabel_, kUnitGrid, left, w, marks);
    const float chartWidth = static_cast<float>(chartPanel_->width);
    // Starting with a full label's width lets the first labelled bar in view through the spacing
    // test.
    float sinceLabel = static_cast<float>(dateLabel_->width);
    std::vector<ChartColouredRect> volumes;
    // The pointers refer to strings inside bars_, which must not change before the dates are drawn
    // at the end.
    std::vector<std::pair<const std::string*, int32_t>> dates;  // each date's text and left
    stack_.ForEachShown(bars_.size(), chartWidth + 0.5f, [&](int32_t slot, size_t index) {
        const float centre = stack_.SlotCentre(slot);
        const IndicatorBar& bar = bars_[index];
        // The first bar of the series is compared with its own close and comes out white; so does
        // whatever bar stands in slot 0.
        const float previous = index > 0 ? bars_[index - 1].close : bar.close;
        // The axis is set from an earlier pass over the bars, so a volume may lie past its top; it
        // is cut there, and a negative one counts as 0.
        const int32_t volume = std::clamp(bar.volume, 0, volumeTop_);
        // The product is formed in 64 bits because a large volume times the height can exceed an
        // int. With a top of 1000, a volume of 250 and a height of 80 the column runs from 60 to
        // 80.
        const float y =
            top + static_cast<float>(int64_t{volumeTop_ - volume} * h) / static_cast<float>(volumeTop_);
        volumes.push_back(UnitRect(left + centre - 0.375f * barWidth, y, std::max(1.0f, 0.75f * barWidth),
                                   top + h - y,
                                   slot == 0 || bar.close == previous ? kUnitWhite
                                   : bar.close > previous             ? kUnitRed
                                                                      : kUnitGreen));
        // Date labels never overlap: one needs a label's width of slots since the last.
        sinceLabel += barWidth;
        // With labels 40 wide and slots of 8, the fifth bar after a label reaches only 40 and is
        // refused; the sixth, at 48, may have one. A refused label leaves the distance running, so
        // the next candidate gets its chance.
        if (!bar.axisLabel.empty() && sinceLabel > static_cast<float>(dateLabel_->width)) {
            dates.emplace_back(&bar.axisLabel, static_cast<int32_t>(left + centre) - dateLabel_->width / 2);
            sinceLabel = 0.0f;
        }
    });
    // The columns end at the panel's bottom row and the dates start below it: none lies on another.
    GLFillColouredRects(volumes);
    for (const auto& [text, x] : dates)
        kit::DrawPlacedText(dateLabel_, *text, x, volumePanel_->top + h);
}
