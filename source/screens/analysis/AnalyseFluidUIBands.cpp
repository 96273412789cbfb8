// The band panels' figures: the quarter series with its gaps, the trailing four-quarter table, the bar rows,
// the window averages, the band rows and the chart axes.
#include "screens/analysis/AnalyseFluidUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "datacenter/FinancialRecords.h"
#include "datacenter/KLineRecords.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "screens/analysis/AnalyseReportUI.h"
#include "screens/analysis/AnalyseReportUIData.h"
#include "ui/ChartDraw.h"
#include "ui/charts/ChartKit.h"

namespace {

// Turns quarterly figures and daily closes into rows that can be drawn as valuation bands. Quarter
// records become an oldest-first series whose gaps are filled, that series becomes trailing
// four-quarter entries, and each bar is matched with one of those entries to get its ratios.
// ComputeFluidAverages has to run over the bar rows before BuildFluidBands, which reads the
// averages left in them. The axis is scaled from finished band rows, and the fill helper maps
// values to pixels through that axis. FluidRow serves several stages, so what value[k] holds
// depends on the function that built the row.
constexpr int32_t kFluidTextQuarter = 10;

// The zero padding keeps the key at six digits, so year 2023 and quarter 1 give "202301", and
// BuildFluidBarRows can read it back as year * 100 + quarter.
std::string FluidQuarterKey(int32_t year, int32_t quarter) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d", year, quarter);
    return buffer;
}

}  // namespace

// Reads on until the list yields no record and keeps the list's order; BuildFluidQuarterRows
// expects that order to be newest first.
std::vector<FluidQuarter> ReadFluidQuarters(const GuardedList<datacenter::PerformanceData>& list) {
    std::vector<FluidQuarter> out;
    for (size_t i = 0;; ++i) {
        const RefPtr<datacenter::PerformanceData> record = list.At(i);
        if (!record)
            break;
        const int32_t key = reportdata::KeyNumber(record->date);
        // The last two digits must be a quarter from 1 to 4: 202304 passes, while 202300, 202312
        // and a key of 0 are skipped.
        if (key % 100 < 1 || key % 100 > 4)
            continue;
        // The braces fill FluidQuarter by position, so this order has to follow the order of its
        // fields.
        out.push_back({key, FiniteFloatOrZero(record->Figure(10).value),
                       FiniteFloatOrZero(record->Figure(12).value),
                       FiniteFloatOrZero(record->Figure(33).value)});
    }
    return out;
}

// Gives every calendar quarter between the oldest and the newest accepted key exactly one row.
// FluidTrailingIndex depends on this, because it finds an entry by counting quarters and not by
// searching.
std::vector<FluidRow> BuildFluidQuarterRows(const std::vector<FluidQuarter>& newestFirst) {
    std::vector<FluidRow> rows;
    int32_t previous = 0;
    // A missing quarter keeps its key but is marked by visible[0] = false, which
    // BuildFluidTrailing tests before it trusts a sum.
    auto addEmpty = [&rows](int32_t year, int32_t quarter) {
        FluidRow row;
        row.key = FluidQuarterKey(year, quarter);
        row.visible[0] = false;
        rows.push_back(std::move(row));
    };
    // The input is newest first, so walking it backwards yields rows that run oldest first.
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
        const int32_t k = it->key;
        // A key not after the one before cannot be placed in the series.
        if (previous != 0 && k <= previous)
            continue;
        if (previous != 0) {
            const int32_t py = previous / 100, pq = previous % 100, ky = k / 100, kq = k % 100;
            if (py == ky) {
                // Within one year only the quarters strictly between are added: 202301 followed by
                // 202304 adds quarters 2 and 3, and neighbouring quarters add none.
                for (int32_t q = pq + 1; q < kq; ++q)
                    addEmpty(py, q);
            } else {
                // Across years the gap is filled in three parts. From 202203 to 202402 this adds
                // quarter 4 of 2022, then the four quarters of 2023, then quarter 1 of 2024.
                for (int32_t q = pq + 1; q <= 4; ++q)
                    addEmpty(py, q);
                for (int32_t y = py + 1; y < ky; ++y)
                    for (int32_t q = 1; q <= 4; ++q)
                        addEmpty(y, q);
                for (int32_t q = 1; q < kq; ++q)
                    addEmpty(ky, q);
            }
        }
        FluidRow row;
        row.key = FluidQuarterKey(k / 100, k % 100);
        row.value[0] = it->eps;
        row.value[2] = it->netValue;
        row.value[3] = it->capital;
        rows.push_back(std::move(row));
        // Moves on only for an accepted key, so a repeated or misplaced record is compared with
        // the last quarter that was really placed.
        previous = k;
    }
    return rows;
}

