// The main-force panel's painters: the foreign chart's lines, the credit and self charts' bars, the grid with
// both axes' labels, the date strip, the day cursor, and the day table's cells and two-line headers.
#include "screens/analysis/AnalyseMainforceUI.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/ListCell.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"

namespace {

// Paints three day charts that share one price scale and one set of day slots, and the owner-drawn
// cells of the day table. Each chart handler goes on only if BeginDayPanePaint agrees, then draws
// the grid and its labels, walks the visible days once to collect points or bars, draws these in
// batches and puts the cursor on top. The number and date labels are single controls, given a new
// caption and drawn again for each mark, so a caption must be set right before its draw. The
// scales (priceTop_, foreignMax_ and the like) are only read here and must be computed before a
// paint.
constexpr float kMainforceGridGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kSeparatorGrey[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};
constexpr float kCloseColour[4] = {1.0f, 244 / 255.0f, 92 / 255.0f, 1.0f};
constexpr float kForeignAColour[4] = {46 / 255.0f, 167 / 255.0f, 223 / 255.0f, 1.0f};
constexpr float kForeignBColour[4] = {106 / 255.0f, 109 / 255.0f, 227 / 255.0f, 1.0f};
constexpr float kMainforceCursorColour[4] = {248 / 255.0f, 201 / 255.0f, 28 / 255.0f, 1.0f};
constexpr size_t kMainforceCellBytes = 31;  // longest price label

}  // namespace

// Draws five lines at the quarters of the chart's height. The caller supplies the left labels from
// top to bottom; the price labels are worked out here from priceTop_ down to priceBottom_.
void AnalyseMainforceUI::PaintGrid(VisualComponent* chart, const std::array<int32_t, 5>& left) {
    const float L = static_cast<float>(chart->left);
    const float W = static_cast<float>(chart->width);
    // A quarter of the price span: from 110 down to 90 the step is 5 and the labels read 110, 105,
    // 100, 95 and 90.
    const float priceStep = (priceTop_ - priceBottom_) * 0.25f;
    std::string text;
    for (int32_t k = 0; k < 5; ++k) {
        // Multiplying before dividing keeps the last line on the chart's edge: a height of 101
        // gives 0, 25, 50, 75 and 101, where dividing first would end at 100.
        const int32_t y = chart->height * k / 4;
        const float lineY = static_cast<float>(chart->top + y);
        GLSetColor(kMainforceGridGrey);
        GLDrawLine(L, lineY, L + W, lineY, 1.0f);
        const int32_t value = left[static_cast<size_t>(k)];
        GetText(lNumLabel_->caption, 16, value);
        // The label is shared by the five values, so its colour has to be set again for each of
        // them.
        lNumLabel_->font.textColor = palette::SignColour(value).Vc();
        charts::DrawAt(lNumLabel_, lNumLabel_->left, chart->top + y - lNumLabel_->height / 2);
        FormatTextArgs(text, priceFormat_,
                       static_cast<double>(priceTop_ - static_cast<float>(k) * priceStep));
        numLabel_->caption = text.substr(0, kMainforceCellBytes);
        charts::DrawAt(numLabel_, numLabel_->left, chart->top + y - numLabel_->height / 2);
    }
}

// Thins out the date marks so that neighbouring labels do not overlap. With bars 10 wide and a
// label 40 wide, the next mark comes four days after the last one at the earliest. The caller owns
// the running width and must pass the same variable for every day of one pass.
void AnalyseMainforceUI::PaintDaySeparator(VisualComponent* chart, float x, const MainforceDay& day,
                                           float& accumulated) {
    accumulated += barWidth_;
    // A labelled day that comes too soon gets neither line nor label, and the width goes on
    // growing until a later labelled day fits.
    if (day.axisLabel.empty() || accumulated < static_cast<float>(dayLabel_->width))
        return;
    const float L = static_cast<float>(chart->left);
    const float bottom = static_cast<float>(chart->top + chart->height);
    GLSetColor(kSeparatorGrey);
    GLDrawLine(L + x, static_cast<float>(chart->top), L + x, bottom, 1.0f);
    dayLabel_->caption = day.axisLabel;
    charts::DrawAt(dayLabel_, charts::Whole(L + x - static_cast<float>(dayLabel_->width) / 2.0f),
                   chart->top + chart->height);
    accumulated = 0.0f;
}

