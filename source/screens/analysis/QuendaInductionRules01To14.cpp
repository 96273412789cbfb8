// State rules of codes 1 to 14: monthly revenue, dividend history and yield, payout, price-earnings figures,
// four-quarter ratios, the weekly close against its 20-week average and the monthly K/D crossings.
#include <cmath>

#include "foundation/Clock.h"
#include "foundation/ValueText.h"
#include "screens/analysis/QuendaInductionRulesKit.h"
#include "ui/TextIds.h"

namespace quendarules {

namespace {

// Sets the comment and grade but leaves the value alone, so a rule may write its value before or
// after this call.
void Rules01Grade(StateRow& row, int32_t comment, const char* grade) {
    row.comment = texts::Of(comment);
    row.grade = grade;
}

// The row of a rule with no figure to show: a visible dash in the value, nothing else.
void Rules01Dash(StateRow& row) {
    row = StateRow();
    row.value = kBlankDash;
}

int32_t Rules01DatePart(const std::string& date, size_t from, size_t length) {
    int32_t value = 0;
    // The size test comes first because taking a substring that starts past the end would throw.
    // "20240315" from 4 with length 2 gives 3, and a date too short for the part gives 0.
    if (date.size() > from)
        ParseInt(std::string_view(date).substr(from, length), value);
    return value;
}

// Week of the month, 0 for the days before the month's first Sunday-started week ends.
int32_t Rules01WeekOfMonth(int32_t year, int32_t month, int32_t day) {
    // The start weekday shifts the days so that the division falls on week boundaries. If the
    // month starts on weekday 3, day 4 gives 6 / 7 = 0 and day 5 gives 7 / 7 = 1.
    return (day - 1 + WeekdayOfMonthStart(year, month)) / 7;
}

// The dividend record of the latest year whose fourth quarter has a performance record; else the one before.
RefPtr<SeasonDividendData> Rules01DividendYear(const GameCenter& center) {
    RefPtr<SeasonDividendData> record = center.seasonDividendList.At(0);
    if (record && FourthQuarterOf(center, record->text1))
        return record;
    // Goes back a single year and does not check that year for a fourth quarter. The result can be
    // null, which the callers handle.
    return center.seasonDividendList.At(1);
}

void Rules01Code1(const RuleFigures& figures, StateRow& row) {
    RefPtr<MonthlyRevenue> month = figures.center->monthlyRevenueList.At(0);
    // A missing month becomes NaN, so one finite test covers both an absent record and an unusable
    // figure. A growth of exactly 30 earns grade "3", and exactly 0 earns "1".
    const float growth = month ? month->figure5.value : NAN;
    if (!std::isfinite(growth))
        return Rules01Dash(row);
    row.value = PercentText(growth);
    if (growth >= 30.0f)
        Rules01Grade(row, kTextExcellent, "3");
    else if (growth > 0.0f)
        Rules01Grade(row, kTextFair, "2");
    else
        Rules01Grade(row, kTextWeak, "1");
}

// Counts how many months directly before the latest have revenue below the latest month's, not how
// long revenue has been rising. Revenues of 120, 110, 115 and 130, newest first, give 2 and so
// grade "2".
void Rules01Code2(const RuleFigures& figures, StateRow& row) {
    const GuardedList<MonthlyRevenue>& list = figures.center->monthlyRevenueList;
    int32_t streak = 0;
    if (RefPtr<MonthlyRevenue> latest = list.At(0)) {
        for (size_t k = 1;; ++k) {
            RefPtr<MonthlyRevenue> earlier = list.At(k);
            if (!earlier || !(latest->figure1.value > earlier->figure1.value))
                break;
            ++streak;
        }
    }
    if (streak == 0) {
        row.comment = kBlankDash;
        row.grade = "1";
        return;
    }
    row.comment = texts::Of(kTextMonthsRun, streak);
    row.grade = streak >= 3 ? "3" : "2";
}

void Rules01Code3(const RuleFigures& figures, StateRow& row) {
    const GuardedList<CandleChartData>& bars = figures.center->candleChartList3;
    int32_t aboveHighs = 0;
    // Starts at the bar before the newest, since the newest one is the bar lastClose is being held
    // against. With a close of 50 and earlier highs of 48, 49 and 52, going back in time, the
    // count is 2. A high equal to the close ends the run.
    for (int64_t i = static_cast<int64_t>(BarCount(bars)) - 2; i >= 0; --i) {
        RefPtr<CandleChartData> bar = BarAt(bars, i);
        if (!bar || !(figures.lastClose > bar->high))
            break;
        ++aboveHighs;
    }
    row.comment = aboveHighs > 0 ? texts::Of(kTextMonthsRun, aboveHighs) : kBlankDash;
}

void Rules01Code4(const RuleFigures& figures, StateRow& row) {
    int32_t run = 0;
    // Runs from the newest record back, and the first year without a positive total ends it, so
    // older dividends beyond a gap do not count. Five years in a row reach "2" and fifteen reach
    // "3".
    for (size_t k = 0;; ++k) {
        RefPtr<SeasonDividendData> record = figures.center->seasonDividendList.At(k);
        if (!record || !(TotalDividendSum(*record) > 0.0f))
            break;
        ++run;
    }
    row.value = texts::Of(kTextYears, run);
    if (run >= 15)
        Rules01Grade(row, kTextExcellent, "3");
    else if (run >= 5)
        Rules01Grade(row, kTextFair, "2");
    else
        Rules01Grade(row, kTextWeak, "1");
}

void Rules01Code5(const RuleFigures& figures, StateRow& row) {
    // Without a price there is no ratio to show, as without earnings.
    if (figures.earningsPerShare == 0.0f || !figures.hasPrice || !std::isfinite(figures.priceEarnings)) {
        row.comment = kBlankDash;
        return;
    }
    // A loss makes the ratio negative and takes the last branch. A close of 50 on earnings of 2
    // gives 25, which already counts as high. This rule sets no grade.
    const float pe = figures.priceEarnings;
    row.value = Text(kTextRatio, pe);
    if (pe >= 25.0f)
        row.comment = texts::Of(kTextHigh);
    else if (pe >= 15.0f)
        row.comment = texts::Of(kTextFair);
    else if (pe >= 0.0f)
        row.comment = texts::Of(kTextLow);
    else
        row.comment = texts::Of(kTextNegative);
}

void Rules01Code6(const RuleFigures& figures, StateRow& row) {
    const GuardedList<SeasonDividendData>& list = figures.center->seasonDividendList;
    RefPtr<SeasonDividendData> record = list.At(0);
    // An undated fourth group makes the rule show the preceding record instead of a partial sum
    // for the newest one.
    if (record && GroupDate(*record, 4).empty())
        record = list.At(1);
    const float cashSum = record ? CashSum(*record) : 0.0f;
    row.comment = cashSum > 0.0f && std::isfinite(cashSum) ? Text(kTextAmount, cashSum) : kBlankDash;
}

void Rules01Code8(const RuleFigures& figures, StateRow& row) {
    if (!figures.hasPrice)
        return Rules01Dash(row);
    RefPtr<SeasonDividendData> record = Rules01DividendYear(*figures.center);
    // Cash of 3.5 against a close of 50 yields 7% and the top grade. A missing record counts as no
    // dividend, so it shows a zero yield with grade "1" and not a dash.
    const float cashYield = (record ? CashSum(*record) : 0.0f) / figures.lastClose * 100.0f;
    if (!std::isfinite(cashYield))
        return Rules01Dash(row);
    row.value = Text(kTextPercent, cashYield);
    if (cashYield >= 7.0f)
        Rules01Grade(row, kTextHigh, "3");
    else if (cashYield >= 3.0f)
        Rules01Grade(row, kTextFair, "2");
    else
        Rules01Grade(row, kTextLow, "1");
}

void Rules01Code9(const RuleFigures& figures, StateRow& row) {
    RefPtr<SeasonDividendData> record = Rules01DividendYear(*figures.center);
    const std::string key = record ? record->text1 : std::string();
    float payout = 0.0f;
    // Without a fourth-quarter record the payout stays 0 and is graded low, whereas a record with
    // zero earnings gives the dash row because the ratio cannot be formed.
    if (RefPtr<PerformanceData> year = FourthQuarterOf(*figures.center, key)) {
        const float earnings = PerfFloat(*year, 9);
        if (earnings == 0.0f)
            return Rules01Dash(row);
        payout = (record ? TotalDividendSum(*record) : 0.0f) / earnings * 100.0f;
    }
    if (!std::isfinite(payout))
        return Rules01Dash(row);
    row.value = Text(kTextPercent, payout);
    // Dividends of 3 on earnings of 4 give 75 and grade "3". Dividends paid in a year of losses
    // give a negative payout, which gets a comment but no grade.
    if (payout >= 75.0f)
        Rules01Grade(row, kTextHigh, "3");
    else if (payout >= 40.0f)
        Rules01Grade(row, kTextFair, "2");
    else if (payout >= 0.0f)
        Rules01Grade(row, kTextLow, "1");
    else
        row.comment = texts::Of(kTextNegative);
}

// Column 16 of the latest four quarters, each step added in double and narrowed again.
float Rules01QuarterSum(const RuleFigures& figures) {
    // A quarter that is not in the list adds nothing, so with fewer than four records this is the
    // sum of those present. Codes 10 and 11 both use it as the numerator.
    float sum = 0.0f;
    for (size_t k = 0; k < 4; ++k)
        if (RefPtr<PerformanceData> quarter = figures.center->performanceList.At(k))
            sum = static_cast<float>(static_cast<double>(sum) + PerfDouble(*quarter, 16));
    return sum;
}

void Rules01Code10(const RuleFigures& figures, StateRow& row) {
    RefPtr<PerformanceData> quarter = figures.center->performanceList.At(0);
    if (!quarter || !figures.basicData0 || figures.basicData0->figure2 == 0.0f)
        return Rules01Dash(row);
    // Column 33 divided by the par value and multiplied by the close, plus column 37, less column
    // 35. With 1000, a close of 50, a par value of 10, 300 and 800, the base is 5000 + 300 - 800 =
    // 4500, and a quarter sum of 450 shows as 10%.
    const double base = PerfDouble(*quarter, 33) * static_cast<double>(figures.lastClose) /
                            static_cast<double>(figures.basicData0->figure2) +
                        PerfDouble(*quarter, 37) - PerfDouble(*quarter, 35);
    if (base == 0.0)
        return Rules01Dash(row);
    const float ratio = static_cast<float>(static_cast<double>(Rules01QuarterSum(figures)) / base) * 100.0f;
    if (!std::isfinite(ratio))
        return Rules01Dash(row);
    row.value = Text(kTextPercent, ratio);
}

void Rules01Code11(const RuleFigures& figures, StateRow& row) {
    RefPtr<PerformanceData> quarter = figures.center->performanceList.At(0);
    if (!quarter)
        return Rules01Dash(row);
    const float base = static_cast<float>(PerfDouble(*quarter, 4) - PerfDouble(*quarter, 35) -
                                          PerfDouble(*quarter, 40) + PerfDouble(*quarter, 36));
    // The division comes before the zero test; a zero base gives infinity or NaN in floating
    // point, and the next line turns it into the dash row. With columns 4, 35, 40 and 36 at 1000,
    // 300, 200 and 100, the base is 600, and a quarter sum of 90 shows as 15%.
    const float ratio = Rules01QuarterSum(figures) / base * 100.0f;
    if (base == 0.0f || !std::isfinite(ratio))
        return Rules01Dash(row);
    row.value = Text(kTextPercent, ratio);
}

void Rules01Code12(const RuleFigures& figures, StateRow& row) {
    const GuardedList<CandleChartData>& bars = figures.center->candleChartList2;
    int64_t index = static_cast<int64_t>(BarCount(bars)) - 1;
    RefPtr<CandleChartData> bar = BarAt(bars, index);
    if (!bar)
        return Rules01Dash(row);
    // The bar's date is read by position as YYYYMMDD. Year, month and day are all needed, because
    // week numbers restart in each month.
    const int32_t year = Rules01DatePart(bar->date, 0, 4);
    const int32_t month = Rules01DatePart(bar->date, 4, 2);
    const int32_t day = Rules01DatePart(bar->date, 6, 2);
    const int32_t nowYear = figures.now.tm_year + 1900;
    const int32_t nowMonth = figures.now.tm_mon + 1;
    // The week still being formed is left out; the same week number of another month is a finished week.
    if (year == nowYear && month == nowMonth &&
        Rules01WeekOfMonth(year, month, day) == Rules01WeekOfMonth(nowYear, nowMonth, figures.now.tm_mday)) {
        // The index moves back together with the bar, so the 20-week average below also ends at
        // the finished week and not at the one left out.
        bar = BarAt(bars, --index);
        if (!bar)
            return Rules01Dash(row);
    }
    const float average = AverageCloseOf(bars, static_cast<int32_t>(index), 20);
    if (!std::isfinite(bar->close))
        return Rules01Dash(row);
    // A close exactly on the average counts as below it.
    if (bar->close > average)
        Rules01Grade(row, kTextAboveAverage, "2");
    else
        Rules01Grade(row, kTextBelowAverage, "1");
}

void Rules01Code13Or14(int32_t code, const RuleFigures& figures, StateRow& row) {
    const GuardedList<CandleChartData>& bars = figures.center->candleChartList3;
    const int64_t count = static_cast<int64_t>(BarCount(bars));
    if (count < 2) {
        row.comment = texts::Of(kTextNone);
        return;
    }
    const int32_t nowYear = figures.now.tm_year + 1900;
    const int32_t nowMonth = figures.now.tm_mon + 1;
    int32_t monthsBack = 0;
    // Walks from the newest month back and stops at index 1, because a crossing is judged from a
    // month and the one before it.
    for (int64_t i = count - 1; i >= 1; --i) {
        RefPtr<CandleChartData> current = BarAt(bars, i);
        RefPtr<CandleChartData> previous = BarAt(bars, i - 1);
        if (!current || !previous)
            break;
        if (Rules01DatePart(current->date, 0, 4) == nowYear &&
            Rules01DatePart(current->date, 4, 2) == nowMonth)
            continue;  // the month still being formed
        // Counted before the crossing test, so 1 means that the latest finished month is the one
        // that crossed. The month still being formed was skipped above and does not count.
        ++monthsBack;
        const float k = current->figure14, d = current->figure15;
        const float previousK = previous->figure14, previousD = previous->figure15;
        // Code 13 looks for figure14 rising through figure15 in the low zone: 18 against 20, then
        // 23 against 21. Code 14 looks for the fall in the high zone: 82 against 80, then 77
        // against 79. The zone limit is tested on the current figure15.
        const bool crossed = code == 13 ? (d < 25.0f && previousD > previousK && k > d)
                                        : (d > 75.0f && previousK > previousD && d > k);
        if (crossed)
            break;
    }
    // A crossing found more than nine months back is shown as none.
    row.comment =
        monthsBack >= 1 && monthsBack <= 9 ? texts::Of(kTextMonthsBack, monthsBack) : texts::Of(kTextNone);
}

}  // namespace

// Returns false for a code outside this group and leaves the row as it was. EvaluateStateRules
// picks the group by range and does not use the result.
bool StateRules1To14(int32_t code, const RuleFigures& figures, StateRow& row) {
    switch (code) {
        case 1:
            Rules01Code1(figures, row);
            break;
        case 2:
            Rules01Code2(figures, row);
            break;
        case 3:
            Rules01Code3(figures, row);
            break;
        case 4:
            Rules01Code4(figures, row);
            break;
        case 5:
            Rules01Code5(figures, row);
            break;
        case 6:
            Rules01Code6(figures, row);
            break;
        case 7:
            // Earnings of zero are formatted like any other amount here, unlike in code 5, where
            // they give a dash.
            row.comment = Text(kTextAmount, figures.earningsPerShare);
            break;
        case 8:
            Rules01Code8(figures, row);
            break;
        case 9:
            Rules01Code9(figures, row);
            break;
        case 10:
            Rules01Code10(figures, row);
            break;
        case 11:
            Rules01Code11(figures, row);
            break;
        case 12:
            Rules01Code12(figures, row);
            break;
        case 13:
        case 14:
            Rules01Code13Or14(code, figures, row);
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace quendarules