// Entry j covers rows j to j + 3 and stands for the quarter of row j + 3. Six rows therefore give
// three entries, and fewer than four rows give none.
std::vector<FluidTrailing> BuildFluidTrailing(const std::vector<FluidRow>& quarterRows) {
    std::vector<FluidTrailing> table;
    // Adding 3 on the left avoids size() - 3, which would wrap round to a huge unsigned number for
    // a short series.
    for (size_t j = 0; j + 3 < quarterRows.size(); ++j) {
        FluidTrailing entry;
        bool complete = true;
        float sum = 0.0f;
        for (size_t k = j; k < j + 4; ++k) {
            complete = complete && quarterRows[k].visible[0];
            sum += quarterRows[k].value[0];
        }
        // One missing quarter voids the whole sum: 1, 2, missing, 1 gives 0 and not 4, and
        // TrailingBarRow then forms no ratio from it.
        entry.eps = complete ? sum : 0.0f;
        // Net value is taken from the newest quarter of the four, not summed as the EPS is.
        entry.netValue = quarterRows[j + 3].value[2];
        table.push_back(entry);
    }
    return table;
}

// Returns the entry for the latest quarter reported by the date, or -1 when the table is empty or
// starts later. The quarter is written to the reference in every case. With firstKey 202104 and a
// latest quarter of 2023 Q2 the index is (2023 - 2021) * 4 + 2 - 4 = 6.
int32_t FluidTrailingIndex(int32_t date, int32_t firstKey, size_t entries,
                           std::pair<int32_t, int32_t>& quarter) {
    quarter = LatestReportedQuarter(date);
    if (entries == 0)
        return -1;
    const int64_t l =
        static_cast<int64_t>(quarter.first - firstKey / 100) * 4 + quarter.second - firstKey % 100;
    if (l < 0)
        return -1;
    // A quarter beyond the table falls back to the newest entry: with six entries, index 8 becomes
    // 5.
    return static_cast<int32_t>(std::min<int64_t>(l, static_cast<int64_t>(entries) - 1));
}

std::string FluidQuarterLabel(int32_t year, int32_t quarter) {
    char yy[8];
    // The second modulo keeps the result between 0 and 99 for a negative year too, so the two
    // digits always fit: 2023 gives 23 and -3 gives 97.
    std::snprintf(yy, sizeof yy, "%02d", ((year % 100) + 100) % 100);
    std::string digit;
    GetText(digit, kFluidTextQuarter, quarter);
    return std::string(yy) + "Q" + digit;
}

std::vector<FluidBar> ReadFluidBars(const GuardedList<datacenter::CandleChartData>& list) {
    std::vector<FluidBar> out;
    for (size_t i = 0;; ++i) {
        const RefPtr<datacenter::CandleChartData> record = list.At(i);
        if (!record)
            break;
        // A date that reads as 0 can neither be matched to a quarter nor compared with the
        // cut-off, so its bar is left out.
        if (reportdata::KeyNumber(record->date, 8) == 0)
            continue;
        out.push_back({record->date, FiniteFloatOrZero(record->close)});
    }
    // The data centre files the bars newest first; the rows run oldest first.
    std::reverse(out.begin(), out.end());
    return out;
}

