// The financial report panel's chart painters: the frame every pane shares (no-data label, value labels with
// their grid lines, period labels) and the bars, candles and lines each page draws in its two panes.
#include "screens/analysis/AnalyseReportUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/charts/ChartKit.h"

namespace {

// The filtered line painters treat a value at or above this as no value and leave a gap there.
constexpr double kMarkerLimit = AnalyseReportUI::kNoValueLimit;
constexpr float kReportGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};

// How a pane's period label is made from its row's label.
enum PeriodRule : int32_t {
    kLabelAsIs,
    kFromThird,      // 2023 -> 23
    kYearDigits,     // 202303 -> 20... the third and fourth characters
    kQuarterRule,    // 3Q23 -> 23-3; a month label gives its year
    kYearFirst,      // 3Q23 -> 23-3 always
    // PeriodText has no case for this rule and returns the label whole; PaintFrame does the
    // filtering by month.
    kQuarterMonths,  // as it is, only on months starting a quarter
};

// The period text of a label; empty, and not drawn, for a label too short for its rule's cut.
std::string PeriodText(const std::string& label, int32_t rule) {
    switch (rule) {
        case kFromThird:
            return label.size() > 2 ? label.substr(2) : std::string();
        case kYearDigits:
            return label.size() > 3 ? label.substr(2, 2) : std::string();
        case kQuarterRule:
            // "3Q23" gives "23-3", while "202303" has no Q in second place and gives "2023" below.
            // The length test comes first so that label[1] exists.
            if (label.size() > 2 && label[1] == 'Q')
                return label.substr(2) + "-" + label.substr(0, 1);
            return label.size() > 3 ? label.substr(0, 4) : std::string();
        case kYearFirst:
            // Unlike the rule above, this one doesn't look for the Q, so it suits rows whose
            // labels are known to be quarters.
            return label.size() > 2 ? label.substr(2) + "-" + label.substr(0, 1) : std::string();
        default:
            return label;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The frame

namespace reportpaint {

// The scroll position the columns start at: the last m of n rows at most, so that a position left from a
// longer list still fills the columns.
int64_t ShownPosition(int64_t position, int64_t n, int32_t m) {
    // With 10 rows and 4 columns a position of 9 becomes 6. With fewer rows than columns the inner
    // max keeps the upper bound at 0, since clamp needs its low bound not to exceed its high one.
    return std::clamp<int64_t>(position, 0, std::max<int64_t>(0, n - m));
}

// What one pane's painter reads: the panel's rectangle, its columns and its three ranges.
struct Pane {
    float x0 = 0, y0 = 0, W = 0, H = 0;
    // Width of a column in pixels; below it the column count, the row count and the scroll
    // position, already limited by ShownPosition.
    float w = 0;
    int32_t m = 0;
    int64_t n = 0;
    int64_t p = 0;
    // The values at the panel's upper and lower edge, one entry for each of the three ranges, so
    // that series of different scales can share a pane.
    std::array<float, 3> top{};
    std::array<float, 3> bottom{};

    // The row of column i, or -1 outside the rows.
    int64_t Row(int32_t i) const {
        // Columns run from the end of the row list backwards: with 10 rows and position 2, column
        // 0 shows row 7 and column 1 row 6. Callers must test for -1 before they index the rows.
        const int64_t index = n - 1 - (p + i);
        return index >= 0 && index < n ? index : -1;
    }
    // The middle of the column: with x0 = 100 and w = 20, column 0 is centred at 110 and column 1
    // at 130.
    float X(int32_t i) const { return x0 + (static_cast<float>(i) + 0.5f) * w; }
    bool Spread(int32_t range) const {
        // Equal edges would make Y divide by zero.
        return top[static_cast<size_t>(range)] != bottom[static_cast<size_t>(range)];
    }
    // A value on a range; a range without spread places nothing (the caller tests Spread).
    float Y(int32_t range, double v) const {
        // Linear from top to bottom edge: for y0 = 10, H = 200 and a range of 50 to -50, the value
        // 25 lies at 10 + 200 * 25 / 100 = 60. A value that isn't finite falls on the lower edge.
        // Values outside the range aren't limited and land outside the panel.
        const double t = top[static_cast<size_t>(range)];
        const double b = bottom[static_cast<size_t>(range)];
        if (t == b || !std::isfinite(v))
            return y0 + H;
        return static_cast<float>(y0 + H * (t - v) / (t - b));
    }
};

}  // namespace reportpaint

using reportpaint::Pane;

// Draws what surrounds a chart and tells the painter whether to go on; false means there is
// nothing to plot or the controls aren't ready. On true the canvas is left clipped to the pane, so
// the painter's bars and lines must follow this call and come out on top of the grid.
bool AnalyseReportUI::PaintFrame(VisualComponent* panel, int32_t pane, const std::vector<ReportRow>& rows,
                                 bool leftGrid, bool rightLabels, bool rightGrid, int32_t periodRule) {
    if (!ControlsComplete() || !panel || pane < 0 || pane > 1)
        return false;
    // 1. A pane without rows shows only the no-data label, stretched over it.
    if (rows.empty()) {
        // Both panes use this one label, so it is placed anew whenever it is drawn.
        noDataLabel_->left = panel->left;
        noDataLabel_->top = panel->top;
        noDataLabel_->width = panel->width;
        noDataLabel_->height = panel->height;
        noDataLabel_->Update();
        noDataLabel_->Draw();
        return false;
    }
    const size_t side = static_cast<size_t>(pane);
    const int32_t x0 = panel->left;
    const int32_t y0 = panel->top;
    const int32_t W = panel->width;
    const int32_t H = panel->height;
    // 2. The value labels stand beside the panel, outside its clip.
    panel->canvas.SetClip(nullptr);
    lNumLabel_->left = x0 - lNumLabel_->width;
    if (rightLabels)
        rNumLabel_->left = x0 + W;
    // Half a label above the panel's edge, so that adding an axis offset centres the text on its
    // grid line. With the panel at 100 and a label 20 high, the top is 90; an offset of 50 puts
    // the text at 140 to 160 and the line at 150.
    lNumLabel_->top = rNumLabel_->top = y0 - lNumLabel_->height / 2;
    // The same label serves both panes, so its colour is set here for each pane but the left one
    // of page 0, which keeps the colour the label has.
    if (!(pane == 0 && currentPage_ == 0))
        lNumLabel_->font.textColor = VCColor{1.0f, 1.0f, 1.0f, 1.0f};
    // 3. Labels of both sides; grid lines at one side's.
    auto drawLabels = [&](const std::vector<ReportAxisLabel>& labels, VCLabel* label, bool grid) {
        for (const ReportAxisLabel& axis : labels) {
            label->caption = axis.text;
            // Limited before the cast, because converting a float that doesn't fit an int32_t is
            // undefined. An offset that isn't finite counts as 0.
            const int32_t d =
                std::isfinite(axis.y) ? static_cast<int32_t>(std::clamp(axis.y, -1e6f, 1e6f)) : 0;
            if (grid) {
                GLSetColor(kReportGrid);
                GLDrawLine(static_cast<float>(x0), static_cast<float>(y0 + d), static_cast<float>(x0 + W),
                           static_cast<float>(y0 + d), 1.0f);
            }
            // Moved by d and moved back after drawing, so that the next axis label starts from the
            // same base.
            label->top += d;
            label->Update();
            label->Draw();
            label->top -= d;
        }
    };
    drawLabels(axisLabels_[side][0], lNumLabel_, leftGrid);
    if (rightLabels)
        drawLabels(axisLabels_[side][1], rNumLabel_, rightGrid);
    // 4. The panel and a strip of the period label's height below it.
    const int32_t clip[4] = {0, 0, W, H + dateLabel_->height};
    panel->canvas.SetClip(clip);
    // 6. Period labels by running width, so that they never overlap.
    const int64_t n = static_cast<int64_t>(rows.size());
    const int32_t m = std::clamp(shownColumns_[side], 0, kMaxColumns);
    // MakePane limits the position by the same function, which keeps period labels under the bars
    // they belong to.
    const int64_t p = reportpaint::ShownPosition(scrollBars_[side] ? scrollBars_[side]->position : 0, n, m);
    const float w = columnWidth_[side];
    // Starting at a full label width lets the first column have a label. With labels 40 wide and
    // columns of 15, the sum after column 0 is reset to 0 and then grows 15, 30, 45, so the next
    // label comes at column 3.
    float running = static_cast<float>(dateLabel_->width);
    for (int32_t i = 0; i < m; ++i) {
        running += w;
        const int64_t index = n - 1 - (p + i);
        if (running < static_cast<float>(dateLabel_->width) || index < 0 || index >= n)
            continue;
        const std::string& label = rows[static_cast<size_t>(index)].label;
        // The month is what follows the fourth character: "202304" gives "04" and passes, "202305"
        // is passed over. A column skipped here doesn't reset the running width, so the next
        // quarter month can take its label at once.
        if (periodRule == kQuarterMonths) {
            const std::string month = label.size() > 4 ? label.substr(4) : std::string();
            if (month != "01" && month != "04" && month != "07" && month != "10")
                continue;
        }
        const std::string text = PeriodText(label, periodRule);
        if (text.empty())
            continue;
        const float X = static_cast<float>(x0) + (static_cast<float>(i) + 0.5f) * w;
        // Centred on the column, and limited before the cast for the same reason as the axis
        // offsets.
        dateLabel_->left =
            static_cast<int32_t>(std::clamp(X - static_cast<float>(dateLabel_->width / 2), -1e6f, 1e6f));
        dateLabel_->top = y0 + H;
        dateLabel_->caption = text;
        dateLabel_->Update();
        dateLabel_->Draw();
        running = 0.0f;
    }
    return true;
}

namespace {

// One pane's geometry for a painter, from the screen's members.
Pane MakePane(const VisualComponent* panel, int64_t rows, int32_t shown, float width, int64_t position,
              const std::array<float, 3>& tops, const std::array<float, 3>& bottoms) {
    // Copies the screen's members into one value, so that the helpers below need no access to the
    // screen. Column count and position get the same limits as in PaintFrame, and a width that
    // isn't finite becomes 0, which collapses the columns instead of spreading bad coordinates.
    Pane pane;
    pane.x0 = static_cast<float>(panel->left);
    pane.y0 = static_cast<float>(panel->top);
    pane.W = static_cast<float>(panel->width);
    pane.H = static_cast<float>(panel->height);
    pane.w = std::isfinite(width) ? width : 0.0f;
    pane.m = std::clamp(shown, 0, AnalyseReportUI::kMaxColumns);
    pane.n = rows;
    pane.p = reportpaint::ShownPosition(position, rows, pane.m);
    pane.top = tops;
    pane.bottom = bottoms;
    return pane;
}

// A line of value k on a range: a segment between each pair of neighbouring columns whose ends both pass
// `keep`.
template <class Keep>
void AddLine(const Pane& pane, const std::vector<ReportRow>& rows, size_t k, int32_t range, Keep keep,
             const ColorValue& colour) {
    // Draws nothing for a range without spread, so callers needn't test it themselves.
    if (!pane.Spread(range))
        return;
    // Points go in as pairs, one pair a segment, so an inner point appears twice. A row that fails
    // `keep` leaves a gap on both sides: with columns 0 to 4 and column 2 failing, the segments
    // are 0-1 and 3-4.
    std::vector<ChartPoint> points;
    for (int32_t i = 0; i + 1 < pane.m; ++i) {
        const int64_t a = pane.Row(i);
        const int64_t b = pane.Row(i + 1);
        if (a < 0 || b < 0)
            continue;
        const ReportRow& ra = rows[static_cast<size_t>(a)];
        const ReportRow& rb = rows[static_cast<size_t>(b)];
        if (!keep(ra, k) || !keep(rb, k))
            continue;
        points.push_back({pane.X(i), pane.Y(range, ra.value[k])});
        points.push_back({pane.X(i + 1), pane.Y(range, rb.value[k])});
    }
    if (points.empty())
        return;
    GLSetColor(colour);
    GLDrawLines(points, 1.0f);
}

// For series drawn without gaps; a value that isn't finite then falls on the lower edge through Y.
bool Always(const ReportRow&, size_t) {
    return true;
}
// A set flag for value k takes that point out of the line, while the row's other values may still
// be drawn.
bool Flagless(const ReportRow& row, size_t k) {
    return !row.flag[k];
}
// NaN fails as well, since a comparison with NaN is false.
bool BelowMarker(const ReportRow& row, size_t k) {
    return row.value[k] < kMarkerLimit;
}
bool FlaglessBelowMarker(const ReportRow& row, size_t k) {
    return !row.flag[k] && row.value[k] < kMarkerLimit;
}

// Rule Z: a bar on range A stands on the bottom edge, hangs from the top edge or stands on or hangs from the
// zero line, as the range lies; false for a bar of no height.
bool ZeroLineBar(const Pane& pane, double v, float& top, float& bottom) {
    // Works on range 0 alone, and leaves `top` and `bottom` without meaning when it returns false,
    // so callers must test the result first.
    if (!pane.Spread(0) || !std::isfinite(v))
        return false;
    const float max = pane.top[0];
    const float min = pane.bottom[0];
    if (min >= 0 && max >= 0) {
        top = pane.Y(0, v);
        bottom = pane.y0 + pane.H;
    } else if (max <= 0) {
        // The range reaches no higher than zero, so the zero line is at or above the upper edge
        // and bars grow downwards from there.
        top = pane.y0;
        bottom = pane.Y(0, v);
    } else {
        // Here max is above and min below zero, so neither division can be by zero. With y0 = 0, H
        // = 200, max = 30 and min = -10, the zero line is at 200 * 30 / 40 = 150. The value 15
        // gives a bar from 75 to 150, and -5 one from 150 to 150 + 5 * 50 / 10 = 175.
        const float z = pane.H * max / (max - min);
        if (v > 0) {
            top = pane.Y(0, v);
            bottom = pane.y0 + z;
        } else if (v < 0) {
            top = pane.y0 + z;
            bottom = static_cast<float>(pane.y0 + z + v * (pane.H - z) / min);
        } else {
            return false;
        }
    }
    // Also turns away a bar whose ends come out reversed, as for a value below the lower edge of a
    // positive range.
    return bottom - top > 0.0f;
}

// Candles of values 1 to 4 on range B, then the price ratio's polyline of value 0 on range A.
void DrawCandlesAndPolyline(const Pane& pane, const std::vector<ReportRow>& rows, bool candles, bool polyline,
                            bool skipNonPositive, const ColorValue& colour) {
    std::vector<ChartColoredVertex> bodies;
    if (candles && pane.Spread(1)) {
        for (int32_t i = 0; i < pane.m; ++i) {
            const int64_t r = pane.Row(i);
            if (r < 0)
                continue;
            const ReportRow& row = rows[static_cast<size_t>(r)];
            const float a = static_cast<float>(row.value[1]);
            const float b = static_cast<float>(row.value[2]);
            // The tint follows the sign of value 1 minus value 2. It uses the floats the body is
            // built from, so that colour and shape can't disagree after rounding.
            const ColorValue tint = palette::SignColour(static_cast<double>(a) - b).Value();
            const float X = pane.X(i);
            const float ya = pane.Y(1, a);
            const float yb = pane.Y(1, b);
            // The larger value lies higher on the screen and so gives the top. Equal ends get a
            // height of one pixel, or the body would vanish.
            const float top = a > b ? ya : yb;
            const float height = ya == yb ? 1.0f : std::fabs(ya - yb);
            charts::AddRect(bodies, X - 0.375f * pane.w, top, X + 0.375f * pane.w, top + height,
                            charts::BytesOf(tint));
            // The wick is one pixel wide and runs from value 3 to value 4 in the body's colour;
            // the body takes three quarters of the column.
            charts::AddRect(bodies, X - 0.5f, pane.Y(1, row.value[3]), X + 0.5f, pane.Y(1, row.value[4]),
                            charts::BytesOf(tint));
        }
    }
    if (!bodies.empty())
        GLDrawColoredTriangles(bodies);
    if (!polyline || !pane.Spread(0))
        return;
    // Unlike AddLine, this strip bridges gaps: if column 2 is left out, column 1 is joined
    // straight to column 3.
    std::vector<ChartPoint> points;
    for (int32_t i = 0; i < pane.m; ++i) {
        const int64_t r = pane.Row(i);
        if (r < 0)
            continue;
        const double v = rows[static_cast<size_t>(r)].value[0];
        // Written as a negated test so that NaN is dropped along with zero and negative values.
        if (skipNonPositive && !(v > 0))
            continue;
        points.push_back({pane.X(i), pane.Y(0, v)});
    }
    // A strip needs two points to show a line.
    if (points.size() < 2)
        return;
    GLSetColor(colour);
    GLDrawLineStrip(points, 1.0f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Pane 0

namespace {

// Being visible counts too: ShowPage hides unused boxes but leaves their ticks, so a tick alone
// may stem from another page. A missing box reads as off.
bool On(const VCCheckBox* box) {
    return box && box->visible && box->checked;
}

}  // namespace

// Declares `pane`, `colours`, `colour` and `baseline` in the calling painter, so it can stand once
// in a scope and needs a parameter named `panel`. It belongs after PaintFrame has returned true. A
// series without a legend colour is drawn white. The casts to void quiet warnings in painters that
// don't use a name.
#define REPORT_PANE(side, rows)                                                                           \
    const Pane pane =                                                                                     \
        MakePane(panel, static_cast<int64_t>((rows).size()), shownColumns_[side], columnWidth_[side],     \
                 scrollBars_[side] ? scrollBars_[side]->position : 0, axisTop_[side], axisBottom_[side]); \
    const std::vector<ColorValue>& colours = (side) == 0 ? leftLegendColours_ : rightLegendColours_;      \
    auto colour = [&colours](size_t k) {                                                                  \
        return k < colours.size() ? colours[k] : ColorValue{1.0f, 1.0f, 1.0f, 1.0f};                      \
    };                                                                                                    \
    const float baseline = pane.y0 + pane.H;                                                              \
    (void)baseline;                                                                                       \
    (void)colour

// Three scales share this pane: bars of value 0 on range 1, a line of value 3 on range 0 and one
// of value 5 on range 2. The bars have no check box and take the third legend colour.
void AnalyseReportUI::PaintRevenueChart(VisualComponent* panel) {
    if (!PaintFrame(panel, 0, revenueRows_, false, true, true, kLabelAsIs))
        return;
    REPORT_PANE(0, revenueRows_);
    std::vector<ChartColoredVertex> bars;
    if (pane.Spread(1)) {
        for (int32_t i = 0; i < pane.m; ++i) {
            const int64_t r = pane.Row(i);
            if (r < 0)
                continue;
            const float top = pane.Y(1, revenueRows_[static_cast<size_t>(r)].value[0]);
            // Skips bars of no height and those whose value lies below the range. The bars are
            // half a column wide, which leaves a gap between neighbours.
            if (top < baseline)
                charts::AddRect(bars, pane.X(i) - pane.w / 4, top, pane.X(i) + pane.w / 4, baseline,
                                charts::BytesOf(colour(2)));
        }
    }
    if (!bars.empty())
        GLDrawColoredTriangles(bars);
    if (On(bitCheckBoxes_[0]))
        AddLine(pane, revenueRows_, 3, 0, Always, colour(0));
    if (On(bitCheckBoxes_[1]))
        AddLine(pane, revenueRows_, 5, 2, Always, colour(1));
}

// Bars alone, in one of three forms depending on which of the two boxes are ticked.
void AnalyseReportUI::PaintDividendChart(VisualComponent* panel) {
    if (!PaintFrame(panel, 0, annualChartRows_, true, false, false, kFromThird))
        return;
    REPORT_PANE(0, annualChartRows_);
    const bool cash = bitCheckBoxes_[0] && bitCheckBoxes_[0]->checked;
    const bool stock_ = bitCheckBoxes_[1] && bitCheckBoxes_[1]->checked;
    std::vector<ChartColoredVertex> bars;
    auto bar = [&](int32_t i, double v, const ColorValue& tint) {
        const float top = pane.Y(0, v);
        if (pane.Spread(0) && top < baseline)
            charts::AddRect(bars, pane.X(i) - pane.w / 4, top, pane.X(i) + pane.w / 4, baseline,
                            charts::BytesOf(tint));
    };
    for (int32_t i = 0; i < pane.m; ++i) {
        const int64_t r = pane.Row(i);
        if (r < 0)
            continue;
        const ReportRow& row = annualChartRows_[static_cast<size_t>(r)];
        // Value 2 goes in first and value 0 in front of it from the same baseline, so the second
        // colour shows just where value 2 reaches higher. With 3 in value 0 and 5 in value 2 it
        // covers 3 to 5. The order of the two calls matters.
        if (cash && stock_) {
            bar(i, row.value[2], colour(1));
            bar(i, row.value[0], colour(0));
        } else if (cash) {
            bar(i, row.value[0], colour(0));
        } else if (stock_) {
            bar(i, row.value[1], colour(1));
        }
    }
    if (!bars.empty())
        GLDrawColoredTriangles(bars);
}

// Plots the rows its table shows, so chart and table stay in step. Bars may lie on either side of
// zero, hence ZeroLineBar.
void AnalyseReportUI::PaintLossChart(VisualComponent* panel) {
    const std::vector<ReportRow>& rows = lossTable_.shown;
    if (!PaintFrame(panel, 0, rows, true, false, false, kQuarterRule))
        return;
    REPORT_PANE(0, rows);
    std::vector<ChartColoredVertex> bars;
    for (int32_t i = 0; i < pane.m; ++i) {
        const int64_t r = pane.Row(i);
        if (r < 0)
            continue;
        const ReportRow& row = rows[static_cast<size_t>(r)];
        // The longer bar first, so that the shorter stands in front of it.
        const size_t order[2] = {std::fabs(row.value[1]) > std::fabs(row.value[2]) ? size_t{0} : size_t{1},
                                 std::fabs(row.value[1]) > std::fabs(row.value[2]) ? size_t{1} : size_t{0}};
        // `s` picks box and colour, and 1 + s the value. With 8 in value 1 and -3 in value 2 the
        // order is 0, 1; length decides, not sign.
        for (size_t s : order) {
            float top = 0, bottom = 0;
            if (On(bitCheckBoxes_[s]) && ZeroLineBar(pane, row.value[1 + s], top, bottom))
                charts::AddRect(bars, pane.X(i) - pane.w / 4, top, pane.X(i) + pane.w / 4, bottom,
                                charts::BytesOf(colour(s)));
        }
    }
    if (!bars.empty())
        GLDrawColoredTriangles(bars);
}

// Bars of value 0 on range 0 with the lines of values 1 and 2 over them on range 1, where rows at
// the marker limit leave gaps.
void AnalyseReportUI::PaintExpenditureChart(VisualComponent* panel) {
    if (!PaintFrame(panel, 0, expenditureRows_, false, true, true, kYearDigits))
        return;
    REPORT_PANE(0, expenditureRows_);
    std::vector<ChartColoredVertex> bars;
    if (On(bitCheckBoxes_[0]) && pane.Spread(0)) {
        for (int32_t i = 0; i < pane.m; ++i) {
            const int64_t r = pane.Row(i);
            if (r >= 0)
                charts::AddRect(bars, pane.X(i) - pane.w / 4,
                                pane.Y(0, expenditureRows_[static_cast<size_t>(r)].value[0]),
                                pane.X(i) + pane.w / 4, baseline, charts::BytesOf(colour(0)));
        }
    }
    if (!bars.empty())
        GLDrawColoredTriangles(bars);
    for (size_t s = 1; s <= 2; ++s) {
        if (On(bitCheckBoxes_[s]))
            AddLine(pane, expenditureRows_, s, 1, BelowMarker, colour(s));
    }
}

// Boxes 0 and 2 are bars of values 0 and 3 on range 0; boxes 1 and 3 are lines of values 2 and 5
// on range 1.
void AnalyseReportUI::PaintInventoryChart(VisualComponent* panel) {
    if (!PaintFrame(panel, 0, inventoryRows_, false, true, true, kYearFirst))
        return;
    REPORT_PANE(0, inventoryRows_);
    std::vector<ChartColoredVertex> bars;
    if (pane.Spread(0)) {
        for (size_t s : {size_t{0}, size_t{2}}) {
            if (!On(bitCheckBoxes_[s]))
                continue;
            for (int32_t i = 0; i < pane.m; ++i) {
                const int64_t r = pane.Row(i);
                if (r < 0)
                    continue;
                const size_t k = s == 0 ? 0 : 3;
                // The two bars share the column's middle as their border: in a column 40 wide
                // centred at 100 they take 90 to 100 and 100 to 110. If one box is off, the other
                // bar keeps its half.
                const float left = s == 0 ? pane.X(i) - pane.w / 4 : pane.X(i);
                charts::AddRect(bars, left, pane.Y(0, inventoryRows_[static_cast<size_t>(r)].value[k]),
                                left + pane.w / 4, baseline, charts::BytesOf(colour(s)));
            }
        }
    }
    if (!bars.empty())
        GLDrawColoredTriangles(bars);
    if (On(bitCheckBoxes_[1]))
        AddLine(pane, inventoryRows_, 2, 1, Flagless, colour(1));
    if (On(bitCheckBoxes_[3]))
        AddLine(pane, inventoryRows_, 5, 1, Flagless, colour(3));
}

void AnalyseReportUI::PaintFinanceChart(VisualComponent* panel) {
    const std::vector<ReportRow>& rows = financeTable_.shown;
    if (!PaintFrame(panel, 0, rows, true, true, false, kQuarterRule))
        return;
    REPORT_PANE(0, rows);
    for (size_t s = 0; s < 3; ++s) {
        // The first two lines share range 0, and the third has range 1 to itself.
        if (On(bitCheckBoxes_[s]))
            AddLine(pane, rows, s, s < 2 ? 0 : 1, Flagless, colour(s));
    }
}

// Three lines on one range, so the frame needs no labels on the right.
void AnalyseReportUI::PaintDebtChart(VisualComponent* panel) {
    if (!PaintFrame(panel, 0, debtRows_, true, false, false, kYearFirst))
        return;
    REPORT_PANE(0, debtRows_);
    for (size_t s = 0; s < 3; ++s) {
        if (On(bitCheckBoxes_[s]))
            AddLine(pane, debtRows_, s, 0, Flagless, colour(s));
    }
}

void AnalyseReportUI::PaintPerChart(VisualComponent* panel) {
    if (!PaintFrame(panel, 0, perRows_, false, true, true, kQuarterMonths))
        return;
    REPORT_PANE(0, perRows_);
    // The first box governs the line and the second the candles. The candles take their tint from
    // the sign of the change, so the legend colour goes to the line alone. Values of zero or less
    // are left out of the line.
    DrawCandlesAndPolyline(pane, perRows_, On(bitCheckBoxes_[1]), On(bitCheckBoxes_[0]), true, colour(0));
}

// ---------------------------------------------------------------------------------------------------------
// Pane 1

void AnalyseReportUI::PaintEpsChart(VisualComponent* panel) {
    if (!PaintFrame(panel, 1, epsRows_, true, false, false, kLabelAsIs))
        return;
    REPORT_PANE(1, epsRows_);
    // One list a box, drawn in box order; the bars stand side by side, as in PaintInventoryChart,
    // so neither covers the other.
    std::vector<ChartColoredVertex> bars[2];
    for (size_t s = 0; s < 2; ++s) {
        if (!On(rCheckBoxes_[s]))
            continue;
        for (int32_t i = 0; i < pane.m; ++i) {
            const int64_t r = pane.Row(i);
            float top = 0, bottom = 0;
            if (r < 0 ||
                !ZeroLineBar(pane, epsRows_[static_cast<size_t>(r)].value[s == 0 ? 0 : 3], top, bottom))
                continue;
            const float left = s == 0 ? pane.X(i) - pane.w / 4 : pane.X(i);
            charts::AddRect(bars[s], left, top, left + pane.w / 4, bottom, charts::BytesOf(colour(s)));
        }
    }
    for (const auto& list : bars) {
        if (!list.empty())
            GLDrawColoredTriangles(list);
    }
}

// Bars of value 5 around the zero line, with four lines over them on range 1.
void AnalyseReportUI::PaintProfitChart(VisualComponent* panel) {
    const std::vector<ReportRow>& rows = profitTable_.shown;
    if (!PaintFrame(panel, 1, rows, false, true, true, kQuarterRule))
        return;
    REPORT_PANE(1, rows);
    std::vector<ChartColoredVertex> bars;
    if (On(rCheckBoxes_[0])) {
        for (int32_t i = 0; i < pane.m; ++i) {
            const int64_t r = pane.Row(i);
            float top = 0, bottom = 0;
            if (r >= 0 && ZeroLineBar(pane, rows[static_cast<size_t>(r)].value[5], top, bottom))
                charts::AddRect(bars, pane.X(i) - pane.w / 4, top, pane.X(i) + pane.w / 4, bottom,
                                charts::BytesOf(colour(0)));
        }
    }
    if (!bars.empty())
        GLDrawColoredTriangles(bars);
    for (size_t s = 1; s <= 4; ++s) {
        // Box 0 belongs to the bars, so box s stands for value s - 1: box 1 draws value 0 and box
        // 4 value 3.
        if (On(rCheckBoxes_[s]))
            AddLine(pane, rows, s - 1, 1, Flagless, colour(s));
    }
}

void AnalyseReportUI::PaintContractChart(VisualComponent* panel) {
    // Both ranges without spread: nothing to place, not even the value labels of an earlier scale.
    const bool flat = axisTop_[1][0] == axisBottom_[1][0] && axisTop_[1][1] == axisBottom_[1][1];
    // An empty list goes on to PaintFrame, which shows the no-data label. Range 2 isn't tested
    // because this painter places nothing on it.
    if (!contractRows_.empty() && flat)
        return;
    if (!PaintFrame(panel, 1, contractRows_, true, true, false, kYearFirst))
        return;
    REPORT_PANE(1, contractRows_);
    std::vector<ChartColoredVertex> bars;
    if (On(rCheckBoxes_[0]) && pane.Spread(0)) {
        for (int32_t i = 0; i < pane.m; ++i) {
            const int64_t r = pane.Row(i);
            // Zero, negative and NaN values get no bar.
            if (r < 0 || !(contractRows_[static_cast<size_t>(r)].value[0] > 0))
                continue;
            charts::AddRect(bars, pane.X(i) - pane.w / 4,
                            pane.Y(0, contractRows_[static_cast<size_t>(r)].value[0]), pane.X(i) + pane.w / 4,
                            baseline, charts::BytesOf(colour(0)));
        }
    }
    if (!bars.empty())
        GLDrawColoredTriangles(bars);
    for (size_t s = 1; s <= 3; ++s) {
        if (On(rCheckBoxes_[s]))
            AddLine(pane, contractRows_, s, 1, BelowMarker, colour(s));
    }
}

// Uses all three ranges: bars of value 0 on range 2, lines of values 1 and 2 on range 1 and the
// line of value 3 on range 0. The fill of the axis ranges must keep to this assignment.
void AnalyseReportUI::PaintOperatingChart(VisualComponent* panel) {
    if (!PaintFrame(panel, 1, operatingRows_, false, true, true, kYearFirst))
        return;
    REPORT_PANE(1, operatingRows_);
    std::vector<ChartColoredVertex> bars;
    if (On(rCheckBoxes_[0]) && pane.Spread(2)) {
        for (int32_t i = 0; i < pane.m; ++i) {
            const int64_t r = pane.Row(i);
            if (r >= 0)
                charts::AddRect(bars, pane.X(i) - pane.w / 4,
                                pane.Y(2, operatingRows_[static_cast<size_t>(r)].value[0]),
                                pane.X(i) + pane.w / 4, baseline, charts::BytesOf(colour(0)));
        }
    }
    if (!bars.empty())
        GLDrawColoredTriangles(bars);
    for (size_t s = 1; s <= 2; ++s) {
        if (On(rCheckBoxes_[s]))
            AddLine(pane, operatingRows_, s, 1, Flagless, colour(s));
    }
    if (On(rCheckBoxes_[3]))
        AddLine(pane, operatingRows_, 3, 0, Flagless, colour(3));
}

void AnalyseReportUI::PaintCashChart(VisualComponent* panel) {
    const std::vector<ReportRow>& rows = cashTable_.shown;
    if (!PaintFrame(panel, 1, rows, true, false, false, kQuarterRule))
        return;
    REPORT_PANE(1, rows);
    for (size_t s = 0; s < 4; ++s) {
        // These lines ignore the row flags, so flagged rows don't interrupt them.
        if (On(rCheckBoxes_[s]))
            AddLine(pane, rows, s, 0, Always, colour(s));
    }
}

void AnalyseReportUI::PaintNetValueChart(VisualComponent* panel) {
    if (!PaintFrame(panel, 1, netValueRows_, true, false, false, kYearFirst))
        return;
    REPORT_PANE(1, netValueRows_);
    for (size_t s = 0; s < 2; ++s) {
        // A point needs both a clear flag and a value below the marker limit, or the line breaks
        // there.
        if (On(rCheckBoxes_[s]))
            AddLine(pane, netValueRows_, s, 0, FlaglessBelowMarker, colour(s));
    }
}

void AnalyseReportUI::PaintPbrChart(VisualComponent* panel) {
    if (!PaintFrame(panel, 1, pbrRows_, false, true, true, kQuarterMonths))
        return;
    REPORT_PANE(1, pbrRows_);
    // Passes false where PaintPerChart passes true, so values of zero or less stay in this line.
    DrawCandlesAndPolyline(pane, pbrRows_, On(rCheckBoxes_[1]), On(rCheckBoxes_[0]), false, colour(0));
}

// The macro ends with this file: a unity build compiles the next sources in the same unit.
#undef REPORT_PANE