void AnalyseMainforceUI::OnForeignPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!kit::BeginDayPanePaint(*this, sender, forienerPanel_, !days_.empty(), noDataLabel_))
        return;
    VisualComponent* chart = forienerPanel_;
    // The step is negative because the labels run downwards: a range of 400 to -400 gives -200 and
    // the labels 400, 200, 0, -200 and -400.
    const int32_t leftStep = -((foreignMax_ - foreignMin_) / 4);
    std::array<int32_t, 5> left{};
    for (int32_t k = 0; k < 5; ++k)
        left[static_cast<size_t>(k)] = foreignMax_ + k * leftStep;
    PaintGrid(chart, left);
    // Without a span there is no scale to place the foreign lines on, so the paint ends with the
    // grid and its labels.
    if (foreignMax_ == foreignMin_)
        return;

    const float L = static_cast<float>(chart->left);
    const float W = static_cast<float>(chart->width);
    std::vector<ChartPoint> closeLine, lineA, lineB;
    const bool closeOn = IsLegendOn(kForeignClose), aOn = IsLegendOn(kForeignA), bOn = IsLegendOn(kForeignB);
    // Starting at a full label width lets the first labelled day pass the width test, however
    // narrow the bars are.
    float accumulated = static_cast<float>(dayLabel_->width);
    // The separators are drawn during this walk and the lines after it, so the lines lie over the
    // separators.
    ForEachVisibleDay(W, [&](int32_t i, size_t index) {
        const MainforceDay& day = days_[index];
        const float x = SlotCentre(i);
        // The close is placed on the price scale and the two foreign figures on the foreign scale,
        // so their heights in the pane cannot be compared with each other.
        if (closeOn)
            closeLine.push_back({L + x, charts::AxisY(*chart, day.close, priceTop_, priceBottom_)});
        if (aOn)
            lineA.push_back({L + x, charts::AxisY(*chart, day.foreignA, foreignMax_, foreignMin_)});
        if (bOn)
            lineB.push_back({L + x, charts::AxisY(*chart, day.foreignB, foreignMax_, foreignMin_)});
        PaintDaySeparator(chart, x, day, accumulated);
    });
    GLSetColor(kCloseColour);
    GLDrawLineStrip(closeLine, 1.0f);
    GLSetColor(kForeignAColour);
    GLDrawLineStrip(lineA, 1.0f);
    GLSetColor(kForeignBColour);
    GLDrawLineStrip(lineB, 1.0f);
    DrawCursor(chart);
}

void AnalyseMainforceUI::OnCreditPaint(VisualComponent* sender, const VCEventArgs&) {
    if (kit::BeginDayPanePaint(*this, sender, creditPanel_, !days_.empty(), noDataLabel_))
        PaintBarChart(creditPanel_, &MainforceDay::creditFigure, creditMax_, kCreditBars, kCreditClose);
}

void AnalyseMainforceUI::OnSelfPaint(VisualComponent* sender, const VCEventArgs&) {
    if (kit::BeginDayPanePaint(*this, sender, selfPanel_, !days_.empty(), noDataLabel_))
        PaintBarChart(selfPanel_, &MainforceDay::selfFigure, selfMax_, kSelfBars, kSelfClose);
}

// The member pointer picks the day's figure, which lets the credit and self charts share this
// code. The scale runs from maximum to -maximum, so zero lies at half the height; maximum must be
// the largest absolute value among the visible figures, or bars would leave the chart.
void AnalyseMainforceUI::PaintBarChart(VisualComponent* chart, int32_t MainforceDay::*figure, int32_t maximum,
                                       Legend barBox, Legend closeBox) {
    const int32_t M = maximum;
    PaintGrid(chart, {M, M / 2, 0, -(M / 2), -M});
    // Every visible figure 0: nothing stands out of the zero line, so nothing more is drawn.
    if (M == 0)
        return;

    const float L = static_cast<float>(chart->left);
    const float W = static_cast<float>(chart->width);
    // Rounds the same way as PaintGrid's middle line (a height of 101 gives 50 in both), so the
    // bars stand exactly on it.
    const int32_t zeroY = chart->height / 2;
    const bool barsOn = IsLegendOn(barBox), closeOn = IsLegendOn(closeBox);
    std::vector<ChartColoredVertex> bars;
    std::vector<ChartPoint> closeLine;
    float accumulated = static_cast<float>(dayLabel_->width);
    ForEachVisibleDay(W, [&](int32_t i, size_t index) {
        const MainforceDay& day = days_[index];
        const float x = SlotCentre(i);
        const int32_t v = day.*figure;
        if (barsOn && v != 0) {
            // 64-bit products: a figure near the int limit times the half height overflows 32 bits.
            const int32_t h = charts::Whole(static_cast<double>(v) * zeroY / (v > 0 ? M : -M));
            // A rising bar ends at the zero line and a falling one starts there. With zeroY 100
            // and M 500, a figure of 250 covers 50 to 100 and one of -250 covers 100 to 150.
            const int32_t top = v > 0 ? zeroY - h : zeroY;
            // A figure too small for a whole pixel adds no rectangle. The others take three
            // quarters of the day's slot, 6 of 8 pixels, which leaves a gap between neighbours.
            if (h > 0)
                charts::AddRect(bars, L + x - 0.375f * barWidth_, static_cast<float>(chart->top + top),
                                L + x + 0.375f * barWidth_, static_cast<float>(chart->top + top + h),
                                v > 0 ? charts::kRise : charts::kFall);
        }
        if (closeOn)
            closeLine.push_back({L + x, charts::AxisY(*chart, day.close, priceTop_, priceBottom_)});
        PaintDaySeparator(chart, x, day, accumulated);
    });
    // The bars go before the close line, which would otherwise be hidden behind them.
    GLDrawColoredTriangles(bars);
    GLSetColor(kCloseColour);
    GLDrawLineStrip(closeLine, 1.0f);
    DrawCursor(chart);
}

