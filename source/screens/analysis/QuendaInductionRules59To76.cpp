// State rules of codes 59 to 67 and 71 to 76: screening ranks, the close against the latest EPS, dividend
// price levels, stock dividends, days to close past dividend groups, capital expenditure and runs of the
// quarters.
#include <cmath>

#include "foundation/ValueText.h"
#include "screens/analysis/QuendaInductionRulesKit.h"
#include "ui/TextIds.h"

namespace quendarules {

namespace {

void Rules59Grade(StateRow& row, int32_t comment, const char* grade) {
    row.comment = texts::Of(comment);
    row.grade = grade;
}

// A missing quarter is read as 0, so it ends in the same dash as a zero, negative or non-finite
// figure.
void Rules59Code61(const RuleFigures& figures, StateRow& row) {
    RefPtr<PerformanceData> quarter = figures.center->performanceList.At(0);
    const float x = quarter ? PerfFloat(*quarter, 12) : 0.0f;
    row.value = x > 0.0f && std::isfinite(x) ? Text(kTextAmount, x) : kBlankDash;
}

void Rules59Code62(const RuleFigures& figures, StateRow& row) {
    RefPtr<PerformanceData> quarter = figures.center->performanceList.At(0);
    const float x = quarter ? PerfFloat(*quarter, 12) : 0.0f;
    // No earnings, or no price: no ratio and no grade (a stock without a price is never "cheap").
    const float r = figures.lastClose / x * 100.0f;
    if (!(x > 0.0f) || !figures.hasPrice || !std::isfinite(r)) {
        row.value = kBlankDash;
        return;
    }
    // r is the ratio times 100, the scale the bounds below use, and is divided back for display. A
    // close of 75 over a figure of 50 gives r = 150, shown as 1.5 and graded "1"; from 80 up to
    // just under 150 the grade is "2".
    row.value = Text(kTextRatio, r / 100.0f);
    if (r >= 150.0f)
        Rules59Grade(row, kTextDear, "1");
    else if (r >= 80.0f)
        Rules59Grade(row, kTextReasonable, "2");
    else
        Rules59Grade(row, kTextBargain, "3");
}

void Rules59Code64(const RuleFigures& figures, StateRow& row) {
    RefPtr<SeasonDividendData> record = figures.center->seasonDividendList.At(0);
    // When group 4 of the latest record has no date, the record before it is used instead. That
    // one is not tested for its own group 4, and if it does not exist the sum stays 0 and a dash
    // is shown.
    if (record && GroupDate(*record, 4).empty())
        record = figures.center->seasonDividendList.At(1);
    const float sum = record ? StockSum(*record) : 0.0f;
    row.comment = sum > 0.0f && std::isfinite(sum) ? Text(kTextAmount, sum) : kBlankDash;
}

// Averages the count of the paid groups over up to five records of four groups each. Counts of 10,
// 20 and 45 give 75 / 3 = 25. A null record is passed over without ending the walk, so a gap does
// not hide the records behind it.
void Rules59Code65(const RuleFigures& figures, StateRow& row) {
    int32_t sum = 0;
    int32_t n = 0;
    for (size_t k = 0; k <= 4; ++k) {
        RefPtr<SeasonDividendData> record = figures.center->seasonDividendList.At(k);
        if (!record)
            continue;
        for (int32_t g = 4; g >= 1; --g) {
            if (GroupDate(*record, g).empty())
                continue;
            // Here a figure that is not a number does not count as paid, unlike in
            // DividendGroupsState: the group needs at least one figure that is really above zero.
            if (!(CashDividend(*record, g) > 0.0f || StockDividend(*record, g) > 0.0f))
                continue;
            int32_t day = 0;
            ParseInt(GroupDate(*record, g), day);
            // The null test stands before the count is compared, so an unset count never enters
            // the average. Counts above 240 are left out as well.
            if (IsAfter(figures.now, DateOfNumber(day)) || CountIsNull(*record, g) ||
                GroupCount(*record, g) > 240)
                continue;
            sum += GroupCount(*record, g);
            ++n;
        }
    }
    // A sum above zero implies that n is at least 1, so this one test also guards the division. If
    // nothing qualified, or the counts add up to zero, a dash is shown.
    row.value =
        sum > 0 ? Text(kTextDaysToClose, static_cast<float>(sum) / static_cast<float>(n)) : kBlankDash;
}

void Rules59Code66(const RuleFigures& figures, StateRow& row) {
    RefPtr<CapitalExpenditure> spending = figures.center->capitalExpenditureList.At(0);
    // NAN stands for a missing record, so the finite test below covers both cases. The sign is
    // dropped before scaling: -2500000 is shown as 25.
    const float amount = spending ? std::fabs(spending->figure1.value) / 100000.0f : NAN;
    row.value = std::isfinite(amount) ? Text(kTextHundredMillions, amount) : kBlankDash;
}

void Rules59Code67(const RuleFigures& figures, StateRow& row) {
    RefPtr<CapitalExpenditure> spending = figures.center->capitalExpenditureList.At(0);
    RefPtr<PerformanceData> quarter = figures.center->performanceList.At(0);
    // The divisor's sign is dropped and a missing quarter becomes 0.0, which the test below turns
    // into a dash. With both signs gone the share cannot be negative.
    const double base = quarter ? std::fabs(PerfDouble(*quarter, 33)) : 0.0;
    // No spending record or a zero divisor: nothing to rate.
    if (!spending || base == 0.0) {
        row.value = kBlankDash;
        return;
    }
    // The ratio is worked out in double and narrowed only at the end. A spending figure of -300
    // against a base of 400 gives 75, which SpendingShareRow grades as "2". The finite test after
    // it catches a NaN and a result too large for a float.
    const float r =
        static_cast<float>(std::fabs(static_cast<double>(spending->figure1.value)) / base * 100.0);
    if (!std::isfinite(r)) {
        row.value = kBlankDash;
        return;
    }
    SpendingShareRow(r, row);
}

void Rules59Code74(const RuleFigures& figures, StateRow& row) {
    RefPtr<PerformanceData> latest = figures.center->performanceList.At(0);
    RefPtr<PerformanceData> before = figures.center->performanceList.At(1);
    const float a = latest ? PerfFloat(*latest, 41) : 0.0f;
    if (!latest || !before || !std::isfinite(a)) {
        row.value = kBlankDash;
        return;
    }
    // Read only now, because the check above has just ruled out a null record. If this figure is
    // not a number, neither comparison holds and the percentage stands without a grade.
    const float b = PerfFloat(*before, 41);
    row.value = Text(kTextPercent, a);
    if (a > b)
        Rules59Grade(row, kTextRose, "2");
    else if (b > a)
        Rules59Grade(row, kTextFell, "1");
}

// Counts how many quarters in a row, starting from the latest, meet the condition, and stops at
// the first that fails. Code 75 wants column 39 lower than in the quarter before: 5, 7, 9, 8 from
// newest to oldest gives 2. Code 76 wants column 18 below zero. A figure that is not a number ends
// the run, as its comparison fails.
void Rules59Run(const RuleFigures& figures, int32_t code, StateRow& row) {
    const GuardedList<PerformanceData>& list = figures.center->performanceList;
    int32_t n = 0;
    // The loop has no size test and ends on the null that At gives once the records run out. For
    // code 75 the oldest quarter never counts, having nothing earlier to compare with.
    for (size_t k = 0;; ++k) {
        RefPtr<PerformanceData> current = list.At(k);
        if (!current)
            break;
        if (code == 75) {
            RefPtr<PerformanceData> earlier = list.At(k + 1);
            if (!earlier || !(PerfDouble(*earlier, 39) > PerfDouble(*current, 39)))
                break;
        } else if (!(PerfDouble(*current, 18) < 0.0)) {
            break;
        }
        ++n;
    }
    row.comment = n > 0 ? texts::Of(kTextPeriodsRun, n) : kBlankDash;
}

}  // namespace

// The bounds are inclusive from the top, and a share of exactly 0 falls to the last branch. A NaN
// would end up there too, so the caller has to screen it out first, as Rules59Code67 does.
void SpendingShareRow(float share, StateRow& row) {
    row.value = Text(kTextPercent, share);
    if (share >= 80.0f)
        Rules59Grade(row, kTextExcellent, "3");
    else if (share >= 40.0f)
        Rules59Grade(row, kTextGood, "2");
    else if (share > 0.0f)
        Rules59Grade(row, kTextFair, "2");
    else
        Rules59Grade(row, kTextNone, "1");
}

// As in StateRules28To58, false means only that the code is not handled here, and the row is then
// unchanged. Codes 68 to 70 are among those; IntroRule has them.
bool StateRules59To76(int32_t code, const RuleFigures& figures, StateRow& row) {
    const PlexaStock* plexa = figures.plexaStock.Get();
    switch (code) {
        case 59:
            // Without a stock record the rank text is filled with 0 instead of a dash; code 60
            // does the same.
            row.value = texts::Of(kTextRank, plexa ? plexa->ROE_sort : 0);
            break;
        case 60:
            row.value = texts::Of(kTextRank, plexa ? plexa->ROA_sort : 0);
            break;
        case 61:
            Rules59Code61(figures, row);
            break;
        case 62:
            Rules59Code62(figures, row);
            break;
        case 63:
            PriceLevelRow(figures.hasPriceCash5, figures.priceCash5, figures.lowYieldMask & 1, row);
            break;
        case 64:
            Rules59Code64(figures, row);
            break;
        case 65:
            Rules59Code65(figures, row);
            break;
        case 66:
            Rules59Code66(figures, row);
            break;
        case 67:
            Rules59Code67(figures, row);
            break;
        case 71:
            // Codes 71 to 73 take their low-yield flag from lowYieldTotal, while code 63 above
            // uses the lowest bit of lowYieldMask.
            PriceLevelRow(figures.hasPriceTotal6, figures.priceTotal6, figures.lowYieldTotal, row);
            break;
        case 72:
            PriceLevelRow(figures.hasPriceTotal4, figures.priceTotal4, figures.lowYieldTotal, row);
            break;
        case 73:
            PriceLevelRow(figures.hasPriceTotal5, figures.priceTotal5, figures.lowYieldTotal, row);
            break;
        case 74:
            Rules59Code74(figures, row);
            break;
        case 75:
        case 76:
            Rules59Run(figures, code, row);
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace quendarules
