// The financial data panel's figures: each row's period keys and values from the performance records by the
// row's value index, then the four-period figures, the ratios and averages and the full-year figures.
#include "screens/analysis/AnalyseFinanceUI.h"

#include <algorithm>
#include <cmath>

#include "datacenter/FinancialRecords.h"
#include "foundation/ValueText.h"

namespace {

using datacenter::BasicData;
using datacenter::PerformanceData;

constexpr double kFinanceScale = 100000.0;

struct FinanceFigure {
    double value = 0.0;
    bool empty = true;
};

// Column k of a record; a missing record reads as an empty 0.
FinanceFigure FinanceColumn(const PerformanceData* record, int k) {
    if (!record)
        return {};
    const auto& figure = record->Figure(k);
    return {figure.value, figure.empty};
}

// A figure that is not finite is no figure: it never reaches a sum, a cell or the axis.
FinanceValue FinanceFirst(double value, bool empty) {
    FinanceValue out;
    out.first = std::isfinite(value) ? value : 0.0;
    out.firstEmpty = empty || !std::isfinite(value);
    return out;
}

FinanceValue FinanceScaled(double value, bool empty) {
    return FinanceFirst(value / kFinanceScale, empty);
}

// The simple rows: value index -> column, scaled unless marked.
struct FinanceColumnRow {
    int32_t index;
    int column;
    bool scaled;
};
constexpr FinanceColumnRow kFinanceColumnRows[] = {
    {0, 1, true},    {1, 4, true},    {2, 35, true},   {4, 50, true},   {5, 51, true},   {6, 52, true},
    {7, 53, true},   {9, 39, true},   {10, 91, true},  {14, 43, true},  {15, 44, true},  {16, 40, true},
    {17, 55, true},  {19, 36, true},  {20, 56, true},  {21, 57, true},  {22, 58, true},  {23, 79, true},
    {24, 5, true},   {25, 59, true},  {26, 60, true},  {27, 61, true},  {28, 62, true},  {29, 63, true},
    {30, 6, true},   {32, 64, true},  {33, 65, true},  {35, 34, true},  {36, 66, true},  {37, 67, true},
    {38, 68, true},  {40, 45, true},  {41, 33, true},  {42, 69, true},  {43, 70, true},  {47, 7, true},
    {48, 92, true},  {49, 93, true},  {51, 13, true},  {52, 14, true},  {53, 15, true},  {54, 72, true},
    {57, 16, true},  {58, 17, true},  {59, 47, true},  {60, 10, false}, {61, 18, true},  {62, 19, true},
    {63, 20, true},  {64, 21, true},  {65, 73, true},  {71, 41, false}, {72, 25, false}, {73, 26, false},
    {74, 27, false}, {75, 28, false}, {76, 11, false}, {77, 23, false}, {78, 22, false}, {80, 46, false},
    {81, 31, false}, {82, 29, false}, {83, 30, false},
};

// The chart's rows: value index -> legend.
struct FinanceKindRow {
    int32_t index;
    int32_t kind;
};
constexpr FinanceKindRow kFinanceKinds[] = {
    {1, 1},  {12, 2}, {24, 3}, {35, 4}, {40, 5}, {51, 1}, {52, 2}, {53, 3},
    {58, 4}, {59, 5}, {61, 1}, {62, 2}, {63, 3}, {65, 4}, {68, 5},
};

int32_t FinanceKindOf(int32_t index) {
    for (const FinanceKindRow& row : kFinanceKinds)
        if (row.index == index)
            return row.kind;
    return 0;
}

// Sum of column k over `count` records from `from`, fewer at the end of the list.
double FinanceSum(const std::vector<RefPtr<PerformanceData>>& records, size_t from, size_t count, int k) {
    double sum = 0.0;
    for (size_t i = from; i < from + count && i < records.size(); ++i)
        sum += FinanceColumn(records[i].Get(), k).value;
    return sum;
}

// Column 24 of the basic data record of a year (the first four characters of a period key); the last
// record stands in for a year the list lacks.
double FinanceShareUnit(const std::vector<RefPtr<BasicData>>& basic, const std::string& key) {
    const std::string year = key.substr(0, std::min<size_t>(4, key.size()));
    for (const RefPtr<BasicData>& record : basic)
        if (record && record->Key() == year)
            return record->figure2;
    return basic.empty() || !basic.back() ? 0.0 : basic.back()->figure2;
}

// The trailing ratio in per cent: 100 x the sum of column `column` over the sum of the revenue column, over
// this record and the next three. A revenue sum of 0 gives no figure.
FinanceValue FinanceTrailingShare(const std::vector<RefPtr<PerformanceData>>& records, size_t j, int column,
                                  FinanceValue value) {
    const double base = FinanceSum(records, j, 4, 13);
    const double share = base != 0.0 ? 100.0 * FinanceSum(records, j, 4, column) / base : NAN;
    value.second = std::isfinite(share) ? share : 0.0;
    value.secondEmpty = !std::isfinite(share);
    return value;
}

// The four-period earnings per share growth: earnings over shares (capital / share unit) of this year
// against the year before, in per cent, in single precision.
FinanceValue FinanceEpsGrowth(const std::vector<RefPtr<PerformanceData>>& records,
                              const std::vector<RefPtr<BasicData>>& basic, size_t j, FinanceValue value) {
    const std::string key = records[j] ? records[j]->Key() : std::string();
    const std::string nextKey =
        j + 1 < records.size() && records[j + 1] ? records[j + 1]->Key() : std::string();
    const float s0 = static_cast<float>(FinanceShareUnit(basic, key));
    const float s1 = static_cast<float>(FinanceShareUnit(basic, nextKey));
    const float shares0 = static_cast<float>(FinanceSum(records, j, 4, 33)) / s0;
    const float shares1 = static_cast<float>(FinanceSum(records, j + 1, 4, 33)) / s1;
    const float a = static_cast<float>(FinanceSum(records, j, 4, 47)) / shares0;
    const float b = static_cast<float>(FinanceSum(records, j + 1, 4, 47)) / shares1;
    const float growth = (a / b - 1.0f) * 100.0f;
    value.second = std::isfinite(growth) ? growth : 0.0;
    value.secondEmpty = !std::isfinite(growth);
    return value;
}

// The period's value of one row, or false when the index makes none.
bool FinanceValueOf(int32_t index, const std::vector<RefPtr<PerformanceData>>& records,
                    const std::vector<RefPtr<BasicData>>& basic, size_t j, FinanceValue& out) {
    const PerformanceData* r = records[j].Get();
    const PerformanceData* next = j + 1 < records.size() ? records[j + 1].Get() : nullptr;
    auto c = [r](int k) { return FinanceColumn(r, k); };
    for (const FinanceColumnRow& row : kFinanceColumnRows) {
        if (row.index != index)
            continue;
        const FinanceFigure f = c(row.column);
        out = row.scaled ? FinanceScaled(f.value, f.empty) : FinanceFirst(f.value, f.empty);
        if (index >= 72 && index <= 75)
            out = FinanceTrailingShare(records, j, 14 + (index - 72), out);
        else if (index == 76)
            out = FinanceEpsGrowth(records, basic, j, out);
        return true;
    }
    switch (index) {
        case 3: {
            const FinanceFigure a = c(50), b = c(51), d = c(52), e = c(53);
            out = FinanceScaled(a.value + b.value + d.value + e.value,
                                a.empty || b.empty || d.empty || e.empty);
            return true;
        }
        case 8:
            out = FinanceScaled(c(38).value + c(54).value, c(38).empty || c(54).empty);
            return true;
        case 11:
            out = FinanceScaled(c(77).value + c(81).value, c(77).empty && c(81).empty);
            return true;
        case 12:
            out = FinanceScaled(c(1).value - c(4).value, c(1).empty || c(4).empty);
            return true;
        case 13:
            out = FinanceScaled(c(91).value + c(43).value + c(44).value + c(40).value + c(55).value, false);
            return true;
        case 18:
            out = FinanceScaled(c(36).value + c(56).value, c(36).empty || c(56).empty);
            return true;
        case 34: {
            double v = c(5).value;
            for (int k : {59, 60, 61, 62, 63, 64, 65})
                v -= c(k).value;
            out = FinanceScaled(v, c(5).empty);
            return true;
        }
        case 39:
            out = FinanceScaled(c(34).value - c(66).value - c(67).value - c(68).value, c(34).empty);
            return true;
        case 44:
            out = FinanceScaled(c(45).value - c(33).value - c(69).value - c(70).value, c(45).empty);
            return true;
        case 45:
            out = FinanceScaled(c(3).value - c(45).value, c(3).empty || c(45).empty);
            return true;
        case 46:
            out = FinanceScaled(c(2).value, false);
            return true;
        case 55: {
            const std::string key = r ? r->Key() : std::string();
            const bool firstQuarter = key.size() >= 6 && key.compare(4, 2, "01") == 0;
            // A key too short to name its quarter cannot say which periods to subtract: no figure.
            const double previous = firstQuarter || key.size() < 6 || !next
                                        ? 0.0
                                        : FinanceColumn(next, 84).value - FinanceColumn(next, 85).value;
            out = FinanceScaled(c(84).value - c(85).value - previous,
                                key.size() < 6 || (c(84).empty && c(85).empty));
            return true;
        }
        case 56:
            out = FinanceScaled(c(16).value - c(15).value - c(72).value - c(86).value, c(16).empty);
            return true;
        case 66:
            if (!next) {
                out = FinanceFirst(0.0, true);
                return true;
            }
            out = FinanceScaled(c(35).value - FinanceColumn(next, 35).value, c(35).empty);
            return true;
        case 79: {
            // Half of this period's and the previous period's base (this one alone for the oldest period).
            const FinanceFigure base = c(38);
            const FinanceFigure before = next ? FinanceColumn(next, 38) : FinanceFigure{0.0, false};
            const double divisor = 0.5 * (base.value + before.value);
            out = FinanceFirst(c(13).value / divisor,
                               c(13).empty || base.empty || before.empty || divisor == 0.0);
            return true;
        }
        case 84: {
            const double divisor = c(5).value;
            out = FinanceFirst(c(18).value * 100.0 / divisor, c(18).empty || c(5).empty || divisor == 0.0);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

void LoadFinanceValues(std::vector<FinanceRow>& rows, const std::vector<RefPtr<PerformanceData>>& performance,
                       const std::vector<RefPtr<BasicData>>& basic) {
    for (FinanceRow& row : rows) {
        row.periods.clear();
        row.values.clear();
        row.years.clear();
        row.yearValues.clear();
        row.noData = row.valueIndex == 31 || row.valueIndex == 67;
        row.kind = FinanceKindOf(row.valueIndex);
        for (size_t j = 0; j < performance.size(); ++j) {
            // A record the list lost meanwhile is left out for this row.
            if (!performance[j])
                continue;
            int32_t key = 0;
            ParseInt(performance[j]->Key(), key);
            row.periods.push_back(key);
            FinanceValue value;
            if (FinanceValueOf(row.valueIndex, performance, basic, j, value))
                row.values.push_back(value);
        }
    }
    ComputeFinanceDerived(rows);
}

namespace {

// Ratios of the second (or full-year) figures, in per cent; a base of 0 gives no figure.
void FinanceRatio(double numerator, double base, double& value, bool& empty) {
    const double ratio = base != 0.0 ? 100.0 * numerator / base : NAN;
    empty = !std::isfinite(ratio);
    value = empty ? 0.0 : ratio;
}

// One walk over the rows for period or year i: the revenue, gross, operating and pre-tax figures met first
// make the ratios of the rows after them; the averaged rows become a quarter of their four-period sums.
template <class Get>
void FinanceWalk(std::vector<FinanceRow>& rows, size_t i, Get get) {
    double g = 0.0, f = 0.0, e = 0.0, d = 0.0;
    for (FinanceRow& row : rows) {
        double* value = nullptr;
        bool* empty = nullptr;
        if (!get(row, i, value, empty) || *empty)
            continue;
        switch (row.valueIndex) {
            case 51:
                g = *value;
                break;
            case 52:
                f = *value;
                break;
            case 53:
                e = *value;
                break;
            case 57:
                d = *value;
                break;
            case 72:
                FinanceRatio(f, g, *value, *empty);
                break;
            case 73:
                FinanceRatio(e, g, *value, *empty);
                break;
            case 74:
                FinanceRatio(d, g, *value, *empty);
                break;
            default:
                if (row.valueIndex >= 81)
                    *value *= 0.25;
                break;
        }
    }
}

}  // namespace

void ComputeFinanceDerived(std::vector<FinanceRow>& rows) {
    size_t periods = 0;
    size_t years = 0;
    for (FinanceRow& row : rows) {
        row.years.clear();
        row.yearValues.clear();
        const size_t n = row.values.size();
        for (size_t j = 0; j < n; ++j) {
            FinanceValue& v = row.values[j];
            const bool ownSecond = row.valueIndex >= 72 && row.valueIndex <= 76;
            if (j + 3 >= n) {
                v.secondEmpty = true;
            } else if (row.valueIndex <= 50) {
                v.second = v.first;
                v.secondEmpty = false;
            } else if (!ownSecond) {
                v.second = row.values[j].first + row.values[j + 1].first + row.values[j + 2].first +
                           row.values[j + 3].first;
                v.secondEmpty = false;
            }
            if (j < row.periods.size() && row.periods[j] % 100 == 4 && !v.secondEmpty) {
                row.years.push_back(row.periods[j] / 100);
                row.yearValues.push_back({v.second, false});
            }
        }
        periods = std::max(periods, row.periods.size());
        years = std::max(years, row.years.size());
    }
    // Over every period of the list, whatever the first row holds (a row without values has no periods to
    // give).
    for (size_t i = 0; i < periods; ++i)
        FinanceWalk(rows, i, [](FinanceRow& row, size_t at, double*& value, bool*& empty) {
            if (at >= row.values.size())
                return false;
            value = &row.values[at].second;
            empty = &row.values[at].secondEmpty;
            return true;
        });
    for (size_t i = 0; i < years; ++i)
        FinanceWalk(rows, i, [](FinanceRow& row, size_t at, double*& value, bool*& empty) {
            if (at >= row.yearValues.size())
                return false;
            value = &row.yearValues[at].value;
            empty = &row.yearValues[at].empty;
            return true;
        });
}