// Fills the bar row's slots: 0 is close over EPS, 1 the EPS, 2 the close, 3 close over net value
// and 4 the net value. A divisor that is not positive leaves both its ratio and its figure at 0: a
// close of 100 gives 20 for an EPS of 5, but 0 for an EPS of -2.
FluidRow TrailingBarRow(const FluidBar& bar, const FluidTrailing& trailing) {
    const float c = bar.close;
    FluidRow row;
    row.key = bar.date;
    row.price = c;
    row.value[0] = trailing.eps > 0.0f ? FiniteFloatOrZero(c / trailing.eps) : 0.0f;
    row.value[1] = trailing.eps > 0.0f ? trailing.eps : 0.0f;
    row.value[2] = c;
    row.value[3] = trailing.netValue > 0.0f ? FiniteFloatOrZero(c / trailing.netValue) : 0.0f;
    row.value[4] = trailing.netValue > 0.0f ? trailing.netValue : 0.0f;
    return row;
}

std::vector<FluidRow> BuildFluidBarRows(const std::vector<FluidBar>& bars,
                                        const std::vector<FluidRow>& quarterRows) {
    std::vector<FluidRow> rows;
    const std::vector<FluidTrailing> table = BuildFluidTrailing(quarterRows);
    if (table.empty())
        return rows;
    // The first table entry belongs to the fourth quarter row. A table that is not empty
    // guarantees at least four rows, so index 3 exists.
    const int32_t firstKey = reportdata::KeyNumber(quarterRows[3].key);
    int32_t previousQuarter = 0;
    for (const FluidBar& bar : bars) {
        std::pair<int32_t, int32_t> quarter;
        const int32_t index =
            FluidTrailingIndex(reportdata::KeyNumber(bar.date, 8), firstKey, table.size(), quarter);
        if (index < 0)
            continue;
        FluidRow row = TrailingBarRow(bar, table[static_cast<size_t>(index)]);
        // Only a bar at which the quarter number changes gets a label; the other rows leave it
        // empty, and the chart skips empty labels.
        if (quarter.second != previousQuarter)
            row.label = FluidQuarterLabel(quarter.first, quarter.second);
        previousQuarter = quarter.second;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Slides the window along by adding the ratio that enters and taking off the one that leaves, so
// the cost does not grow with the window. Ratios that are not positive count neither in the sum
// nor in the divisor: a window of 3 over 10, 0, 20 gives 30 / 2 = 15.
void ComputeFluidAverages(std::vector<FluidRow>& rows, int32_t window) {
    const int64_t w = std::max(1, window);
    const int64_t n = static_cast<int64_t>(rows.size());
    // Running sums and counts of the positive ratios: PER (value[0]), PBR (value[3]) and PSR (spare[1]).
    auto ratio = [&rows](int64_t i, int k) -> float {
        const FluidRow& r = rows[static_cast<size_t>(i)];
        return k == 0 ? r.value[0] : k == 1 ? r.value[3] : r.spare[1];
    };
    // Kept in double because values are added and subtracted over the whole series, and float
    // rounding would build up.
    std::array<double, 3> sum{};
    std::array<int64_t, 3> count{};
    for (int64_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const float in = ratio(i, k);
            if (in > 0.0f) {
                sum[k] += in;
                ++count[k];
            }
            if (i - w >= 0) {
                const float out = ratio(i - w, k);
                // The same test as on entry, so that a ratio is taken off only if it was counted
                // before.
                if (out > 0.0f) {
                    sum[k] -= out;
                    --count[k];
                }
            }
        }
        FluidRow& row = rows[static_cast<size_t>(i)];
        // Rows before the first full window get 0: with a window of 5 the first average is at row
        // 4.
        const bool full = i - w + 1 >= 0;
        auto mean = [&](int k) { return full && count[k] > 0 ? FiniteFloatOrZero(sum[k] / count[k]) : 0.0f; };
        // The results go to slots the ratio lambda does not read, so the values leaving the window
        // later are still the originals.
        row.average[0] = mean(0);
        row.average[1] = mean(1);
        row.spare[2] = mean(2);
    }
}

// Finds the bar whose slot, one step wide around its centre, contains x. With origin 5 and step
// 10, bar 0 spans 5 to 15. If no slot matches, an x beyond the width gives the last bar and any
// other x gives -1; a count of 0 also ends in -1.
int32_t FluidBarAt(int32_t count, float origin, float step, float width, float x) {
    for (int32_t i = 0; i < count; ++i) {
        const float centre = origin + (static_cast<float>(i) + 0.5f) * step;
        const float left = centre - step / 2.0f, right = centre + step / 2.0f;
        if (right < 0.0f || left > width)
            continue;
        if (left < x && x < right)
            return i;
    }
    return x > width ? count - 1 : -1;
}

// Works on dates written as yyyymmdd, where 10000 is one year: 20240315 with index 1 gives
// 20220315. The result need not be a real day, since it is only compared. An index outside 0 to 2
// gives lastDate itself.
int32_t FluidCutOff(int32_t lastDate, int32_t rangeIndex) {
    if (rangeIndex < 0 || rangeIndex > 2)
        return lastDate;
    return lastDate - 10000 * (rangeIndex + 1);
}

FluidRow MakeFluidBandRow(const FluidRow& bar, float ratio, float figure, float price, float scale,
                          bool shown) {
    FluidRow row;
    row.key = bar.key;
    row.label = bar.label;
    row.price = price;
    for (size_t k = 0; k < 5; ++k) {
        row.multiple[k] = ratio * kFluidFactors[k];
        // Widened to double before multiplying, so the product cannot overflow as a float before
        // the finite check.
        row.value[k] = FiniteFloatOrZero(static_cast<double>(row.multiple[k]) * figure * scale);
    }
    // One flag hides all five bands when the middle one reaches three times the price, which keeps
    // an outlier from stretching the axis. At price 100 a middle band of 300 is hidden and 299 is
    // shown.
    const bool on = shown && !(row.value[2] >= 3.0f * price);
    row.visible.fill(on);
    return row;
}

// Both lists get a row for every bar that is kept, so one index addresses the same bar in both, as
// UpdateTexts requires.
void BuildFluidBands(const std::vector<FluidRow>& barRows, int32_t cutOff, std::vector<FluidRow>& perBands,
                     std::vector<FluidRow>& pbrBands) {
    perBands.clear();
    pbrBands.clear();
    for (const FluidRow& bar : barRows) {
        // The bar on the cut-off date itself is excluded.
        if (reportdata::KeyNumber(bar.key, 8) <= cutOff)
            continue;
        // Dropped only when both averages are missing; with one of them present, the other list
        // gets a hidden row to stay aligned.
        if (!(bar.average[0] > 0.0f) && !(bar.average[1] > 0.0f))
            continue;
        // A bar without a trailing EPS (a loss, or a window over a missing quarter) has no bands: bands at 0
        // would pass for a valuation.
        perBands.push_back(MakeFluidBandRow(bar, bar.average[0], bar.value[1], bar.price, 1.0f,
                                            bar.average[0] > 0.0f && bar.value[1] > 0.0f));
        pbrBands.push_back(MakeFluidBandRow(bar, bar.average[1], bar.value[4], bar.price, 1.0f,
                                            bar.average[1] > 0.0f && bar.value[4] > 0.0f));
    }
}

FluidAxis ScaleFluidAxis(const std::vector<FluidRow>& rows, int32_t height) {
    FluidAxis axis;
    // The minimum starts above the maximum, so rows that contribute no value are recognised below
    // by max < min and give the default axis.
    float min = 999999.0f, max = 0.0f;
    for (const FluidRow& row : rows) {
        for (size_t k = 0; k < 5; ++k) {
            if (!row.visible[k])
                continue;
            min = std::min(min, row.value[k]);
            max = std::max(max, row.value[k]);
        }
        // The price counts even where the bands are hidden, because the close line is drawn there
        // as well.
        if (row.price > 0.0f) {
            min = std::min(min, row.price);
            max = std::max(max, row.price);
        }
    }
    if (rows.empty() || max < min)
        return axis;
    const int32_t step = std::max(1, GridStepForRange(max - min));
    // Adding 1 puts the top a step above the rounded maximum: with a step of 10, 143 gives 150 and
    // 150 gives 160.
    const int64_t top = (static_cast<int64_t>(max) / step + 1) * step;
    // Integer division rounds towards zero, so a negative minimum needs one step more: -25 with a
    // step of 10 gives -30.
    const int64_t bottom = (static_cast<int64_t>(min) / step - (min < 0.0f ? 1 : 0)) * step;
    const int64_t n = std::max<int64_t>(1, (top - bottom) / step);
    axis.top = static_cast<float>(top);
    axis.bottom = static_cast<float>(bottom);
    // One label more than there are intervals: 150 down to 80 in steps of 10 is seven intervals
    // and eight labels.
    axis.labels.resize(static_cast<size_t>(n + 1));
    for (int64_t r = 0; r <= n; ++r) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f",
                      static_cast<double>(top) - static_cast<double>(r) * (top - bottom) / n);
        axis.labels[static_cast<size_t>(r)].text = text;
        axis.labels[static_cast<size_t>(r)].y = static_cast<int32_t>(static_cast<int64_t>(height) * r / n);
    }
    return axis;
}

