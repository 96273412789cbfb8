// The price distribution panel's painters (the two lists' cells, the chart with its bars, labels, minute
// lines and cross-hair) and its pointer handling.
#include "screens/analysis/AnalysePriceUI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/ChartAxis.h"
#include "screens/stock/DepthTradeList.h"
#include "screens/stock/ListCell.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/charts/ChartKit.h"
#include "ui/charts/IntradayChart.h"

namespace {

// Shared by both lists: handed to the trade list's painter, and drawn as the top edge of each
// distribution cell.
constexpr VCColor kPriceCellSeparator(0.3f, 0.3f, 0.3f, 1.0f);
constexpr VCColor kPriceShareBar(0.439f, 0.596f, 0.827f, 1.0f);
constexpr float kPriceCrosshair[4] = {0.973f, 0.788f, 0.110f, 1.0f};
constexpr float kPriceAverageLine[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr charts::Rgba8 kPriceWholeBar[2] = {{49, 51, 71, 255},
                                             {98, 102, 142, 255}};  // normal, under the pointer
// Indexed like the whole bar, 1 being the row under the pointer. This colour is laid over the left
// part of the whole bar, so what stays visible of the whole bar is today's share.
constexpr charts::Rgba8 kPricePeriodBar[2] = {{17, 169, 209, 255}, {34, 255, 255, 255}};
// Indexed by a mark's place in the marks cell; the colours below keep the same order, so the two
// arrays must change together.
constexpr int32_t kPriceMarkTexts[4] = {141, 142, 143, 144};  // open, high, low, last
const VCColor kPriceMarkColours[4] = {VCColor(1.0f, 1.0f, 1.0f, 1.0f), palette::kRise.Vc(),
                                      palette::kFall.Vc(), VCColor(0.949f, 0.949f, 0.0f, 1.0f)};

// Appends the two vertices of one horizontal segment, for charts whose rows are too thin to fill
// as rectangles.
void AddPriceBarLine(std::vector<ChartColoredVertex>& out, float x, float y, float w, charts::Rgba8 c) {
    out.push_back({x, y, c.r, c.g, c.b, c.a});
    out.push_back({x + w, y, c.r, c.g, c.b, c.a});
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The lists' cells

void AnalysePriceUI::OnDetailItemPaint(VisualComponent* sender, const VCEventArgs& args) {
    PaintTradeListCell(sender, args, kPriceCellSeparator);
}

// Cells lie flat in the list, four per level, so the key's remainder picks the column: key 6 is
// column 2, the volume, of the second level. The cases may change the font, the colour and the
// pen; the code after the switch puts back the font and the pen, which is why a case leaves by
// break and not by return.
void AnalysePriceUI::OnDistribItemPaint(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect] = kit::DrawnItem(sender, args);
    if (!list)
        return;
    const std::string& cell = list->items[static_cast<size_t>(args.key)];
    VCCanvas& canvas = list->canvas;
    const VCFontStyle listFont = canvas.font;
    int32_t penX = 0, penY = 0;
    // Kept because filling the bar moves the pen: the share text has to start from the place the
    // list chose, and the pen is handed back there at the end.
    canvas.GetPen(&penX, &penY);
    const int32_t cellWidth = rect[2] - rect[0];
    switch (args.key % kDistribCells) {
        case 3: {
            // The share as a bar under its text, a tenth of the cell in. The text's light strokes were lost
            // on the bar's blue: where the bar lies they take the font's dark shadow colour.
            float share = 0.0f;
            ParseFloat(cell, share);
            const int32_t half = (rect[3] - rect[1]) / 2;
            // The finite test comes first because clamping a NaN gives a NaN, and casting that to
            // an integer is undefined. In a cell 80 wide a share of 25 gives a width of 20, so the
            // bar runs from 8 to 28 right of the cell's edge.
            const float width =
                std::isfinite(share) ? std::clamp(share, 0.0f, 100.0f) * cellWidth / 100.0f : 0.0f;
            const int32_t bar[4] = {rect[0] + cellWidth / 10, rect[1] + half / 2,
                                    rect[0] + cellWidth / 10 + static_cast<int32_t>(width),
                                    rect[1] + half / 2 + half};
            canvas.MoveTo(bar[0], bar[1]);
            canvas.color = kPriceShareBar;
            canvas.FillRect(bar[2] - bar[0], half);
            // A copy, since the callback narrows the canvas's clip for each piece; without
            // restoring it the separator below would be cut to the last piece.
            const std::array<int32_t, 4> cellClip = canvas.GetClip();
            // The whole text is drawn again from the same pen position for each piece, and only
            // the clip and the colour differ, so the pieces join into one unbroken text.
            kit::DrawAcrossBar(cellClip.data(), bar, [&](const int32_t* clip, bool onBar) {
                if (clip)
                    canvas.SetClip(clip);
                canvas.font.textColor = onBar ? listFont.shadowColor : listFont.textColor;
                canvas.MoveTo(penX, penY);
                canvas.TextOut(cell);
            });
            canvas.SetClip(cellClip.data());
            break;
        }
        case 1:
        case 2: {
            // The first character is a colour code, not text: "r12.50" draws 12.50 in the rise
            // colour, 'g' takes the fall colour, and other letters keep the list's own.
            const char letter = cell.empty() ? 'n' : cell[0];
            if (letter == 'r' || letter == 'g')
                canvas.font.textColor = letter == 'r' ? palette::kRise.Vc() : palette::kFall.Vc();
            canvas.TextOut(cell.size() > 1 ? cell.substr(1) : std::string());
            break;
        }
        default: {
            // The marks of the day's open, high, low and last side by side, centred in the cell.
            std::vector<size_t> marks;
            // Each position holding '1' is a mark: "1001" shows open and last.
            for (size_t k = 0; k < 4 && k < cell.size(); ++k)
                if (cell[k] == '1')
                    marks.push_back(k);
            if (marks.empty())
                break;
            int32_t w = 0, h = 0;
            std::vector<std::string> texts;
            for (size_t k : marks) {
                std::string text;
                GetText(text, kPriceMarkTexts[k]);
                canvas.TextExtent(text, &w, &h);
                texts.push_back(std::move(text));
            }
            const int32_t count = static_cast<int32_t>(marks.size());
            // The width measured last serves as the step for every mark. Two marks of width 12 in
            // a cell 80 wide start 28 from its left edge.
            int32_t x = rect[0] + cellWidth / 2 - count * w / 2;
            const int32_t y = rect[1] + (rect[3] - rect[1]) / 2 - h / 2;
            for (size_t m = 0; m < marks.size(); ++m) {
                canvas.font.textColor = kPriceMarkColours[marks[m]];
                canvas.MoveTo(x, y);
                canvas.TextOut(texts[m]);
                x += w;
            }
            break;
        }
    }
    canvas.font = listFont;
    canvas.color = kPriceCellSeparator;
    canvas.MoveTo(rect[0], rect[1]);
    canvas.LineTo(rect[2], rect[1]);
    canvas.MoveTo(penX, penY);
}

void AnalysePriceUI::OnDetailScrollToStart(VisualComponent*, const VCEventArgs&) {
    if (detailListBox_ && detailListBox_->verticalBar)
        detailListBox_->verticalBar->position = 0;
}

void AnalysePriceUI::OnDetailScrollToEnd(VisualComponent*, const VCEventArgs&) {
    if (detailListBox_ && detailListBox_->verticalBar)
        detailListBox_->verticalBar->position = detailListBox_->verticalBar->max;
}

// ---------------------------------------------------------------------------------------------------------
// The chart

float AnalysePriceUI::PriceY(float price) const {
    // The top price maps to 0 and the bottom price to the top of the last row, not to the chart's
    // lower edge. With prices 105 to 95, a height of 220 and a last row of 20, price 100 gives 5 *
    // 200 / 10 = 100. Callers add half a row to reach the middle of a bar.
    float range = topPrice_ - bottomPrice_;
    // A single level has no price scale of its own: it spans one tick.
    if (!(range > 0.0f)) {
        std::string format;
        // The tick comes in hundredths, so 5 becomes 0.05; the floor of 1 keeps the divisor below
        // from being zero.
        range = static_cast<float>(std::max(1, ChooseTickFormat(format, bottomPrice_))) / 100.0f;
    }
    const float height = static_cast<float>(chartPanel_->height) - lastRowHeight_;
    const float y = (topPrice_ - price) * height / range;
    // Callers cast the result to an integer, which is undefined for a value that is not finite.
    return std::isfinite(y) ? y : 0.0f;
}

// Paints back to front: price labels and bars, hours, minute lines, then the cross-hair, so the
// later parts stay visible over the bars.
void AnalysePriceUI::OnChartPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || sender != chartPanel_ || !ControlsComplete())
        return;
    const int32_t left = chartPanel_->left;
    const int32_t top = chartPanel_->top;
    const int32_t width = chartPanel_->width;
    const int32_t height = chartPanel_->height;
    if (levelRows_.empty()) {
        noDataLabel_->width = width;
        noDataLabel_->height = height;
        kit::DrawPlaced(noDataLabel_, left, top);
        return;
    }
    // The labels lie beside and under the panel.
    sender->canvas.SetClip(nullptr);

