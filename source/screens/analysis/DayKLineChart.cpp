// The daily K-line chart of the institutional and margin panels: scale, painter, hovered slot and summary.
#include "screens/analysis/DayKLineChart.h"

#include <algorithm>
#include <cmath>

#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "globalfunc/ChartAxis.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/charts/BarChartStack.h"
#include "ui/charts/ChartKit.h"

namespace {

// Scales, paints and describes a window of daily bars. ScaleDayPrices walks the visible slots for
// the price span, the extreme slots and the axis labels; the caller copies the span into the
// window, since PriceY reads it there, before PaintDayKLine runs. Painter, scale and hover search
// share SlotCentre and IsSlotSkipped, so they agree on where a bar lies and whether it shows. Rows
// come through a function of the slot, which lets panels with different row types use the same
// code, and a null row ends each walk.
constexpr float kDayChartGrey[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};
constexpr float kDayChartCross[4] = {248 / 255.0f, 201 / 255.0f, 28 / 255.0f, 1.0f};
constexpr int32_t kDayChartPriceFlat = 110;
constexpr int32_t kDayChartSummaryHead = 121;
constexpr int32_t kDayChartUnchanged = 3;
constexpr int32_t kDayChartAverageItem = 7201;
constexpr size_t kDayChartChangeBytes = 63;
// Index k means the same average in kDayChartPeriods, kDayChartAverageColours and
// kDayChartAverages: k = 1 is 20 bars, palette entry 2 and ma20. The text ids in DayBarSummary
// follow the same order, so change them together.
constexpr int32_t kDayChartPeriods[3] = {5, 20, 60};
// The averages' palette entries: the texts 7001, 7003 and 7004.
constexpr size_t kDayChartAverageColours[3] = {0, 2, 3};
// Pointers to members let the painter and the summary loop over the three averages instead of
// repeating the code for each.
constexpr float DayChartRow::*kDayChartAverages[3] = {&DayChartRow::ma5, &DayChartRow::ma20,
                                                      &DayChartRow::ma60};

}  // namespace

// With bars 10 wide, slot 2 is centred at 25 plus the nudge.
float DayChartWindow::SlotCentre(int32_t slot) const {
    return (static_cast<float>(slot) + 0.5f) * barWidth + kDayChartCentreNudge;
}

// A slot is skipped only when it lies wholly outside the chart, with half a pixel of tolerance on
// the right. With bars 10 wide on a chart 100 wide, slot 10 begins at about 100 and is still
// taken, while slot 11 begins at about 110 and is skipped.
bool DayChartWindow::IsSlotSkipped(int32_t slot) const {
    const float c = SlotCentre(slot);
    return c + barWidth / 2.0f < 0.0f || c - barWidth / 2.0f > static_cast<float>(width) + 0.5f;
}

// Y grows downwards, so the top price maps to 0. On a scale from 110 to 90 and a height of 200, a
// price of 105 gives 5 * 200 / 20 = 50. A price outside the scale gives a y outside the chart, as
// nothing is clamped here.
float DayChartWindow::PriceY(float value) const {
    const double range = static_cast<double>(priceTop) - priceBottom;
    // Written as a negation so that a NaN range is caught as well as zero or a negative one,
    // before the division.
    if (!(range > 0.0))
        return 0.0f;
    return static_cast<float>((priceTop - static_cast<double>(value)) * height / range);
}

