// The financial data panel's chart series and value axis, and its two painters: the chart (bars for the
// second function, lines for the others) and the table of every row of the function.
#include "screens/analysis/AnalyseFinanceUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "globalfunc/NumberFormat.h"
#include "ui/ChartDraw.h"
#include "ui/TextIds.h"
#include "ui/charts/ChartKit.h"

namespace {

// The five series, in legend order.
constexpr palette::Colour kFinanceSeriesColours[AnalyseFinanceUI::kLegendCount] = {
    palette::Colour::Make(173, 211, 119, "#add377"), palette::Colour::Make(248, 201, 28, "#f8c91c"),
    palette::Colour::Make(255, 142, 43, "#ff8e2b"),  palette::Colour::Make(46, 146, 223, "#2e92df"),
    palette::Colour::Make(174, 135, 255, "#ae87ff"),
};
constexpr float kFinanceGrid[4] = {70 / 255.0f, 70 / 255.0f, 70 / 255.0f, 1.0f};
// The function drawn as bars; the others are lines.
constexpr int32_t kFinanceBarFunction = 1;
// The ids go with their argument types: GetText is given an int32_t with this one and a double
// with the next, so keep each pair together.
constexpr int32_t kFinanceIntegerText = 10;
constexpr int32_t kFinancePointText = 9;

std::string FinanceInteger(int32_t value) {
    std::string out;
    return GetText(out, kFinanceIntegerText, value);
}

// Counts figures, not period keys: a row without figures still carries its periods. Types 0 and 1
// share one vector, so both have the same count, and the result bounds the j handed to
// FinancePointValue.
size_t FinanceCount(const FinanceRow& row, int32_t typeIndex) {
    return typeIndex == 2 ? row.yearValues.size() : row.values.size();
}

// The point's value of series s from item j of the row; an empty figure draws nothing.
double FinancePointValue(const FinanceRow& row, int32_t typeIndex, size_t j) {
    // j must be below FinanceCount for the same type, as nothing is checked here. 0.0 doubles as
    // the mark for an empty figure, which ScaleFinanceAxis and PaintChart skip, so a genuine zero
    // is not drawn either.
    if (typeIndex == 2)
        return row.yearValues[j].empty ? 0.0 : row.yearValues[j].value;
    const FinanceValue& v = row.values[j];
    if (typeIndex == 0)
        return v.firstEmpty ? 0.0 : v.first;
    return v.secondEmpty ? 0.0 : v.second;
}

// The visible test matters: BuildChartSeries hides the boxes without unchecking them, so a box
// left over from another function can still be checked.
bool FinanceSeriesShown(const VCCheckBox* box) {
    return box && box->visible && box->checked;
}

}  // namespace

// Turns the function's rows with a positive kind into points, oldest first. Slots fill in row
// order, and PaintChart takes colour and check box by slot while BuildChartSeries shows boxes by
// kind, so the rows must come in legend order for the two to agree.
FinanceSeries BuildFinanceSeries(const std::vector<FinanceRow>& rows, int32_t funcIndex, int32_t typeIndex) {
    FinanceSeries series;
    const auto first = std::find_if(
        rows.begin(), rows.end(), [funcIndex](const FinanceRow& row) { return row.funcIndex == funcIndex; });
    if (first == rows.end())
        return series;
    // The function's first row fixes the number of points for all its series, even when that row's
    // own kind is 0 and it is not charted.
    const size_t n = FinanceCount(*first, typeIndex);
    series.count = n;
    series.points.resize(n);
    if (n == 0)
        return series;
    size_t s = 0;
    for (const FinanceRow& row : rows) {
        if (row.funcIndex != funcIndex || row.kind <= 0)
            continue;
        // Rows beyond the available slots are dropped; s also indexes the values of each point.
        if (s >= series.seriesKinds.size())
            break;
        series.seriesKinds[s] = row.kind;
        const size_t m = FinanceCount(row, typeIndex);
        for (size_t j = 0; j < m; ++j) {
            // With m = 8, item 0 goes to point 7 and item 7 to point 0. The rows are lined up at
            // their oldest item, so series share a period only if their counts match; a longer row
            // loses its newest items to the check below.
            const size_t p = m - 1 - j;  // the newest period is the last point
            if (p >= n)
                continue;
            FinanceChartPoint& point = series.points[p];
            point.values[s] = FinancePointValue(row, typeIndex, j);
            // A full-year point is labelled with its year. A period point gets a label only in the
            // first quarter, so key 202301 gives 2023 and 202302 gives none.
            if (typeIndex == 2)
                point.label = FinanceInteger(row.years[j]);
            else if (j < row.periods.size() && row.periods[j] % 100 == 1)
                point.label = FinanceInteger(row.periods[j] / 100);
        }
        ++s;
    }
    return series;
}