void AnalyseMainforceUI::DrawCursor(VisualComponent* chart) {
    if (days_.empty()) {
        kit::DrawOver(noDataLabel_, chart);
        return;
    }
    // A negative coordinate means the cursor has no place in the chart.
    if (!cursor_.shown || cursor_.x < 0 || cursor_.y < 0)
        return;
    const float L = static_cast<float>(chart->left);
    const float x = L + static_cast<float>(cursor_.x);
    GLSetColor(kMainforceCursorColour);
    GLDrawLine(x, static_cast<float>(chart->top), x, static_cast<float>(chart->top + chart->height), 1.0f);
    // The date strip is given the position relative to the chart, without the chart's left edge
    // that the line above needed.
    kit::DrawDayCursorDate(*chart, cursor_.x, xPanel_, xLabel_);
}

// ---------------------------------------------------------------------------------------------------------
// The day table

void AnalyseMainforceUI::OnListCellPaint(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect] = kit::DrawnItem(sender, args);
    if (!list)
        return;
    const std::string& text = list->items[static_cast<size_t>(args.key)];
    VCCanvas& canvas = list->canvas;
    // The items lie row after row in one flat list, so a multiple of the column count is a row's
    // first cell, which is written as it stands.
    if (args.key % kTableColumns == 0) {
        canvas.TextOut(VCListBox::CellText(text));
    } else {
        float value = 0.0f;
        ParseFloat(text, value);
        // Both comparisons fail for zero and for NaN, so either one keeps the canvas colour and is
        // written as a dash below.
        if (value > 0.0f || value < 0.0f)
            canvas.font.textColor = palette::SignColour(value).Vc();
        // The cell's own text is written rather than the parsed number, which keeps its
        // formatting.
        canvas.TextOut(value > 0.0f || value < 0.0f ? VCListBox::CellText(text) : std::string("-"));
    }
    canvas.color = VCColor::FromRgba(kMainforceGridGrey);
    canvas.MoveTo(rect[0], rect[3] - 1);
    canvas.LineTo(rect[2], rect[3] - 1);
}

void AnalyseMainforceUI::OnListHeaderPaint(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect] = kit::DrawnHeader(sender, args);
    if (!list)
        return;
    const std::string text = list->HeaderText(static_cast<size_t>(args.key));
    VCCanvas& canvas = list->canvas;
    // The text table writes a header's line break as the two characters backslash and n.
    const size_t at = text.find("\\n");
    if (at == std::string::npos) {
        canvas.TextOut(text);
        return;
    }
    int32_t w = 0, h = 0;
    // Only the height is used; the width measured here would cover both lines and the marker
    // between them.
    canvas.TextExtent(text, &w, &h);
    const int32_t cx = rect[0] + (rect[2] - rect[0]) / 2;
    const int32_t cy = rect[1] + (rect[3] - rect[1]) / 2;
    // The two lines are set one text height apart around the middle: in a cell from 0 to 40 with
    // text 12 high, at 14 and 26.
    canvas.MoveTo(cx, cy - h / 2);
    canvas.TextOut(text.substr(0, at));
    canvas.MoveTo(cx, cy + h / 2);
    // Skips both characters of the marker: when it is found at 3, the second line starts at 5.
    canvas.TextOut(text.substr(at + 2));
}