DayPriceScale ScaleDayPrices(const DayChartWindow& window, const DayRowInSlot& rowInSlot) {
    DayPriceScale scale;
    // The start values give way to the first bar with ordinary prices. With no bar to read, the
    // span is built from 0 and 999999 as they stand.
    float top = 0.0f, bottom = 999999.0f;
    charts::ExtremeSlots extremes;
    for (int32_t i = 0; i < window.visibleCount; ++i) {
        const DayChartRow* row = rowInSlot(i);
        // A null row ends the walk, whereas a skipped slot is only passed over, because slots
        // further right may still show.
        if (!row)
            break;
        if (window.IsSlotSkipped(i))
            continue;
        // The averages need no test here: one that is still 0 cannot raise the maximum. For the
        // minimum it would pull the scale down to 0, hence the check below.
        top = std::max({top, row->high, row->ma5, row->ma20, row->ma60});
        bottom = std::min(bottom, row->low);
        for (float average : {row->ma5, row->ma20, row->ma60})
            if (average > 0.0f)
                bottom = std::min(bottom, average);
        extremes.Take(i, row->high, row->low);
    }
    scale.highIndex = extremes.highSlot;
    scale.lowIndex = extremes.lowSlot;
    const charts::AxisSpan span = charts::NiceSpanAround(top, bottom);
    scale.top = span.top;
    scale.bottom = span.bottom;
    std::string format;
    // One format is chosen from the top price and used for all five labels.
    ChooseTickFormat(format, scale.top);
    scale.labels.assign(5, {});
    const double range = static_cast<double>(scale.top) - scale.bottom;
    for (int32_t k = 0; k < 5; ++k) {
        PriceAxisLabel& label = scale.labels[static_cast<size_t>(k)];
        // Label k stands k quarters down the span: a scale from 110 to 90 gives 110, 105, 100, 95
        // and 90.
        FormatTextArgs(label.text, format, static_cast<double>(scale.top) - k * range / 4.0);
        // The product is taken in 64 bits so it cannot overflow, and the division rounds down: a
        // height of 130 gives 0, 32, 65, 97 and 130.
        label.y = static_cast<int32_t>(int64_t{window.height} * k / 4);
    }
    return scale;
}

int32_t DayHoverSlot(const DayChartWindow& window, const DayRowInSlot& rowInSlot, float x) {
    for (int32_t i = 0; i < window.visibleCount && rowInSlot(i); ++i) {
        if (window.IsSlotSkipped(i))
            continue;
        const float left = window.SlotCentre(i) - window.barWidth / 2.0f;
        const float right = window.SlotCentre(i) + window.barWidth / 2.0f;
        // Both edges are exclusive, so a pointer exactly on an edge is not matched here and is
        // settled by a later slot's left edge, if there is one.
        if (left < x && x < right)
            return i;
        // The slots run left to right, so the first left edge beyond the pointer ends the search.
        // At the first row of all the result is held at 0: the nudge puts slot 0's left edge
        // slightly right of x = 0, and a pointer there still finds slot 0.
        if (x < left)
            return int64_t{window.start} + i <= 0 ? 0 : i - 1;
    }
    return -1;
}