// Finds a round step and the bounds around the drawn values. Each early return hands back the axis
// as constructed, which PaintChart takes as nothing to draw unless its top lies above its bottom.
FinanceAxis ScaleFinanceAxis(const std::vector<FinanceChartPoint>& points, int32_t height) {
    FinanceAxis axis;
    // The bounds start crossed, so if no value is usable hi stays below lo and the range test
    // further down returns.
    double lo = 999999999999999.0, hi = -999999999999999.0;
    // Only the newest kMaxColumns points count, the same window PaintChart draws; older values
    // would otherwise stretch the axis for points nobody sees.
    const size_t from =
        points.size() > AnalyseFinanceUI::kMaxColumns ? points.size() - AnalyseFinanceUI::kMaxColumns : 0;
    for (size_t p = from; p < points.size(); ++p)
        for (double v : points[p].values) {
            if (v == 0.0 || !std::isfinite(v))
                continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    if (!(hi > lo) || height <= 0)
        return axis;
    // The step: the first digit of a quarter of the range, plus one, at the quarter's magnitude.
    char digits[400] = {};
    // For values from 120 to 980 a quarter of the range is 215: first digit 2 plus one, at three
    // digits, gives a step of 300. A quarter that rounds to 0 gives a step of 1.
    const int length = std::snprintf(digits, sizeof digits, "%.0f", (hi - lo) * 0.25);
    // The digit test also turns away a range that overflowed to infinity, which prints as letters.
    if (length <= 0 || length >= static_cast<int>(sizeof digits) || digits[0] < '0' || digits[0] > '9')
        return axis;
    const double step = (digits[0] - '0' + 1) * std::pow(10.0, length - 1);
    // The bottom line is the step below the lowest value (k x step < lo <= (k + 1) x step), the top the first
    // step above the highest.
    const double kBottom = std::ceil(lo / step) - 1.0;
    // In the same example 120 / 300 gives a bottom of 0 and 980 / 300 a top of 4 steps, or 1200. A
    // highest value of exactly 900 also gets 1200, so no point sits on the edge.
    const double kTop = std::floor(hi / step) + 1.0;
    // The limit of 100 steps bounds the mark loop below.
    if (!std::isfinite(kBottom) || !std::isfinite(kTop) || kTop <= kBottom || kTop - kBottom > 100.0)
        return axis;
    axis.step = step;
    axis.bottom = kBottom * step;
    axis.top = kTop * step;
    const double range = axis.top - axis.bottom;
    // k counts whole steps, so each mark is a fresh multiple of the step and rounding errors do
    // not add up.
    for (double k = kBottom; k <= kTop; k += 1.0) {
        FinanceAxisMark mark;
        // In the table's unit, which the unit label above the chart names, written as the table writes it: a
        // unit word of its own would scale figures already in that unit a second time.
        FormatDecimalThousands(mark.text, 2, false, k * step);
        // Measured down from the panel's top: with a top of 1200, a bottom of 0 and a height of
        // 240, the mark for 300 lies at 180.
        mark.y = static_cast<float>((axis.top - k * step) * height / range);
        axis.marks.push_back(std::move(mark));
    }
    return axis;
}

// Magnitudes under 0.01 become a dash, so 0.009 is not written but 0.01 is. The dash keeps the
// cell's default colour, which must not be null because PaintTable dereferences it for every cell.
FinanceCell FinanceCellText(double value, bool empty) {
    FinanceCell cell;
    if (empty || !std::isfinite(value) || std::fabs(value) < 0.01) {
        cell.text = "-";
        return cell;
    }
    FormatDecimalThousands(cell.text, 2, false, value);
    // The cell keeps only the address, so SignColour has to return a colour that outlives the
    // cell.
    cell.colour = &palette::SignColour(value);
    return cell;
}

// ---------------------------------------------------------------------------------------------------------
// The series

void AnalyseFinanceUI::BuildChartSeries() {
    for (VCCheckBox* box : bitCheckBoxes_)
        kit::Show(box, false);
    FinanceSeries series = BuildFinanceSeries(rows_, funcIndex_, typeIndex_);
    chartPoints_ = std::move(series.points);
    // An unused slot holds no positive kind and is passed over; kinds 1 to 5 map to boxes 0 to 4.
    for (int32_t kind : series.seriesKinds)
        if (kind > 0 && kind <= kLegendCount) {
            VCCheckBox* box = bitCheckBoxes_[static_cast<size_t>(kind - 1)];
            if (box) {
                // Each rebuild switches the present series back on, whatever was unchecked before.
                box->checked = true;
                kit::Show(box, true);
            }
        }
    // The axis is worked out afresh for every function, type and stock: a flat or empty chart shows none.
    const FinanceAxis axis = ScaleFinanceAxis(chartPoints_, chartPanel_ ? chartPanel_->height : 0);
    // The marks hold positions for the panel height at this moment, while PaintChart scales the
    // points by the current height. After a height change the series must be built again to keep
    // the two in line.
    axisTop_ = axis.top;
    axisBottom_ = axis.bottom;
    axisMarks_ = axis.marks;
    // The width of the table's content: 12 columns of 80 beside a name column of 150 make 1110.
    // The cap is the one PaintTable puts on its cells. With no points the former width stays.
    if (series.count > 0 && numLabel_ && nameLabel_)
        contentWidth_ = static_cast<float>(std::min<size_t>(series.count, kMaxColumns) * numLabel_->width +
                                           nameLabel_->width);
}

// ---------------------------------------------------------------------------------------------------------
// The chart

void AnalyseFinanceUI::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* panel = sender;
    if (!ControlsComplete() || panel != chartPanel_ || chartPoints_.empty() ||
        !(axisTop_ - axisBottom_ > 0.0))
        return;
    panel->canvas.SetClip(nullptr);  // the axis and period labels lie outside the chart
    const float left = static_cast<float>(panel->left), top = static_cast<float>(panel->top);
    const float width = static_cast<float>(panel->width), height = static_cast<float>(panel->height);
    const double range = axisTop_ - axisBottom_;
    // Half a label height is taken off so that each caption is centred on its grid line.
    const int32_t valueTop = panel->top - valueLabel_->height / 2;
    for (const FinanceAxisMark& mark : axisMarks_) {
        // Cut to a whole pixel just as the label's position is, so line and caption move together.
        const float y = static_cast<float>(static_cast<int32_t>(mark.y));
        GLSetColor(kFinanceGrid);
        GLDrawLine(left, top + y, left + width, top + y, 1.0f);
        valueLabel_->caption = mark.text;
        kit::DrawPlaced(valueLabel_, valueLabel_->left, valueTop + static_cast<int32_t>(mark.y));
    }

    const size_t count = chartPoints_.size();
    // Must stay the same window as in ScaleFinanceAxis, or points could fall outside the axis.
    const size_t first = count > kMaxColumns ? count - kMaxColumns : 0;
    // The early return on an empty list keeps the divisor at 1 or more. A width of 600 over 12
    // points gives slots of 50, with the first centre at 25.
    const float w = width / static_cast<float>(count - first);
    const bool bars = funcIndex_ == kFinanceBarFunction;
    const bool writeValues = showCheckBox_->checked;
    std::array<bool, kLegendCount> shown{};
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = FinanceSeriesShown(bitCheckBoxes_[i]);
    auto yOf = [&](double v) { return static_cast<float>((axisTop_ - v) * height / range); };
    // The two positions have different origins: cx is relative to the panel's left edge, while
    // labelTop already includes the panel's top.
    auto writeValue = [&](size_t series, double v, float cx, float labelTop) {
        if (!writeValues)
            return;
        std::string text;
        markLabel_->caption = GetText(text, kFinancePointText, v);
        markLabel_->font.textColor = kFinanceSeriesColours[series].Vc();
        kit::DrawPlaced(markLabel_, charts::Whole(left + cx - markLabel_->width / 2.0f),
                        charts::Whole(labelTop));
    };

    std::vector<ChartColoredVertex> triangles;
    std::array<std::vector<ChartPoint>, kLegendCount> lines;
    const float zero = yOf(0.0);
    const float dateWidth = static_cast<float>(dateLabel_->width);
    // Starts at a full label width so that the first label passes. With a width of 60 and slots of
    // 25, the next can come three slots later, at 75, which keeps neighbours from overlapping.
    float gap = dateWidth;
    for (size_t p = first; p < count; ++p) {
        const FinanceChartPoint& point = chartPoints_[p];
        const float cx = (static_cast<float>(p - first) + 0.5f) * w;
        for (size_t i = 0; i < kLegendCount; ++i) {
            const double v = point.values[i];
            // A skipped value adds no point, so a line joins its neighbours straight across the
            // gap.
            if (!shown[i] || v == 0.0 || !std::isfinite(v))
                continue;
            const float y = yOf(v);
            // The bars of all series in a slot share one centre and width, so they overlay each
            // other in slot order rather than standing side by side.
            if (bars) {
                // Bars stand on the zero line, or hang from it.
                charts::AddRect(triangles, left + cx - w / 4.0f, top + std::min(y, zero),
                                  left + cx + w / 4.0f, top + std::max(y, zero), kFinanceSeriesColours[i]);
                writeValue(i, v, cx, v > 0.0 ? top + y - markLabel_->height : top + y);
            } else {
                lines[i].push_back({left + cx, top + y});
                writeValue(i, v, cx, top + y - markLabel_->height);
            }
        }
        gap += w;
        if (!point.label.empty() && gap >= dateWidth) {
            dateLabel_->caption = point.label;
            kit::DrawPlaced(dateLabel_, charts::Whole(left + cx - dateWidth / 2.0f), dateLabel_->top);
            gap = 0.0f;
        }
    }
    if (bars) {
        GLDrawColoredTriangles(triangles);
        return;
    }
    for (size_t i = 0; i < kLegendCount; ++i)
        if (!lines[i].empty()) {
            GLSetColor(kFinanceSeriesColours[i].rgba);
            GLDrawLineStrip(lines[i], 1.0f);
        }
}