    // Rows: a price label wherever there is room for one, and the bars.
    const bool asLines = !(lastRowHeight_ > 1.0f);
    // Gathers the bars of all rows for one draw call. It holds either line or triangle vertices,
    // never both, because the choice is made once before the loop.
    std::vector<ChartColoredVertex> bars;
    // Starts at a full label height so that the first visible row gets its price. With labels 14
    // high and rows of 5, the next label comes three rows later, when 15 has built up.
    float room = static_cast<float>(timeLabel_->height);
    // One label control draws the prices and the hours in turn, so its own caption is put back
    // afterwards.
    const std::string savedCaption = timeLabel_->caption;
    for (size_t i = 0; i < levelRows_.size(); ++i) {
        const PriceLevelRow& row = levelRows_[i];
        const int32_t rowTop = static_cast<int32_t>(row.y);
        if (rowTop + row.height < 0.0f || rowTop > height)
            continue;
        room += row.height;
        if (room >= static_cast<float>(timeLabel_->height)) {
            timeLabel_->caption = row.priceText;
            kit::DrawPlaced(
                timeLabel_, timeLabel_->left,
                top + rowTop +
                    static_cast<int32_t>((row.height - static_cast<float>(timeLabel_->height)) / 2.0f));
            room = 0.0f;
        }
        const int64_t volume = row.Volume();
        // Also keeps the division below from a zero volume, and the negated comparison rejects a
        // NaN width.
        if (volume <= 0 || !(row.barWidth > 0.0f))
            continue;
        const size_t look = static_cast<int32_t>(i) == hoveredRow_ ? 1 : 0;
        const float x = static_cast<float>(left);
        // The bar's width stands for both volumes together: 200 wide with 300 today and 100 in the
        // period gives a period part of 50.
        const float periodWidth =
            row.barWidth * static_cast<float>(row.periodVolume) / static_cast<float>(volume);
        if (asLines) {
            const float y = static_cast<float>(top) + row.y + row.height / 2.0f;
            AddPriceBarLine(bars, x, y, row.barWidth, kPriceWholeBar[look]);
            if (periodWidth > 0.0f)
                AddPriceBarLine(bars, x, y, periodWidth, kPricePeriodBar[look]);
        } else {
            // The bar fills the middle half of its row: a row 8 high is painted from 2 to 6.
            const float y = static_cast<float>(top) + row.y + row.height / 4.0f;
            charts::AddRect(bars, x, y, x + row.barWidth, y + row.height / 2.0f, kPriceWholeBar[look]);
            if (periodWidth > 0.0f)
                charts::AddRect(bars, x, y, x + periodWidth, y + row.height / 2.0f, kPricePeriodBar[look]);
        }
    }
    if (asLines)
        GLDrawColoredLines(bars, 1.0f);
    else
        GLDrawColoredTriangles(bars);