// Two coordinate systems meet here. The GL calls take positions with the panel's left and top
// added (L, T), while the panel's canvas takes positions measured from the panel's own corner. The
// shared labels are moved and given a new caption before each draw, so they hold no state worth
// reading afterwards.
void PaintDayKLine(const DayChartControls& controls, const DayChartWindow& window,
                   const DayRowInSlot& rowInSlot, const DayPriceScale& scale, const DayChartPalette& palette,
                   const DayChartHover& hover, int32_t markText) {
    VisualComponent* panel = controls.chartPanel;
    VCLabel* numLabel = controls.numLabel;
    VCLabel* dateLabel = controls.dateLabel;
    VCLabel* markLabel = controls.markLabel;
    VCBitPanel* trianglePanel = controls.trianglePanel;
    panel->canvas.SetClip(nullptr);
    const float L = static_cast<float>(panel->left);
    const float T = static_cast<float>(panel->top);
    const float W = static_cast<float>(panel->width);
    const float B = static_cast<float>(panel->top + panel->height);
    numLabel->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (const PriceAxisLabel& label : scale.labels) {
        GLSetColor(kDayChartGrey);
        GLDrawLine(L, T + label.y, L + W, T + label.y, 1.0f);
        numLabel->caption = label.text;
        kit::DrawPlaced(numLabel, numLabel->left, panel->top + label.y - numLabel->height / 2);
    }

    // Candles and average lines are collected during the walk and drawn after it in one call per
    // kind, so they come after the date lines and the markers.
    std::vector<ChartColoredVertex> candles;
    std::vector<ChartPoint> lines[3];
    const int64_t n = static_cast<int64_t>(window.rowCount);
    // Starting at a full label width lets the first bar with an axis label show it at once.
    float accumulated = static_cast<float>(dateLabel->width);
    for (int32_t i = 0; i < window.visibleCount; ++i) {
        const DayChartRow* row = rowInSlot(i);
        if (!row)
            break;
        if (window.IsSlotSkipped(i))
            continue;
        const float c = window.SlotCentre(i);
        const float x = L + c;
        const palette::Colour& colour = palette::SignColour(static_cast<double>(row->close) - row->open);
        const float yOpen = window.PriceY(row->open), yClose = window.PriceY(row->close);
        // A bar that closed where it opened would have no height, so the body is at least one
        // pixel high.
        const float body = std::max(std::fabs(yOpen - yClose), 1.0f);
        const float bodyTop = T + std::min(yOpen, yClose);
        const float barWidth = window.barWidth;
        // The body takes three quarters of the slot, which leaves a gap between neighbours: with
        // bars 8 wide it is 6 wide.
        charts::AddRect(candles, x - 0.375f * barWidth, bodyTop, x + 0.375f * barWidth, bodyTop + body,
                        colour);
        charts::AddRect(candles, x - 0.5f, T + window.PriceY(row->high), x + 0.5f,
                        T + window.PriceY(row->low), colour);
        const int64_t index = int64_t{window.start} + i;
        for (size_t k = 0; k < 3; ++k) {
            const float value = row->*kDayChartAverages[k];
            // An average of 0 means too few bars, so its line simply begins at the first bar that
            // has one.
            if (!(value > 0.0f))
                continue;
            lines[k].push_back({x, T + window.PriceY(value)});
            // The marker goes on the oldest bar counted in the newest average. With 100 rows the
            // 5-day marker is at index 95, as rows 95 to 99 make up that average. With fewer rows
            // than the period the difference is negative and no bar matches.
            if (index != n - kDayChartPeriods[k])
                continue;
            const auto& p = palette[kDayChartAverageColours[k]];
            panel->canvas.color = VCColor::FromRgba(p.data());
            panel->canvas.MoveTo(charts::Whole(c - trianglePanel->width / 2.0f),
                                 panel->height - trianglePanel->height);
            if (trianglePanel->glyph.bitmap) {
                panel->canvas.DrawImageSized(trianglePanel->width, trianglePanel->height,
                                             &trianglePanel->glyph, true);
            } else {
                // A layout without a stamp picture still marks the bar: an upward triangle of the size.
                int32_t penX = 0, penY = 0;
                panel->canvas.GetPen(&penX, &penY);
                const int32_t w = trianglePanel->width, h = trianglePanel->height;
                const int32_t points[3][2] = {{penX + w / 2, penY}, {penX + w, penY + h}, {penX, penY + h}};
                panel->canvas.FillPolygon(points, 3);
            }
        }
        accumulated += barWidth;
        // Labels are thinned by the distance since the last one drawn. With a label 60 wide and
        // bars 8 wide, the next can come 8 bars later (64), and then only on a bar that has a
        // label text.
        if (!row->axisLabel.empty() && accumulated >= static_cast<float>(dateLabel->width)) {
            GLSetColor(kDayChartGrey);
            GLDrawLine(x, T, x, B, 1.0f);
            dateLabel->caption = row->axisLabel;
            charts::DrawAt(dateLabel, charts::Whole(x - dateLabel->width / 2.0f), panel->top + panel->height);
            accumulated = 0.0f;
        }
    }
    GLDrawColoredTriangles(candles);
    for (size_t k = 0; k < 3; ++k) {
        GLSetColor(palette[kDayChartAverageColours[k]].data());
        GLDrawLineStrip(lines[k], 1.0f);
    }

    // The highest high and the lowest low, kept inside the panel near its edges.
    const int32_t half = markLabel->width / 2;
    std::string text;
    for (int32_t i = 0; i < window.visibleCount; ++i) {
        const DayChartRow* row = rowInSlot(i);
        if (!row)
            break;
        if (window.IsSlotSkipped(i) || (i != scale.highIndex && i != scale.lowIndex))
            continue;
        // The centre is kept half a mark away from both sides: a mark 60 wide on a panel 400 wide
        // stays between 30 and 370. The inner max keeps the upper limit from falling below the
        // lower one on a narrow panel, which std::clamp does not allow.
        const int32_t mx =
            std::clamp(charts::Whole(window.SlotCentre(i)), half, std::max(half, panel->width - half));
        const bool high = i == scale.highIndex;
        const int32_t y = charts::Whole(window.PriceY(high ? row->high : row->low));
        // The mark of the high sits above its price and the mark of the low hangs below, so
        // neither covers its candle's wick end.
        const int32_t markTop = high ? y - markLabel->height : y;
        markLabel->caption = GetText(text, markText, static_cast<double>(high ? row->high : row->low));
        charts::DrawAt(markLabel, panel->left + mx - half, panel->top + markTop);
        panel->canvas.color = high ? VCColor(1.0f, 0.0f, 0.0f, 1.0f) : VCColor(0.0f, 1.0f, 0.0f, 1.0f);
        panel->canvas.MoveTo(mx - half, markTop);
        panel->canvas.DrawRect(markLabel->width, markLabel->height);
    }

    if (!hover.Shown())
        return;
    panel->canvas.color = VCColor::FromRgba(kDayChartCross);
    panel->canvas.MoveTo(hover.x, 0);
    panel->canvas.LineTo(hover.x, panel->height);
    panel->canvas.MoveTo(0, hover.y);
    panel->canvas.LineTo(panel->width, hover.y);
    DrawDayHoverDate(controls, panel, hover.x);
    charts::DrawAt(controls.yPanel, controls.yPanel->left,
                   panel->top + hover.y - controls.yPanel->height / 2);
    // Placed by the height of yPanel, not its own, so that text and box share the same top.
    charts::DrawAt(controls.yLabel, controls.yLabel->left,
                   panel->top + hover.y - controls.yPanel->height / 2);
}

