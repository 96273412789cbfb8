// State rules of codes 15 to 27: quarterly figures against each other, moving-average spreads, the long-term
// price change, capital expenditure, the scaled net figure and the close against it.
#include <algorithm>
#include <cmath>

#include "foundation/ValueText.h"
#include "screens/analysis/QuendaInductionRulesKit.h"
#include "ui/TextIds.h"

namespace quendarules {

namespace {

// The empty row: a visible dash in value and comment.
void Rules15EmptyRow(StateRow& row) {
    row = StateRow();
    row.value = kBlankDash;
    row.comment = kBlankDash;
}

void Rules15Grade(StateRow& row, int32_t comment, const char* grade) {
    row.comment = texts::Of(comment);
    row.grade = grade;
}

// A growth in percent (codes 17 and 23): 30 and more is the top grade; a decline takes `fallComment`.
void Rules15GrowthRow(float g, int32_t fallComment, StateRow& row) {
    // The bounds are 30 inclusive and 0 exclusive: 30 earns "3", 29.9 earns "2", and exactly 0 is
    // commented as none with grade "1". Callers must rule out NaN first, since it would fall
    // through to that last branch.
    row.value = Text(kTextPercent, g);
    if (g >= 30.0f)
        Rules15Grade(row, kTextExcellent, "3");
    else if (g > 0.0f)
        Rules15Grade(row, kTextFair, "2");
    else if (g < 0.0f)
        Rules15Grade(row, fallComment, "1");
    else
        Rules15Grade(row, kTextNone, "1");
}

// Column 3 less the deductions of columns 38, 54, 39, 40, 43, 44 and 91, in this order.
double Rules15NetFigure(const PerformanceData& record) {
    double net = PerfDouble(record, 3);
    // The subtraction runs in the listed order because floating-point rounding depends on it.
    // Codes 25 and 26 share this figure, so a change to the list moves both.
    for (int32_t column : {38, 54, 39, 40, 43, 44, 91})
        net -= PerfDouble(record, column);
    return net;
}

void Rules15Code15(const RuleFigures& figures, StateRow& row) {
    RefPtr<PerformanceData> quarter = figures.center->performanceList.At(0);
    const double amount = quarter ? PerfDouble(*quarter, 8) : 0.0;
    // The stored amount is divided by 100000 for display, so 2500000 is shown as 25. Zero,
    // negative and missing amounts all become the dash.
    row.value =
        amount > 0.0 && std::isfinite(amount) ? Text(kTextHundredMillions, amount / 100000.0) : kBlankDash;
}

void Rules15Code16(const RuleFigures& figures, StateRow& row) {
    RefPtr<PerformanceData> quarter = figures.center->performanceList.At(0);
    if (!quarter || PerfDouble(*quarter, 33) == 0.0)
        return Rules15EmptyRow(row);
    const float r = static_cast<float>(PerfDouble(*quarter, 8) / PerfDouble(*quarter, 33) * 100.0);
    if (!std::isfinite(r))
        return Rules15EmptyRow(row);
    // A ratio of zero or less shows a dash but still gets grade "1", unlike the empty row above,
    // which has no grade. Column 8 at 600 over column 33 at 1000 gives 60 and grade "3".
    row.value = r > 0.0f ? Text(kTextPercent, r) : kBlankDash;
    if (r >= 50.0f)
        Rules15Grade(row, kTextExcellent, "3");
    else if (r > 0.0f)
        Rules15Grade(row, kTextFair, "2");
    else
        Rules15Grade(row, kTextNone, "1");
}

void Rules15Code17(const RuleFigures& figures, StateRow& row) {
    RefPtr<PerformanceData> latest = figures.center->performanceList.At(0);
    // Four records back is the same quarter of the previous year as long as the list has no gaps;
    // the dates are not compared.
    RefPtr<PerformanceData> yearAgo = figures.center->performanceList.At(4);
    const float a = latest ? PerfFloat(*latest, 8) : 0.0f;
    const float b = yearAgo ? PerfFloat(*yearAgo, 8) : 0.0f;
    const float g = (a - b) / b * 100.0f;
    // Growth is rated just between two positive figures, because a base of zero or below gives no
    // meaningful percentage. The division above has already run, and these tests discard its
    // result. From 100 to 130 the growth is 30, which earns the top grade.
    if (!yearAgo || !(a > 0.0f) || !(b > 0.0f) || !std::isfinite(g)) {
        row.value = kBlankDash;
        Rules15Grade(row, kTextNone, "1");
        return;
    }
    Rules15GrowthRow(g, kTextWeak, row);
}

// Spread of the averages in whole percents 0 to 10, or " -".
void Rules15Spread(const RuleFigures& figures, std::initializer_list<int32_t> lengths, StateRow& row) {
    const GuardedList<CandleChartData>& bars = figures.center->candleChartList1;
    const int32_t last = static_cast<int32_t>(BarCount(bars)) - 1;
    float largest = -INFINITY;
    float smallest = INFINITY;
    for (int32_t n : lengths) {
        // An average that lacks enough bars comes back as 0. That makes the smallest value 0 and
        // the spread infinite or NaN, so no band below matches and the row keeps its dash.
        const float average = AverageCloseOf(bars, last, n);
        largest = std::max(largest, average);
        smallest = std::min(smallest, average);
    }
    const float spread = (largest - smallest) / smallest * 100.0f;
    row.value = kBlankDash;
    // Rounds the spread up to a whole percent: 2.3 falls in the band above 2 and up to 3 and shows
    // "3%", while 0 shows "0%". A spread above 10 matches no band.
    for (int32_t k = 0; k <= 10; ++k) {
        if (static_cast<float>(k - 1) < spread && spread <= static_cast<float>(k)) {
            std::string text;
            row.value = AppendTextInt(text, k) + "%";
            break;
        }
    }
}

void Rules15Code20(const RuleFigures& figures, StateRow& row) {
    const GuardedList<CandleChartData>& bars = figures.center->candleChartList1;
    const int64_t count = static_cast<int64_t>(BarCount(bars));
    // Takes the bar that starts the last 900, or the oldest bar when there are fewer. With 1000
    // bars that is chronological index 100.
    RefPtr<CandleChartData> old = BarAt(bars, count >= 900 ? count - 900 : 0);
    // No bar, no old close to divide by or no price now: nothing to show.
    if (!old || old->close == 0.0f || !figures.hasPrice) {
        row.value = kBlankDash;
        return;
    }
    // From an old close of 40 to a present one of 50 the change is 25%.
    const float change = (figures.lastClose - old->close) / old->close * 100.0f;
    row.value = std::isfinite(change) ? Text(kTextPercent, change) : kBlankDash;
}

void Rules15Code21(const RuleFigures& figures, StateRow& row) {
    RefPtr<CapitalExpenditure> spending = figures.center->capitalExpenditureList.At(1);
    // The sign is dropped, so spending stored as a negative figure shows as a positive amount. A
    // missing record counts as 0 and is shown as an amount, not as a dash.
    const float amount = spending ? std::fabs(spending->figure1.value) : 0.0f;
    row.value = std::isfinite(amount) ? Text(kTextHundredMillions, amount / 100000.0f) : kBlankDash;
}

void Rules15Code22(const RuleFigures& figures, StateRow& row) {
    RefPtr<CapitalExpenditure> spending = figures.center->capitalExpenditureList.At(1);
    if (!spending)
        return Rules15EmptyRow(row);
    int32_t year = 0;
    ParseInt(std::string_view(spending->date).substr(0, 4), year);
    RefPtr<PerformanceData> match;
    for (size_t k = 0;; ++k) {
        RefPtr<PerformanceData> quarter = figures.center->performanceList.At(k);
        if (!quarter)
            break;
        int32_t quarterYear = 0;
        ParseInt(std::string_view(quarter->date).substr(0, 4), quarterYear);
        // The length test comes first so that the sixth character can be read. A date such as
        // "202304" matches when the spending record is from 2023.
        if (quarterYear == year && quarter->date.size() == 6 && quarter->date[5] == '4') {
            match = quarter;
            break;
        }
    }
    // Without the wanted year's fourth quarter there is nothing to rate, rather than another year's figure.
    const float base = match ? std::fabs(PerfFloat(*match, 33)) : 0.0f;
    // The share is formed before the base is tested; the next line rejects a missing match, a zero
    // base and a result that is not finite. Spending of 50 against a base of 1000 gives 5.
    const float q = std::fabs(spending->figure1.value) / base * 100.0f;
    if (!match || base == 0.0f || !std::isfinite(q))
        return Rules15EmptyRow(row);
    SpendingShareRow(q, row);
}

void Rules15Code23(const RuleFigures& figures, StateRow& row) {
    RefPtr<CapitalExpenditure> latest = figures.center->capitalExpenditureList.At(0);
    RefPtr<CapitalExpenditure> before = figures.center->capitalExpenditureList.At(1);
    if (!latest || !before || before->figure1.value == 0.0f)
        return Rules15EmptyRow(row);
    // Absolute values make this the growth in the size of the spending, whichever sign it is
    // stored with. From -50 to -65 the growth is 30, not a fall.
    const float a0 = std::fabs(latest->figure1.value);
    const float a1 = std::fabs(before->figure1.value);
    const float g = (a0 - a1) / a1 * 100.0f;
    if (!std::isfinite(g))
        return Rules15EmptyRow(row);
    Rules15GrowthRow(g, kTextLow, row);
}

void Rules15Code24(const RuleFigures& figures, StateRow& row) {
    RefPtr<PerformanceData> quarter = figures.center->performanceList.At(0);
    const float v = quarter ? static_cast<float>(PerfDouble(*quarter, 33) / 100000.0) : 0.0f;
    if (!std::isfinite(v)) {
        row.value = kBlankDash;
        return;
    }
    row.value = Text(kTextHundredMillions, v);
    // The bounds are inclusive and apply to the scaled figure: a stored 12000000 becomes 120 and
    // is large, and 5000000 becomes 50 and is medium. A missing quarter counts as 0 and lands in
    // the smallest class.
    row.comment = texts::Of(v >= 100.0f  ? kTextScaleLarge
                            : v >= 50.0f ? kTextScaleMedium
                            : v >= 25.0f ? kTextScaleSmall
                                         : kTextScaleTiny);
}

void Rules15Code25(const RuleFigures& figures, StateRow& row) {
    RefPtr<PerformanceData> quarter = figures.center->performanceList.At(0);
    // The dash is set first so that the early return below leaves a finished row.
    row.value = kBlankDash;
    if (!quarter || !figures.basicData0 || PerfDouble(*quarter, 33) == 0.0)
        return;
    const double par = figures.basicData0->figure2;
    // With a par value of 10, a net figure of 3000 and column 33 at 1000, this shows 10 * 3 = 30.
    row.value = Text(kTextAmount, par * (Rules15NetFigure(*quarter) / PerfDouble(*quarter, 33)));
    // Text returns a plain "-" for a value that is not finite. It is swapped for the dash constant
    // that the other empty values use.
    if (row.value == "-")
        row.value = kBlankDash;
}

void Rules15Code26(const RuleFigures& figures, StateRow& row) {
    RefPtr<PerformanceData> quarter = figures.center->performanceList.At(0);
    if (!quarter || !figures.basicData0 || !figures.hasPrice)
        return Rules15EmptyRow(row);
    const double net = Rules15NetFigure(*quarter);
    const double shares = PerfDouble(*quarter, 33);
    const double scaled = static_cast<double>(figures.basicData0->figure2) * (net / shares);
    // Written as "not greater than zero" so that a NaN net figure is rejected too. A zero in
    // column 33 has already been divided by, but that result is dropped here.
    if (!(net > 0.0) || shares == 0.0 || scaled == 0.0)
        return Rules15EmptyRow(row);
    const float r = static_cast<float>(static_cast<double>(figures.lastClose) / scaled * 100.0);
    if (!std::isfinite(r))
        return Rules15EmptyRow(row);
    row.value = Text(kTextPercent, r);
    // The grades run the other way from the growth rules, as a low ratio is the good one. A close
    // of 36 against a scaled figure of 30 gives 120 and grade "1".
    if (r >= 120.0f)
        Rules15Grade(row, kTextDear, "1");
    else if (r >= 80.0f)
        Rules15Grade(row, kTextReasonable, "2");
    else
        Rules15Grade(row, kTextCheap, "3");
}

void Rules15Code27(const RuleFigures& figures, StateRow& row) {
    RefPtr<PerformanceData> latest = figures.center->performanceList.At(0);
    RefPtr<PerformanceData> before = figures.center->performanceList.At(1);
    if (!latest || !before) {
        row.value = kBlankDash;
        return;
    }
    const float x0 = PerfFloat(*latest, 25);
    const float x1 = PerfFloat(*before, 25);
    // The latest figure alone is tested because it is the one shown. If the earlier one is NaN, or
    // the two are equal, neither comparison below holds and the row has a value without comment or
    // grade.
    if (!std::isfinite(x0)) {
        row.value = kBlankDash;
        return;
    }
    row.value = Text(kTextPercent, x0);
    if (x0 > x1)
        Rules15Grade(row, kTextRose, "2");
    else if (x1 > x0)
        Rules15Grade(row, kTextFell, "1");
}

}  // namespace

// Returns false with the row untouched for a code outside 15 to 27.
bool StateRules15To27(int32_t code, const RuleFigures& figures, StateRow& row) {
    switch (code) {
        case 15:
            Rules15Code15(figures, row);
            break;
        case 16:
            Rules15Code16(figures, row);
            break;
        case 17:
            Rules15Code17(figures, row);
            break;
        case 18:
            // Codes 18 and 19 differ just in their average lengths. The longest one sets how many
            // daily bars are needed: 20 here and 240 for code 19.
            Rules15Spread(figures, {5, 10, 20}, row);
            break;
        case 19:
            Rules15Spread(figures, {20, 60, 120, 240}, row);
            break;
        case 20:
            Rules15Code20(figures, row);
            break;
        case 21:
            Rules15Code21(figures, row);
            break;
        case 22:
            Rules15Code22(figures, row);
            break;
        case 23:
            Rules15Code23(figures, row);
            break;
        case 24:
            Rules15Code24(figures, row);
            break;
        case 25:
            Rules15Code25(figures, row);
            break;
        case 26:
            Rules15Code26(figures, row);
            break;
        case 27:
            Rules15Code27(figures, row);
            break;
        default:
            return false;
    }
    return true;
}

}  // namespace quendarules