// ---------------------------------------------------------------------------------------------------------
// The table

void AnalyseFinanceUI::PaintTable(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* panel = sender;
    // Function 3 has the second list panel and the others the first; a paint call from the panel
    // not in use is ignored.
    if (!ControlsComplete() || !panel || !panel->visible || panel != listPanels_[funcIndex_ == 3 ? 1 : 0])
        return;
    // Rows start one unit label below the panel's top and headings at the top itself. The offsets
    // passed to the draws below are added to these places, so the controls must be placed first.
    const int32_t headTop = panel->top + unitLabel_->height;
    kit::Placed keptName(nameLabel_, nameLabel_->left, headTop);
    kit::Placed keptNum(numLabel_, numLabel_->left, headTop);
    kit::Placed keptLine(linePanel_, linePanel_->left, headTop);
    kit::Placed keptHeading(titleLabels_[1], titleLabels_[1]->left, panel->top);
    kit::Placed keptTitle(titleLabels_[0], titleLabels_[0]->left, panel->top);
    kit::Placed keptTitlePanel(titlePanels_[0], titlePanels_[0]->left, panel->top);
    const int32_t right = panel->left + panel->width, bottom = panel->top + panel->height;
    const int32_t rowsClip[4] = {panel->left, panel->top + nameLabel_->height, right, bottom};
    // Figures are clipped to the right of the names and below the headings, so scrolling does not
    // carry them over either.
    const int32_t cellsClip[4] = {titleLabels_[1]->left, panel->top + titleLabels_[1]->height, right, bottom};
    const int32_t headClip[4] = {titleLabels_[1]->left, panel->top, right,
                                 panel->top + titleLabels_[1]->height};
    const int32_t sx = static_cast<int32_t>(scrollX_);
    const int32_t columnWidth = numLabel_->width;

    for (size_t r = 0; r < rows_.size(); ++r) {
        const FinanceRow& row = rows_[r];
        if (row.funcIndex != funcIndex_)
            continue;
        const int32_t ry = row.y + static_cast<int32_t>(scrollY_);
        if (headTop + ry + row.height <= panel->top || headTop + ry >= bottom)
            continue;
        // r runs over the rows of all functions, so the striping follows a row's place in the
        // whole list and does not shift with scrolling.
        if (r % 2 == 1) {
            linePanel_->height = row.height;
            kit::DrawClipped(linePanel_, rowsClip, 0, ry);
        }
        nameLabel_->caption = row.name;
        kit::DrawClipped(nameLabel_, rowsClip, row.x, ry);
        if (row.noData) {
            numLabel_->caption = "no data";
            numLabel_->font.textColor = palette::kFlat.Vc();
            numLabel_->height = row.height;
            kit::DrawClipped(numLabel_, rowsClip, 0, ry);
            continue;
        }
        // The cells index their vector unchecked, so CountOf must count the one the current type
        // reads.
        const size_t cells = std::min<size_t>(CountOf(row), kMaxColumns);
        for (size_t j = 0; j < cells; ++j) {
            // Computed in 64 bits so the column product cannot overflow; once one column starts
            // past the right edge, the later ones do too.
            const int64_t x = int64_t{numLabel_->left} + sx + static_cast<int64_t>(j) * columnWidth;
            if (x > right)
                break;
            FinanceCell cell;
            if (typeIndex_ == 2)
                cell = FinanceCellText(row.yearValues[j].value, row.yearValues[j].empty);
            else if (typeIndex_ == 1)
                cell = FinanceCellText(row.values[j].second, row.values[j].secondEmpty);
            else
                cell = FinanceCellText(row.values[j].first, row.values[j].firstEmpty);
            numLabel_->caption = cell.text;
            numLabel_->font.textColor = cell.colour->Vc();
            kit::DrawClipped(numLabel_, cellsClip, sx + static_cast<int32_t>(j) * columnWidth, ry);
        }
    }
    // The cells and the no-data text recolour this shared label, so its plain colour is put back.
    numLabel_->font.textColor = palette::kFlat.Vc();
    panel->canvas.SetClip(nullptr);
    if (rows_.empty())
        return;
    // Drawn after the rows so that the title covers rows scrolled beneath it.
    titlePanels_[0]->Draw();
    titleLabels_[0]->Draw();
    // Every row with figures carries the same periods; the first one gives the headings (a row without
    // figures would give none).
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [](const FinanceRow& row) { return !row.values.empty(); });
    if (found == rows_.end())
        return;
    const FinanceRow& head = *found;
    const size_t headings = std::min<size_t>(CountOf(head), kMaxColumns);
    VCLabel* heading = titleLabels_[1];
    for (size_t j = 0; j < headings; ++j) {
        // A period key splits into year and quarter: 202304 gives 2023Q4. A column without a key
        // is left without a heading.
        if (typeIndex_ == 2)
            heading->caption = FinanceInteger(head.years[j]);
        else if (j < head.periods.size())
            heading->caption =
                FinanceInteger(head.periods[j] / 100) + "Q" + FinanceInteger(head.periods[j] % 100);
        else
            continue;
        // Headings advance by their own width but cells by the number label's, so the two widths
        // must be equal for headings to stand over their columns.
        kit::DrawClipped(heading, headClip, static_cast<int32_t>(j) * heading->width + sx, 0);
    }
    heading->canvas.SetClip(nullptr);
}