void DrawDayHoverDate(const DayChartControls& controls, VisualComponent* panel, int32_t hoverX) {
    VisualComponent* xPanel = controls.xPanel;
    // The column is measured in the chart, but the limits are those of `panel`, which may be
    // another one. With both at left 0, a panel 400 wide and a box 80 wide, a hover at 10 puts the
    // box at 0 and a hover at 390 puts it at 320.
    const int32_t left = std::clamp(controls.chartPanel->left + hoverX - xPanel->width / 2, panel->left,
                                    std::max(panel->left, panel->left + panel->width - xPanel->width));
    charts::DrawAt(xPanel, left, panel->top + panel->height);
    // The text is lined up with the bottom of the box.
    charts::DrawAt(controls.xLabel, left,
                   panel->top + panel->height + xPanel->height - controls.xLabel->height);
}

std::string DayBarSummary(const DayChartRow& row, const DayChartRow* previous) {
    // The prices are coloured by the bar's own direction, the change further down by the
    // difference from the previous close, so the two can disagree. A bar that opened at 100 and
    // closed at 98 after a close of 95 has falling prices and a rising change.
    const int32_t style = row.close > row.open   ? texts::kPriceRise
                          : row.close < row.open ? texts::kPriceFall
                                                 : kDayChartPriceFlat;
    auto price = [&](float value) { return texts::Of(style, static_cast<double>(value)); };
    std::string line = "<b>" + texts::Of(kDayChartSummaryHead, row.dateText, price(row.open), price(row.high),
                                         price(row.low), price(row.close));
    if (previous) {
        const double diff = static_cast<double>(row.close) - previous->close;
        // No previous close, no percentage: a zero divisor never reaches the text.
        const double percent = previous->close != 0.0f ? diff / previous->close * 100.0 : 0.0;
        const std::string suffix = diff > 0   ? texts::Of(texts::kRiseMark)
                                   : diff < 0 ? texts::Of(texts::kFallMark)
                                              : "";
        std::string fragment;
        // The format adds the plus signs for a rise, while the minus signs of a fall come from the
        // numbers: after a close of 100, 105 reads +5.00(+5.00%) and 95 reads -5.00(-5.00%).
        // Values that are not finite are written as 0.
        FormatTextArgs(fragment,
                       diff > 0 ? "<font color=\"%s\">+%.02f(+%.02f%%)%s</font> "
                                : "<font color=\"%s\">%.02f(%.02f%%)%s</font> ",
                       palette::SignHtml(diff), std::isfinite(diff) ? diff : 0.0,
                       std::isfinite(percent) ? percent : 0.0, suffix);
        line += CutUtf8(fragment, kDayChartChangeBytes);
    }
    const int32_t colours[3] = {7001, 7003, 7004};
    for (size_t k = 0; k < 3; ++k) {
        const float value = row.*kDayChartAverages[k];
        if (!(value > 0.0f))
            continue;
        const float before = previous ? previous->*kDayChartAverages[k] : 0.0f;
        // The unchanged mark also stands for "nothing to compare with": no previous bar, or a
        // previous bar without this average. The first 20-day average, at row 19, gets it because
        // row 18 holds 0.
        const int32_t direction = !previous || before <= 0.0f || before == value ? kDayChartUnchanged
                                  : value > before                               ? texts::kRiseMark
                                                                                 : texts::kFallMark;
        line += texts::Of(kDayChartAverageItem, texts::Of(colours[k]), kDayChartPeriods[k],
                          texts::Of(direction), static_cast<double>(value));
    }
    return line + "</b>";
}