// Maps the axis top to 0 and its bottom to height: on an axis from 150 to 80 and a height of 140,
// the value 115 lands at 70. Values outside the axis are not clamped, and an axis without range or
// a value that is not finite gives the bottom edge.
float FluidValueY(const FluidAxis& axis, double value, int32_t height) {
    const double range = static_cast<double>(axis.top) - axis.bottom;
    if (!(range > 0.0) || !std::isfinite(value))
        return static_cast<float>(height);
    return FiniteFloatOrZero((axis.top - value) * height / range);
}

// The position in the list is the meaning: PaintOne takes 0 to 3 for the fills, 4 for the top band
// line and 5 for the close line.
std::vector<FluidColour> ReadFluidColours(int32_t textId) {
    std::vector<FluidColour> out;
    std::string text;
    // Packed as the vertex bytes: each component x 255, truncated.
    for (const ColorValue& c : ParseColorList(GetText(text, textId)))
        out.push_back(
            {charts::ChannelByte(c.red), charts::ChannelByte(c.green), charts::ChannelByte(c.blue)});
    return out;
}

void SetFluidColour(const FluidColour& c) {
    const float rgba[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
    GLSetColor(rgba);
}

void AddFluidBandFill(std::vector<ChartColoredVertex>& out, const std::vector<FluidRow>& rows, int32_t pair,
                      float x0, float step, const FluidAxis& axis, float top, int32_t height,
                      FluidColour colour) {
    // Pair p lies between bands p and p + 1, so 3 is the highest that stays within the five
    // values.
    if (pair < 0 || pair > 3)
        return;
    const size_t lo = static_cast<size_t>(pair), hi = lo + 1;
    auto y = [&](float v) { return top + FluidValueY(axis, v, height); };
    auto vertex = [&](float x, float yy) {
        ChartColoredVertex v;
        v.x = x;
        v.y = yy;
        v.r = colour.r;
        v.g = colour.g;
        v.b = colour.b;
        v.a = 255;
        out.push_back(v);
    };
    for (size_t j = 0; j + 1 < rows.size(); ++j) {
        const FluidRow& row = rows[j];
        if (!row.visible[lo] || !row.visible[hi])
            continue;
        const FluidRow& next = rows[j + 1];
        const bool joined = next.visible[lo] && next.visible[hi];
        const float xj = x0 + static_cast<float>(j) * step;
        // When the next row lacks either band, the strip runs on level for half a step and ends
        // there, using this row's own values as its far edge.
        const float nx =
            joined ? x0 + static_cast<float>(j + 1) * step : x0 + (static_cast<float>(j) + 0.5f) * step;
        const FluidRow& far = joined ? next : row;
        const float ax = xj, ay = y(row.value[lo]), by = y(row.value[hi]);
        const float cy = y(far.value[hi]), dy = y(far.value[lo]);
        // Two triangles make up the strip and share the diagonal from this row's lower band to the
        // far upper band.
        vertex(ax, ay);
        vertex(ax, by);
        vertex(nx, cy);
        vertex(nx, dy);
        vertex(ax, ay);
        vertex(nx, cy);
    }
}
