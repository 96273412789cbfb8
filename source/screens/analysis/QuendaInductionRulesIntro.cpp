// The intro tiles' rules: one figure of the stock per tile, with a rise or fall mark against the period
// before.
#include <cmath>
#include <functional>

#include "datacenter/HoldingRecords.h"
#include "foundation/Clock.h"
#include "foundation/ValueText.h"
#include "screens/analysis/QuendaInductionRulesKit.h"
#include "ui/TextIds.h"

namespace quendarules {

// Visits the dividend sums and fourth-quarter column 9 of up to three years, newest first, that have a fourth
// quarter; years without one are passed over.
void ForPayoutYears(const GameCenter& center, const std::function<void(float, float)>& visit);

namespace {

// The cell of a figure with its mark against the figure of the period before.
void IntroMarked(IntroCell& cell, std::string text, double current, double previous) {
    // The text is moved into the cell first, so the test below must look at cell.text and not at
    // the emptied parameter. A lone dash as text gets a dash as its mark, so no rise or fall is
    // shown beside a blank figure.
    cell.text = std::move(text);
    cell.mark = cell.text == "-" ? "-" : MarkOf(current, previous);
}

// "20240305" read as the UTC+8 midnight of that day ("2024/03/05" as ParseDateTime reads it).
std::tm IntroDateOfText(std::string date) {
    // The later slash goes in first so that it does not shift the place of the earlier one:
    // "20240305" becomes "202403/05" and then "2024/03/05". Shorter texts are passed on as they
    // are, since inserting beyond the end of a string throws.
    if (date.size() >= 8) {
        date.insert(6, "/");
        date.insert(4, "/");
    }
    std::tm when{};
    ParseDateTime(date, when);
    return when;
}

// Intro codes 27, 28, 30 and 68: a float column of the latest quarter, marked against the quarter before.
void IntroQuarterFigure(const RuleFigures& figures, int32_t column, int32_t textId, IntroCell& cell) {
    RefPtr<PerformanceData> latest = figures.center->performanceList.At(0);
    RefPtr<PerformanceData> before = figures.center->performanceList.At(1);
    // Returning early is enough to leave the tile blank, because IntroRule resets the cell before
    // it calls any rule. The other intro rules rely on this too.
    if (!latest || !before)
        return;
    const float f0 = PerfFloat(*latest, column);
    IntroMarked(cell, Text(textId, f0), f0, PerfFloat(*before, column));
}

// Codes 15 and 77: a double figure of a quarter in units of 100000, marked against the quarter before.
template <class Figure>
void IntroAmount(const RuleFigures& figures, Figure figure, bool positiveOnly, IntroCell& cell) {
    RefPtr<PerformanceData> latest = figures.center->performanceList.At(0);
    RefPtr<PerformanceData> before = figures.center->performanceList.At(1);
    if (!latest || !before)
        return;
    const double d0 = figure(*latest);
    // Written as a negated comparison so that a figure that is not a number is left blank along
    // with zero and negative ones.
    if (positiveOnly && !(d0 > 0.0))
        return;
    // Only the text is scaled; the mark compares the raw figures, so it can show a change too
    // small to be seen in the text.
    IntroMarked(cell, Text(kTextHundredMillions, d0 / 100000.0), d0, figure(*before));
}

// The difference of two columns that run up over the year. IntroCode78 subtracts the preceding
// quarter's result to get the figure of one quarter alone.
double IntroYearToDate(const PerformanceData& record) {
    return PerfDouble(record, 84) - PerfDouble(record, 85);
}

// A first-quarter key: "01" from its fifth character on; a key too short for the cut is not one.
bool IntroIsFirstQuarter(const PerformanceData& record) {
    // The size test must come first, because compare throws when its start lies beyond the end of
    // the string. "202401" is a first quarter, while "202404" and "2024" are not.
    return record.date.size() > 4 && record.date.compare(4, std::string::npos, "01") == 0;
}

// Turns running totals into single quarters and marks the latest against the one before. Totals of
// 900, 500 and 200, newest first and within one year, give 900 - 500 = 400 against 500 - 200 =
// 300.
void IntroCode78(const RuleFigures& figures, IntroCell& cell) {
    const GuardedList<PerformanceData>& list = figures.center->performanceList;
    RefPtr<PerformanceData> r0 = list.At(0);
    RefPtr<PerformanceData> r1 = list.At(1);
    if (!r0 || !r1)
        return;
    RefPtr<PerformanceData> r2 = list.At(2);
    // A first quarter starts a new year, so nothing is subtracted from it; the record before it
    // holds the total of the previous year.
    const double p0 = IntroIsFirstQuarter(*r0) ? 0.0 : IntroYearToDate(*r1);
    // The third record is optional. Without it the second quarter keeps its whole running total as
    // the figure to compare with.
    const double p1 = IntroIsFirstQuarter(*r1) || !r2 ? 0.0 : IntroYearToDate(*r2);
    const double q0 = IntroYearToDate(*r0) - p0;
    const double q1 = IntroYearToDate(*r1) - p1;
    IntroMarked(cell, Text(kTextHundredMillions, q0 / 100000.0), q0, q1);
}

void IntroCode66(const RuleFigures& figures, IntroCell& cell) {
    RefPtr<CapitalExpenditure> latest = figures.center->capitalExpenditureList.At(0);
    RefPtr<CapitalExpenditure> before = figures.center->capitalExpenditureList.At(1);
    // Both records are required here, even though the text needs only the latest; Rules59Code66
    // makes do with one.
    if (!latest || !before)
        return;
    const float c0 = latest->figure1.value;
    IntroMarked(cell, Text(kTextHundredMillions, std::fabs(c0) / 100000.0f), c0, before->figure1.value);
}

// Two overlapping windows are summed: s takes records 0 to 3 and p takes records 1 to 4. Figures
// of 1, 2, 3, 4 and 5, newest first, give s = 10 and p = 14. That is why five records are needed
// for a sum of four.
void IntroFourQuarterSum(const RuleFigures& figures, int32_t column, IntroCell& cell) {
    const GuardedList<PerformanceData>& list = figures.center->performanceList;
    RefPtr<PerformanceData> records[5];
    for (size_t k = 0; k < 5; ++k)
        records[k] = list.At(k);
    // Only the fifth record is tested, which relies on the list having no null slot before it.
    // With fewer records the cell shows zero percent and gets no mark.
    if (!records[4]) {
        cell.text = Text(kTextPercent, 0.0);
        return;
    }
    float s = 0.0f;
    float p = 0.0f;
    for (size_t k = 0; k < 4; ++k) {
        s += PerfFloat(*records[k], column);
        p += PerfFloat(*records[k + 1], column);
    }
    IntroMarked(cell, Text(kTextPercent, s), s, p);
}

void IntroCode62(const RuleFigures& figures, IntroCell& cell) {
    RefPtr<PerformanceData> quarter = figures.center->performanceList.At(0);
    // A missing quarter is read as 0, which the test below rejects together with earnings that are
    // zero, negative or not a number.
    const float e = quarter ? PerfFloat(*quarter, 12) : 0.0f;
    // Without a price the ratio would read 0: no figure rather than a cheap-looking one.
    if (e > 0.0f && figures.hasPrice)
        cell.text = Text(kTextRatio, figures.lastClose / e);
}

void IntroCode7(const RuleFigures& figures, IntroCell& cell) {
    RefPtr<PerformanceSumData> before = figures.center->performanceSumList.At(1);
    // Without an earlier sum record the mark is taken against 0, so the tile still shows its
    // figure.
    const float e1 = before ? SumRecordEps(*before) : 0.0f;
    IntroMarked(cell, Text(kTextAmount, figures.earningsPerShare), figures.earningsPerShare, e1);
}

void IntroCode9(const RuleFigures& figures, IntroCell& cell) {
    const GameCenter& center = *figures.center;
    RefPtr<SeasonDividendData> record = center.seasonDividendList.At(0);
    // The latest record may belong to a year whose fourth quarter is not there yet. Its dividends
    // then have no full-year figure to be divided by, so the record before it is tried.
    if (record && !FourthQuarterOf(center, record->text1))
        record = center.seasonDividendList.At(1);
    const float s = record ? TotalDividendSum(*record) : 0.0f;
    RefPtr<PerformanceData> year = FourthQuarterOf(center, record ? record->text1 : std::string());
    if (!year || PerfFloat(*year, 9) == 0.0f)
        return;
    // The zero test above protects this division. Dividends of 3 over a column 9 figure of 4 give
    // 75 percent; a result of zero or below leaves the cell blank.
    const float r = s / PerfFloat(*year, 9) * 100.0f;
    if (r > 0.0f)
        cell.text = Text(kTextPercent, r);
}

// Code 6's estimate: the payout ratios of up to three years with a fourth quarter, uncapped, times the latest
// EPS in double.
float IntroCode6Estimate(const RuleFigures& figures) {
    const GameCenter& center = *figures.center;
    float acc = 0.0f;
    int32_t n = 0;
    ForPayoutYears(center, [&](float dividends, float earnings) {
        if (earnings == 0.0f)
            return;  // a year without earnings has no ratio to add
        acc += dividends / earnings;
        // Only paying years count in the divisor. A year with no dividends adds 0 to acc and
        // leaves n alone, so ratios of 0.5, 0.7 and 0 average to 1.2 / 2 = 0.6.
        if (dividends > 0.0f)
            ++n;
    });
    // The EPS is worked out again from the sum record, so it stays in double instead of passing
    // through the float in figures. It remains 0 when there is no record or the divisor is zero.
    double eps = 0.0;
    if (RefPtr<PerformanceSumData> sum = center.performanceSumList.At(0))
        if (sum->Figure(12) != 0.0)
            eps = sum->Figure(14) / sum->Figure(12);
    // If no year was visited, this is 0 times the EPS over 0, which gives a NaN and not a trap.
    // IntroCode6 then leaves the cell blank, because its test for x above zero fails.
    return static_cast<float>(static_cast<double>(acc) * eps / static_cast<double>(n));
}

// Shows the latest record's cash sum under the announced label, or an estimate under the estimated
// one. The label is added to the caller's entry even when no figure follows. As it is appended,
// the entry must be fresh on each call, or the labels pile up.
void IntroCode6(const RuleFigures& figures, std::string& entry, IntroCell& cell) {
    RefPtr<SeasonDividendData> record = figures.center->seasonDividendList.At(0);
    if (!record)
        return;
    const int32_t g = LatestDatedGroup(*record);
    float x = CashSum(*record);
    // The group number is tested first, so GroupDate is never asked here for group 0, which stands
    // for no dated group.
    if (g == 0 || IsAfter(figures.now, IntroDateOfText(GroupDate(*record, g)))) {
        entry += "\n" + texts::Of(kTextAnnounced);
    } else {
        entry += "\n" + texts::Of(kTextEstimated);
        x = IntroCode6Estimate(figures);
    }
    if (x > 0.0f)
        cell.text = Text(kTextAmount, x);
}

void IntroCode8(const RuleFigures& figures, IntroCell& cell) {
    const GameCenter& center = *figures.center;
    RefPtr<SeasonDividendData> record = center.seasonDividendList.At(0);
    if (record && GroupDate(*record, 4).empty())
        record = center.seasonDividendList.At(1);
    if (!record)
        return;
    const int32_t g = LatestDatedGroup(*record);
    if (g == 0)
        return;
    float x = 0.0f;
    // Chooses where the dividend comes from. When the date test holds, a recorded cash sum is
    // used: this record's if its year has a fourth quarter, otherwise that of the record at index
    // 1. When it does not hold, EstimateDividend supplies the figure, with its ratios capped,
    // unlike the estimate of code 6.
    if (IsAfter(figures.now, IntroDateOfText(GroupDate(*record, g)))) {
        if (FourthQuarterOf(center, record->text1)) {
            x = CashSum(*record);
        } else {
            // If the fallback above was already taken, this is the same record again, so the
            // search never goes further back than index 1.
            RefPtr<SeasonDividendData> before = center.seasonDividendList.At(1);
            if (!before)
                return;
            x = CashSum(*before);
        }
    } else {
        x = EstimateDividend(center, figures.earningsPerShare);
    }
    // A dividend of 3 at a close of 60 gives 5 percent. The price test keeps the division from
    // running on a close that was never set.
    if (x > 0.0f && figures.hasPrice)
        cell.text = Text(kTextPercent, x / figures.lastClose * 100.0f);
}

void IntroCode70(const RuleFigures& figures, IntroCell& cell) {
    RefPtr<SeasonDividendData> record = figures.center->seasonDividendList.At(0);
    // A missing record and a record without a dated group both give 0, so the single test below
    // also makes it sound to use the record after it.
    const int32_t g = record ? LatestDatedGroup(*record) : 0;
    if (g == 0)
        return;
    // A figure that is not a number counts as paid.
    if (!(CashDividend(*record, g) <= 0.0f && StockDividend(*record, g) <= 0.0f))
        cell.text = GroupDate(*record, g);
}

void IntroCode79(const RuleFigures& figures, IntroCell& cell) {
    float best = 0.0f;
    float total = 0.0f;
    std::string name;
    for (size_t k = 0;; ++k) {
        RefPtr<datacenter::ShareHolder> holder = figures.center->shareHolderList.At(k);
        if (!holder)
            break;
        float v = 0.0f;
        ParseFloat(holder->altText6, v);
        // The comparison is strict, so of two holders with the same highest figure the one listed
        // first keeps its name.
        if (v > 0.0f && v > best) {
            best = v;
            name = holder->text1;
        }
        total += v;
    }
    // The sum of all holders decides whether a name appears, not the best figure alone. Figures of
    // 500 and -200 add up to 300 and show the first holder's name; 500 and -700 add up to -200 and
    // show the net text. A total that is not a number falls through to the last branch.
    if (total > 0.0f && std::isfinite(total))
        cell.text = name;
    else if (total < 0.0f)
        cell.text = texts::Of(kTextHoldersNet);
    else
        cell.text = texts::Of(kTextNone);
}

}  // namespace

// The walk stops after three visits or at the end of the list, and only years with a fourth
// quarter count as visits. If the newest of four records lacks one, the other three are visited.
// Both estimates get their years here, so a change in the selection affects codes 6 and 8
// together.
void ForPayoutYears(const GameCenter& center, const std::function<void(float, float)>& visit) {
    int32_t found = 0;
    for (size_t j = 0; found < 3; ++j) {
        RefPtr<SeasonDividendData> record = center.seasonDividendList.At(j);
        if (!record)
            break;
        if (RefPtr<PerformanceData> year = FourthQuarterOf(center, record->text1)) {
            visit(TotalDividendSum(*record), PerfFloat(*year, 9));
            ++found;
        }
    }
}

// Averages the capped payout ratios of the paying years and applies the result to eps. Dividends
// of 2 on earnings of 4 give 0.5, and 3 on 2 give 1.5, capped to 1; with an eps of 4 the estimate
// is 1.5 * 4 / 2 = 3.
float EstimateDividend(const GameCenter& center, float eps) {
    float a = 0.0f;
    int32_t n = 0;
    ForPayoutYears(center, [&](float dividends, float earnings) {
        // A year without dividends is left out of both the sum and the count, so it does not pull
        // the average down.
        if (!(dividends > 0.0f))
            return;
        // The starting value covers a year that paid dividends on earnings of zero or below: no
        // meaningful ratio exists, and it counts as fully paid out.
        float r = 1.0f;
        if (earnings > 0.0f) {
            r = dividends / earnings;
            if (!(r <= 1.0f))
                r = 1.0f;  // capped, and a ratio that is not a number counts as all paid out
        }
        a += r;
        ++n;
    });
    // With no paying year the division is skipped. A result that is not finite also becomes 0,
    // which IntroCode8 takes as having no figure.
    const float estimate = n > 0 ? a * eps / static_cast<float>(n) : 0.0f;
    return std::isfinite(estimate) ? estimate : 0.0f;
}

// The cell is reset before the code is looked at, so it is blank even when false is returned,
// whereas the state rules leave their row alone in that case. Only code 6 changes entry.
bool IntroRule(int32_t code, const RuleFigures& figures, std::string& entry, IntroCell& cell) {
    cell = IntroCell();
    switch (code) {
        case 5:
            // Only a zero EPS is excluded; a negative one still shows its ratio.
            if (figures.earningsPerShare != 0.0f && figures.hasPrice)
                cell.text = Text(kTextRatio, figures.priceEarnings);
            break;
        case 6:
            IntroCode6(figures, entry, cell);
            break;
        case 7:
            IntroCode7(figures, cell);
            break;
        case 8:
            IntroCode8(figures, cell);
            break;
        case 9:
            IntroCode9(figures, cell);
            break;
        case 15:
            IntroAmount(
                figures, [](const PerformanceData& r) { return PerfDouble(r, 8); }, true, cell);
            break;
        case 27:
            IntroQuarterFigure(figures, 25, kTextPercent, cell);
            break;
        case 28:
            IntroQuarterFigure(figures, 26, kTextPercent, cell);
            break;
        case 30:
            IntroQuarterFigure(figures, 46, kTextShare, cell);
            break;
        case 31:
            if (figures.hasPrice)
                cell.text = Text(kTextPercent, figures.yieldCash);
            break;
        case 34:
            IntroFourQuarterSum(figures, 23, cell);
            break;
        case 35:
            IntroFourQuarterSum(figures, 22, cell);
            break;
        case 56:
            // A state of 0 means that no text applies, so the cell stays as it was reset.
            if (RefPtr<SeasonDividendData> record = figures.center->seasonDividendList.At(0))
                if (const int32_t text = DividendGroupsState(*record, figures.now))
                    cell.text = texts::Of(text);
            break;
        case 62:
            IntroCode62(figures, cell);
            break;
        case 66:
            IntroCode66(figures, cell);
            break;
        case 68:
            IntroQuarterFigure(figures, 27, kTextPercent, cell);
            break;
        case 69:
            cell.text = Text(kTextAmount,
                             figures.isFinancialStock ? figures.avgTotalDividend : figures.avgCashDividend);
            break;
        case 70:
            IntroCode70(figures, cell);
            break;
        case 77:
            // Passing false lets a negative difference be shown, where code 15 leaves anything not
            // above zero blank.
            IntroAmount(
                figures, [](const PerformanceData& r) { return PerfDouble(r, 16) - PerfDouble(r, 15); },
                false, cell);
            break;
        case 78:
            IntroCode78(figures, cell);
            break;
        case 79:
            IntroCode79(figures, cell);
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace quendarules
