// State rules of codes 28 to 36 and 56 to 58: quarter-on-quarter changes, the cash yield and its price
// levels, four-quarter sums, the state of the latest dividend groups, EPS growth and the close over two sums.
#include <cmath>

#include "foundation/ValueText.h"
#include "screens/analysis/QuendaInductionRulesKit.h"
#include "ui/TextIds.h"

namespace quendarules {

namespace {

// The empty row of these codes: a visible dash in the value, `comment` ("-" or " -") in the comment.
void Rules28EmptyRow(StateRow& row, const char* comment = "-") {
    // The whole row is rebuilt, so a rule may give up here after it has already written something
    // and no earlier value, comment or grade survives.
    row = StateRow();
    row.value = kBlankDash;
    row.comment = comment;
}

void Rules28Grade(StateRow& row, int32_t comment, const char* grade) {
    row.comment = texts::Of(comment);
    row.grade = grade;
}

// Codes 28, 30 and 36: one float column of the latest quarter against the quarter before.
void Rules28Change(const RuleFigures& figures, int32_t column, int32_t textId, StateRow& row) {
    // Index 0 is the latest quarter and index 1 the one before it. A null from either empties the
    // row, so a stock with a single quarter shows no figure at all rather than one without a
    // comparison.
    RefPtr<PerformanceData> latest = figures.center->performanceList.At(0);
    RefPtr<PerformanceData> before = figures.center->performanceList.At(1);
    if (!latest || !before)
        return Rules28EmptyRow(row);
    const float f0 = PerfFloat(*latest, column);
    const float f1 = PerfFloat(*before, column);
    // Only the latest figure is tested. If the earlier one is not a number, both comparisons below
    // fail, and the row keeps its value without a comment or grade, the same result as two equal
    // quarters.
    if (!std::isfinite(f0))
        return Rules28EmptyRow(row);
    row.value = Text(textId, f0);
    if (f0 > f1)
        Rules28Grade(row, kTextRose, "2");
    else if (f1 > f0)
        Rules28Grade(row, kTextFell, "1");
}

void Rules28Code29(const RuleFigures& figures, StateRow& row) {
    RefPtr<PerformanceData> latest = figures.center->performanceList.At(0);
    RefPtr<PerformanceData> before = figures.center->performanceList.At(1);
    const double d0 = latest ? PerfDouble(*latest, 38) : 0.0;
    const double d1 = before ? PerfDouble(*before, 38) : 0.0;
    const float v = static_cast<float>((d0 - d1) / d0 * 100.0);
    // The quotient above is taken before anything is checked. That is harmless in floating point,
    // where a zero divisor gives an infinity or a NaN instead of a trap, but v must not be used
    // before this test has passed. A missing record was read as 0.0.
    if (!latest || !before || d0 == 0.0 || d1 == 0.0 || !std::isfinite(v))
        return Rules28EmptyRow(row, kBlankDash);
    row.value = Text(kTextPercent, v);
    if (v > 0.0f)
        Rules28Grade(row, kTextRose, "2");
    else
        Rules28Grade(row, kTextFell, "1");
}

void Rules28Code31(const RuleFigures& figures, StateRow& row) {
    // Without a price there is no yield to rate.
    if (!figures.hasPrice || !std::isfinite(figures.yieldCash))
        return Rules28EmptyRow(row);
    const float yield = figures.yieldCash;
    row.value = Text(kTextPercent, yield);
    // The bounds are inclusive and tested from the top down, so the order of the branches matters:
    // 7.0 gets grade 3, 6.9 and 3.0 get grade 2, and 2.9 gets grade 1.
    if (yield >= 7.0f)
        Rules28Grade(row, kTextHigh, "3");
    else if (yield >= 3.0f)
        Rules28Grade(row, kTextFair, "2");
    else
        Rules28Grade(row, kTextLow, "1");
}

// With fewer than four quarters the loop is skipped and the row shows a percentage of zero, not a
// dash; IntroFourQuarterSum also prints zero when it has too few records. The dash is kept for a
// sum that is not finite, and one such quarter is enough to cause it.
void Rules28FourQuarterSum(const RuleFigures& figures, int32_t column, StateRow& row) {
    float sum = 0.0f;
    if (figures.center->performanceList.Size() >= 4)
        for (size_t k = 0; k < 4; ++k)
            if (RefPtr<PerformanceData> quarter = figures.center->performanceList.At(k))
                sum += PerfFloat(*quarter, column);
    row.value = std::isfinite(sum) ? Text(kTextPercent, sum) : kBlankDash;
}

void Rules28Code57(const RuleFigures& figures, StateRow& row) {
    RefPtr<PerformanceSumData> before = figures.center->performanceSumList.At(1);
    const float x = before ? SumRecordEps(*before) : 0.0f;
    // Zero stands both for a missing second sum record and for a record whose EPS is zero. Either
    // way the row is emptied here, so the division below never meets a zero divisor.
    if (x == 0.0f)
        return Rules28EmptyRow(row, kBlankDash);
    // The change is measured against the earlier EPS: 3 now against 2 before gives (3 - 2) / 2 *
    // 100 = 50, which just reaches grade 3.
    const float v = (figures.earningsPerShare - x) / x * 100.0f;
    if (!std::isfinite(v))
        return Rules28EmptyRow(row, kBlankDash);
    row.value = Text(kTextPercent, v);
    if (v >= 50.0f)
        Rules28Grade(row, kTextHigh, "3");
    else if (v > 0.0f)
        Rules28Grade(row, kTextFair, "2");
    else
        Rules28Grade(row, kTextLow, "1");
}

// Divides the close by the four-quarter sum of column 10, then by that of column 22. With a close
// of 60 and sums of 4 and 5 the row shows 60 / 4 / 5 = 3. Unlike Rules28FourQuarterSum, one
// missing quarter empties the row, because a partial sum would distort the ratio.
void Rules28Code58(const RuleFigures& figures, StateRow& row) {
    float a = 0.0f;
    float b = 0.0f;
    for (size_t k = 0; k < 4; ++k) {
        RefPtr<PerformanceData> quarter = figures.center->performanceList.At(k);
        if (!quarter)
            return Rules28EmptyRow(row);
        a += PerfFloat(*quarter, 10);
        b += PerfFloat(*quarter, 22);
    }
    // Both sums divide; a zero second sum has no ratio, as a zero first one.
    if (!(a > 0.0f) || b == 0.0f || !figures.hasPrice)
        return Rules28EmptyRow(row);
    // The first sum is above zero here, but the second may be negative. The test on v turns a
    // ratio that is zero, negative or not finite into a dash.
    const float t = figures.lastClose / a;
    const float v = t > 0.0f ? t / b : 0.0f;
    row.value = v > 0.0f && std::isfinite(v) ? Text(kTextRatio, v) : kBlankDash;
}

}  // namespace

// A finite level wins even when lowYield is set; the low-yield text only explains why there is no
// level. Just the value is written, so comment and grade stay as the caller passed them.
// StateRules59To76 uses this too.
void PriceLevelRow(bool hasLevel, double level, bool lowYield, StateRow& row) {
    if (hasLevel && std::isfinite(level))
        row.value = Text(kTextAmount, level);
    else if (lowYield)
        row.value = texts::Of(kTextYieldBelow3);
    else
        row.value = kBlankDash;
}

// The state of the latest dividend record's groups (state rule 56 and intro rule 56): the text id, or 0
// when no text applies.
int32_t DividendGroupsState(const SeasonDividendData& record, const std::tm& now) {
    // Groups are walked from 4 down to 1, and the first one that is unpaid, fails the date test,
    // has a null count or has a count of 241 or more decides the state at once. If none does,
    // count holds the figure of the lowest-numbered dated group: 30 in group 4 and 45 in group 3
    // leave 45.
    int32_t count = 0;
    for (int32_t g = 4; g >= 1; --g) {
        if (GroupDate(record, g).empty())
            continue;
        // A figure that is not a number counts as paid, as a comparison that fails would not stop.
        const float cash = CashDividend(record, g);
        const float stock = StockDividend(record, g);
        if (cash <= 0.0f && stock <= 0.0f)
            return kTextNoDividend;
        int32_t day = 0;
        ParseInt(GroupDate(record, g), day);
        if (IsAfter(now, DateOfNumber(day)))
            return kTextNotYetEx;
        // The null test has to come before the count is read, so that an unset count gives its own
        // text instead of being judged as a number.
        if (CountIsNull(record, g))
            return kTextClosing;
        count = GroupCount(record, g);
        if (count >= 241)
            return kTextNotClosed;
    }
    // When no group has a date, count is still 0 and the function returns 0. StateRules28To58
    // turns that into a dash, and IntroRule leaves its cell as it was reset.
    return count >= 1 && count <= 239 ? kTextClosed : 0;
}

// The result tells whether the code belongs to this group, not whether a figure was found: a rule
// that ends in a dash still returns true. For an unknown code the row is left untouched.
bool StateRules28To58(int32_t code, const RuleFigures& figures, StateRow& row) {
    switch (code) {
        case 28:
            Rules28Change(figures, 26, kTextPercent, row);
            break;
        case 29:
            Rules28Code29(figures, row);
            break;
        case 30:
            Rules28Change(figures, 46, kTextShare, row);
            break;
        case 31:
            Rules28Code31(figures, row);
            break;
        case 32:
            // Codes 32, 33 and 63 share the lowest bit of lowYieldMask as their low-yield flag;
            // the mask must be cut to that bit, since other bits set would otherwise also read as
            // true.
            PriceLevelRow(figures.hasPriceCash7, figures.priceCash7, figures.lowYieldMask & 1, row);
            break;
        case 33:
            PriceLevelRow(figures.hasPriceCash3, figures.priceCash3, figures.lowYieldMask & 1, row);
            break;
        case 34:
            Rules28FourQuarterSum(figures, 23, row);
            break;
        case 35:
            Rules28FourQuarterSum(figures, 22, row);
            break;
        case 36:
            Rules28Change(figures, 29, kTextPercent, row);
            break;
        case 56: {
            RefPtr<SeasonDividendData> record = figures.center->seasonDividendList.At(0);
            if (!record) {
                Rules28EmptyRow(row);
                break;
            }
            const int32_t text = DividendGroupsState(*record, figures.now);
            row.value = text ? texts::Of(text) : kBlankDash;
            break;
        }
        case 57:
            Rules28Code57(figures, row);
            break;
        case 58:
            Rules28Code58(figures, row);
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace quendarules