    // The hours under the chart.
    for (const AxisLabel& label : timeLabels_) {
        timeLabel_->caption = label.text;
        kit::DrawPlaced(timeLabel_, left - timeLabel_->width / 2 + label.position, top + height);
    }
    timeLabel_->caption = savedCaption;

    // Today's close line, its colour turning where it crosses the reference, and the average line.
    const float offset = static_cast<float>(top) + lastRowHeight_ / 2.0f;
    // A chart 810 wide has 0.05 pixels per second, or 3 per minute.
    const float perSecond = static_cast<float>(width) / static_cast<float>(kDaySeconds);
    std::vector<IntradayPoint> points;
    for (const MinutePoint& minute : minutePoints_) {
        // A minute without a usable close adds no point at all, even if it has an average.
        if (!(minute.close > 0.0f) || !std::isfinite(minute.close))
            continue;
        IntradayPoint point;
        // The cross-hair's picking and placing use this same half-second offset; changing it in
        // one place alone would part the cross-hair from the line.
        point.x = static_cast<float>(left) + (static_cast<float>(minute.secondsFromOpen) + 0.5f) * perSecond;
        point.y = offset + PriceY(minute.close);
        if (minute.averagePrice > 0.0f && std::isfinite(minute.averagePrice))
            point.averageY = offset + PriceY(minute.averagePrice);
        points.push_back(point);
    }
    if (!points.empty()) {
        const float middle = offset + PriceY(referencePrice_);
        const IntradayCloseLine line =
            BuildIntradayCloseLine(points, static_cast<float>(left), static_cast<float>(top),
                                   static_cast<float>(top + height), middle);
        GLDrawColoredLines(line.segments, 1.0f);
        GLSetColor(kPriceAverageLine);
        GLDrawLineStrip(line.average, 1.0f);
    }

    // A negative coordinate means the chosen minute has no drawable position; the cross-hair stays
    // on but is not painted.
    if (!crosshairOn_ || crosshairX_ < 0 || crosshairY_ < 0)
        return;
    const float cx = static_cast<float>(left + crosshairX_);
    const float cy = offset + static_cast<float>(crosshairY_);
    GLSetColor(kPriceCrosshair);
    GLDrawLine(cx, static_cast<float>(top), cx, static_cast<float>(top + height), 1.0f);
    GLDrawLine(static_cast<float>(left), cy, static_cast<float>(left + width), cy, 1.0f);
    const int32_t tagLeft = left + crosshairX_ - xPanel_->width / 2;
    kit::DrawPlaced(xPanel_, tagLeft, top + height);
    kit::DrawPlaced(xLabel_, tagLeft + (xPanel_->width - xLabel_->width) / 2,
                    top + height + xPanel_->height - xLabel_->height);
    const int32_t tagTop = static_cast<int32_t>(cy) - yPanel_->height / 2;
    kit::DrawPlaced(yPanel_, left - yPanel_->width, tagTop);
    kit::DrawPlaced(yLabel_, left - yLabel_->width, tagTop + (yPanel_->height - yLabel_->height) / 2);
}

// ---------------------------------------------------------------------------------------------------------
// The pointer and the cross-hair

int32_t AnalysePriceUI::HitTestRow(int32_t x, int32_t y) const {
    // Takes window coordinates, and all the bounds are strict, so a point exactly on an edge
    // between two rows belongs to neither.
    if (!chartPanel_ || x <= chartPanel_->left || x >= chartPanel_->left + chartPanel_->width)
        return -1;
    const float scrolled = scrollBar_ ? static_cast<float>(scrollBar_->position) : 0.0f;
    for (size_t i = 0; i < levelRows_.size(); ++i) {
        const float rowTop = levelRows_[i].y + static_cast<float>(chartPanel_->top) - scrolled;
        if (static_cast<float>(y) > rowTop && static_cast<float>(y) < rowTop + levelRows_[i].height)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void AnalysePriceUI::OnChartPointerEnter(VisualComponent*, const VCEventArgs&) {
    pointerInChart_ = true;
}

// The cross-hair is left alone here: it stays at its minute after the pointer has gone.
void AnalysePriceUI::OnChartPointerLeave(VisualComponent*, const VCEventArgs&) {
    pointerInChart_ = false;
    hoveredRow_ = -1;
    kit::Show(hintViewer_, false);
}

void AnalysePriceUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    if (pointerInChart_) {
        // The event's position is relative to the chart, while the hit test wants window
        // coordinates.
        const int32_t row = HitTestRow(args.x + chartPanel_->left, args.y + chartPanel_->top);
        // Over a row without volume, or between rows, the earlier row stays hovered and the stored
        // pointer position does not move.
        if (row >= 0 && levelRows_[static_cast<size_t>(row)].Volume() > 0) {
            pointerX_ = args.x;
            pointerY_ = args.y;
            hoveredRow_ = hintRow_ = row;
        }
    }
    if (crosshairOn_) {
        crosshairPointerX_ = args.x;
        crosshairPointerY_ = args.y;
        PickCrossHairMinute();
    }
}

// Switches the cross-hair. Turning it on is left to the picking, which sets the flag only when it
// finds a minute, so a double click with no minutes loaded leaves it off.
void AnalysePriceUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (crosshairOn_) {
        crosshairOn_ = false;
        return;
    }
    crosshairPointerX_ = args.x;
    crosshairPointerY_ = args.y;
    PickCrossHairMinute();
}

void AnalysePriceUI::PickCrossHairMinute() {
    if (minutePoints_.empty() || !chartPanel_)
        return;
    const float s = static_cast<float>(chartPanel_->width) / static_cast<float>(kDaySeconds);
    const float half = 60.0f * s * 0.5f;
    const float pointer = static_cast<float>(crosshairPointerX_);
    int32_t taken = -1;
    // Relies on the minutes being in ascending time. At 0.05 pixels per second the minute at 600
    // seconds is centred on 30.025 and covers 28.525 to 31.525.
    for (size_t i = 0; i < minutePoints_.size(); ++i) {
        const float c = (static_cast<float>(minutePoints_[i].secondsFromOpen) + 0.5f) * s;
        if (c - half < pointer && pointer < c + half) {
            taken = static_cast<int32_t>(i);
            break;
        }
        // The pointer lies in a gap before this minute, so the one before it is taken, or the
        // first when there is none. With minutes at 600 and 780 seconds, a pointer at 35 takes the
        // one at 600.
        if (c - half > pointer) {
            taken = std::max(0, static_cast<int32_t>(i) - 1);
            break;
        }
    }
    // Right of the last minute the cross-hair stays where it was.
    if (taken < 0)
        return;
    crosshairIndex_ = taken;
    PlaceCrossHair();
    crosshairOn_ = true;
}

// Turns the chosen index into chart coordinates and the two tag captions. The index is checked
// again because the minutes may have changed since it was picked; when it no longer fits, the
// earlier position and captions stay.
void AnalysePriceUI::PlaceCrossHair() {
    if (crosshairIndex_ < 0 || crosshairIndex_ >= static_cast<int32_t>(minutePoints_.size()) ||
        !ControlsComplete())
        return;
    const MinutePoint& minute = minutePoints_[static_cast<size_t>(crosshairIndex_)];
    const float x = (static_cast<float>(minute.secondsFromOpen) + 0.5f) *
                    static_cast<float>(chartPanel_->width) / static_cast<float>(kDaySeconds);
    crosshairX_ = std::isfinite(x) ? static_cast<int32_t>(x) : -1;
    // Holds the y without the half row, which the painter adds, and -1 when the close cannot be
    // placed.
    crosshairY_ =
        minute.close > 0.0f && std::isfinite(minute.close) ? static_cast<int32_t>(PriceY(minute.close)) : -1;
    std::string format;
    ChooseTickFormat(format, minute.close);
    FormatTextArgs(yLabel_->caption, format, minute.close);
    // Characters 11 to 15 of the minute's text are hh:mm. The length test matters because substr
    // throws when its start lies past the end.
    xLabel_->caption = minute.timeText.size() >= 16 ? minute.timeText.substr(11, 5) : std::string();
}
