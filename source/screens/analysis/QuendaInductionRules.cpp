// The rule evaluators' inputs, the figures derived before the first rule, the shared record access and the
// two evaluation loops.
#include "screens/analysis/QuendaInductionRules.h"

#include <cmath>

#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "screens/analysis/QuendaInductionRulesKit.h"
#include "screens/analysis/QuendaInductionSection.h"
#include "ui/TextIds.h"

namespace quendarules {

namespace {

// Dividends of record `record` scaled from its year's par value to the latest one; false when the scaling
// cannot be formed (no par value, or a zero one), so the year is left out of the averages.
bool RulesScaleOfDividendYear(const GameCenter& center, const BasicData& basic0,
                              const SeasonDividendData& record, float& scaleNumerator, float& scaleDivisor) {
    // The first four characters of text1 are the year used as the lookup key. A year without its
    // own record borrows the last entry of the list, so the scaling fails here just when the list
    // is empty or the par value is unusable.
    RefPtr<BasicData> yearBasic = center.basicDataList.Find(record.text1.substr(0, 4));
    if (!yearBasic) {
        const size_t count = center.basicDataList.Size();
        if (count == 0)
            return false;
        yearBasic = center.basicDataList.At(count - 1);
    }
    if (!yearBasic || !std::isfinite(yearBasic->figure2) || yearBasic->figure2 == 0.0f)
        return false;
    // The factor is handed back as two parts, which the caller multiplies and then divides by.
    // With a latest par value of 5 and a year's par value of 10, a dividend of 2 counts as 2 * 5 /
    // 10 = 1.
    scaleNumerator = basic0.figure2;
    scaleDivisor = yearBasic->figure2;
    return true;
}

}  // namespace

RuleInputs MakeRuleInputs(GameCenter& center, const std::string& stockCode) {
    RuleInputs inputs;
    // The inputs keep a pointer to the centre and do not own it, so the centre must outlive them.
    inputs.center = &center;
    inputs.stockCode = stockCode;
    GetMarketTime(inputs.now);
    // The cast gives null when there is no row or the row is of another type. hasStockRow then
    // stays false, and ComputeRuleFigures skips its industry test.
    if (auto* row = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName(stockCode))) {
        inputs.hasStockRow = true;
        inputs.industryName = row->IndustryName;
    }
    return inputs;
}

// ---- Record access ----

size_t BarCount(const GuardedList<CandleChartData>& list) {
    return list.Size();
}

// Turns a chronological index, 0 for the oldest bar, into a position in a list that holds the
// newest bar first. With 5 bars, index 4 reads position 0 and index 0 reads position 4. The index
// is signed so that "count - 1" on an empty list arrives as -1 and yields a null bar.
RefPtr<CandleChartData> BarAt(const GuardedList<CandleChartData>& list, int64_t chronological) {
    const int64_t count = static_cast<int64_t>(list.Size());
    if (chronological < 0 || chronological >= count)
        return RefPtr<CandleChartData>();
    return list.At(static_cast<size_t>(count - 1 - chronological));
}

float AverageCloseOf(const GuardedList<CandleChartData>& list, int32_t last, int32_t n) {
    const int64_t count = static_cast<int64_t>(list.Size());
    // The window must fit whole: last = 19 with n = 20 averages bars 0 to 19, while last = 18 has
    // 19 bars and returns 0. The sum is widened to 64 bits so that last + 1 cannot overflow.
    if (last < 0 || last >= count || n < 1 || static_cast<int64_t>(last) + 1 < n)
        return 0.0f;
    float sum = 0.0f;
    for (int64_t i = static_cast<int64_t>(last) - n + 1; i <= last; ++i)
        if (RefPtr<CandleChartData> bar = BarAt(list, i))
            sum += bar->close;
    return sum / static_cast<float>(n);
}

float AverageClose10001a(const GameCenter& center, int32_t last, int32_t n) {
    return AverageCloseOf(center.candleChartList1, last, n);
}

float AverageClose12181a(const GameCenter& center, int32_t last, int32_t n) {
    return AverageCloseOf(center.candleChartList2, last, n);
}

// Columns count from 1. A column outside the range reads as 0, so a caller cannot tell it from a
// stored zero.
double PerfDouble(const PerformanceData& record, int32_t column) {
    if (column < 1 || column > PerformanceData::kFigures)
        return 0.0;
    return record.Figure(column).value;
}

float PerfFloat(const PerformanceData& record, int32_t column) {
    return static_cast<float>(PerfDouble(record, column));
}

// Divides column 14 by column 12. A zero divisor or a quotient too large for a float becomes 0,
// which the price-earnings code takes as "no earnings".
float SumRecordEps(const PerformanceSumData& record) {
    const double divisor = record.Figure(12);
    if (divisor == 0.0)
        return 0.0f;
    const float eps = static_cast<float>(record.Figure(14) / divisor);
    return std::isfinite(eps) ? eps : 0.0f;
}

// Groups count from 1 to 4 here and in the accessors below, and g is not checked, so the 0 that
// LatestDatedGroup can return must not be passed in.
const std::string& GroupDate(const SeasonDividendData& record, int32_t g) {
    return record.text3[g - 1];
}
float CashDividend(const SeasonDividendData& record, int32_t g) {
    return record.figure2[g - 1];
}
float StockDividend(const SeasonDividendData& record, int32_t g) {
    return record.figure3[g - 1];
}
int32_t GroupCount(const SeasonDividendData& record, int32_t g) {
    return record.figure1[g - 1];
}
bool CountIsNull(const SeasonDividendData& record, int32_t g) {
    return record.figure1Null[g - 1];
}

float CashSum(const SeasonDividendData& record) {
    float sum = 0.0f;
    for (int32_t g = 1; g <= 4; ++g)
        sum += CashDividend(record, g);
    return sum;
}

float StockSum(const SeasonDividendData& record) {
    float sum = 0.0f;
    for (int32_t g = 1; g <= 4; ++g)
        sum += StockDividend(record, g);
    return sum;
}

float TotalDividendSum(const SeasonDividendData& record) {
    float sum = 0.0f;
    for (int32_t g = 1; g <= 4; ++g)
        sum += CashDividend(record, g) + StockDividend(record, g);
    return sum;
}

// Searches from the fourth group down, so with dates in groups 1 and 3 the answer is 3. The result
// is 0 when no group has a date.
int32_t LatestDatedGroup(const SeasonDividendData& record) {
    for (int32_t g = 4; g >= 1; --g)
        if (!GroupDate(record, g).empty())
            return g;
    return 0;
}

// Joins the dividend record's key to the quarter suffix, so "2023" looks up "202304".
RefPtr<PerformanceData> FourthQuarterOf(const GameCenter& center, const std::string& dividendKey) {
    return center.performanceList.Find(dividendKey + "04");
}

// Splits the digits into the offsets std::tm uses: 20240315 gives tm_year 124, tm_mon 2 and
// tm_mday 15. The weekday and the other fields stay 0.
std::tm DateOfNumber(int32_t yyyymmdd) {
    std::tm date{};
    date.tm_year = yyyymmdd / 10000 - 1900;
    date.tm_mon = (yyyymmdd % 10000) / 100 - 1;
    date.tm_mday = yyyymmdd % 100;
    return date;
}

// Both dates are passed on as local copies, so nothing DiffTimeSeconds does to them reaches the
// caller's clock. Equal times give false.
bool IsAfter(const std::tm& now, std::tm date) {
    std::tm current = now;
    return DiffTimeSeconds(current, date) < 0.0;
}

// The code is read from the first two characters, and whatever follows them in the entry is
// ignored: an entry starting with "07" is rule 7.
int32_t RuleCode(const std::string& entry) {
    int32_t code = 0;
    ParseInt(std::string_view(entry).substr(0, 2), code);
    return code;
}

std::string Text(int32_t id, double value) {
    if (!std::isfinite(value))
        return "-";  // a non-finite figure is never shown
    std::string text;
    GetText(text, id, value);
    return text;
}

std::string PercentText(float value) {
    std::string text;
    AppendTextFloat(text, value);
    return text + "%";
}

// Equal values get the dash, and so does a NaN on either side, because both comparisons are then
// false.
const char* MarkOf(double a, double b) {
    if (a > b)
        return "1";
    if (b > a)
        return "2";
    return "-";
}

// ---- The figures before the first rule ----

void ComputeRuleFigures(RuleFigures& figures, const RuleInputs& inputs) {
    const GameCenter& center = *inputs.center;
    figures.center = &center;
    figures.now = inputs.now;
    figures.plexaStock = center.screeningStockList.Find(inputs.stockCode);
    if (RefPtr<CandleChartData> bar =
            BarAt(center.candleChartList1, static_cast<int64_t>(BarCount(center.candleChartList1)) - 1))
        figures.lastClose = bar->close;
    // This flag guards the divisions by lastClose below and in the rules; a NaN, infinite, zero or
    // negative close clears it.
    figures.hasPrice = std::isfinite(figures.lastClose) && figures.lastClose > 0.0f;
    figures.basicData0 = center.basicDataList.At(0);

    float cashSum = 0.0f;
    float totalSum = 0.0f;
    int32_t counted = 0;
    // Looks at no more than the first five dividend records. A skipped year is not replaced by an
    // older one, so one skip leaves at most four years in the average. Without basicData0 there is
    // no par value to scale to and the loop does not run.
    for (size_t k = 0; k < 5 && figures.basicData0; ++k) {
        RefPtr<SeasonDividendData> record = center.seasonDividendList.At(k);
        if (!record)
            break;
        if (record->figure2Empty[3])  // the fourth group's cash column was empty: not a year to count
            continue;
        float numerator = 0.0f;
        float divisor = 1.0f;
        if (!RulesScaleOfDividendYear(center, *figures.basicData0, *record, numerator, divisor))
            continue;
        for (int32_t g = 1; g <= 4; ++g) {
            cashSum += CashDividend(*record, g) * numerator / divisor;
            totalSum += (CashDividend(*record, g) + StockDividend(*record, g)) * numerator / divisor;
        }
        ++counted;
    }
    // With no year counted the divisor becomes 1, so both averages come out as 0 instead of NaN.
    figures.dividendYears = counted > 0 ? static_cast<float>(counted) : 1.0f;
    figures.avgCashDividend = cashSum / figures.dividendYears;
    figures.avgTotalDividend = totalSum / figures.dividendYears;

    if (RefPtr<PerformanceSumData> sum = center.performanceSumList.At(0))
        figures.earningsPerShare = SumRecordEps(*sum);

    if (figures.hasPrice) {
        figures.yieldCash = figures.avgCashDividend / figures.lastClose * 100.0f;
        figures.yieldTotal = figures.avgTotalDividend / figures.lastClose * 100.0f;
        // The price at which the average dividend would yield the given percentage. An average
        // cash dividend of 2.1 gives about 30 at 7%, 42 at 5% and 70 at 3%.
        figures.priceCash7 = static_cast<double>(figures.avgCashDividend / 0.07f);
        figures.priceCash5 = static_cast<double>(figures.avgCashDividend / 0.05f);
        figures.priceCash3 = static_cast<double>(figures.avgCashDividend / 0.03f);
        figures.priceTotal6 = static_cast<double>(figures.avgTotalDividend / 0.06f);
        figures.priceTotal5 = static_cast<double>(figures.avgTotalDividend / 0.05f);
        figures.priceTotal4 = static_cast<double>(figures.avgTotalDividend / 0.04f);
        // The target prices are flagged for use just while the present yield is at least 3%. With
        // an average of 2.1, a close of 60 yields 3.5% and sets the cash flags, while a close of
        // 80 yields about 2.6% and clears them.
        const bool cashHigh = figures.yieldCash >= 3.0f;
        const bool totalHigh = figures.yieldTotal >= 3.0f;
        figures.hasPriceCash7 = figures.priceCash7 > 0.0 && cashHigh;
        figures.hasPriceCash5 = figures.priceCash5 > 0.0 && cashHigh;
        figures.hasPriceCash3 = figures.priceCash3 > 0.0 && cashHigh;
        figures.hasPriceTotal6 = figures.priceTotal6 > 0.0 && totalHigh;
        figures.hasPriceTotal5 = figures.priceTotal5 > 0.0 && totalHigh;
        figures.hasPriceTotal4 = figures.priceTotal4 > 0.0 && totalHigh;
        // Bit 1 marks a low cash yield and bit 2 a low total yield, so 3 means that both are below
        // 3%.
        figures.lowYieldMask = (figures.yieldCash < 3.0f ? 1 : 0) | (figures.yieldTotal < 3.0f ? 2 : 0);
        figures.lowYieldTotal = figures.yieldTotal < 3.0f;
        if (figures.earningsPerShare != 0.0f)
            figures.priceEarnings = figures.lastClose / figures.earningsPerShare;
    }

    // This is a substring match, so an industry name that merely contains the word counts as well.
    if (inputs.hasStockRow) {
        const std::string word = texts::Of(kTextFinancialIndustry);
        figures.isFinancialStock = word.empty() || inputs.industryName.find(word) != std::string::npos;
    }
}

// ---- The two loops ----

void EvaluateStateRules(InductionSection& section, const RuleInputs& inputs) {
    if (!inputs.center || section.ruleCodes.empty())
        return;
    RuleFigures figures;
    ComputeRuleFigures(figures, inputs);
    for (const std::string& entry : section.ruleCodes) {
        const int32_t code = RuleCode(entry);
        StateRow row;
        // A code without a rule still gets its row of dashes, so every column stays as long as ruleCodes.
        if (code >= 1 && code <= 14)
            StateRules1To14(code, figures, row);
        else if (code >= 15 && code <= 27)
            StateRules15To27(code, figures, row);
        else if (code >= 28 && code <= 58)
            StateRules28To58(code, figures, row);
        else if (code >= 59 && code <= 76)
            StateRules59To76(code, figures, row);
        // The five columns are read by row index, so each entry must push to all of them, even a
        // null document. The calls append, so columns that already hold rows would no longer line
        // up with ruleCodes.
        section.valueTexts.push_back(std::move(row.value));
        section.commentTexts.push_back(std::move(row.comment));
        section.gradeTexts.push_back(std::move(row.grade));
        section.noteTexts.push_back(std::move(row.note));
        section.rowDocuments.push_back(nullptr);
    }
}

void EvaluateIntroRules(InductionSection& section, const RuleInputs& inputs) {
    if (!inputs.center || section.ruleCodes.empty())
        return;
    RuleFigures figures;
    ComputeRuleFigures(figures, inputs);
    // The entry itself is passed to IntroRule, which may extend it. Its code is parsed before the
    // call begins, so such a change cannot alter which rule runs.
    for (size_t i = 0; i < section.ruleCodes.size(); ++i) {
        IntroCell cell;
        // A code without a rule gets the dash cell, so the cells stay paired with their entries.
        IntroRule(RuleCode(section.ruleCodes[i]), figures, section.ruleCodes[i], cell);
        section.commentTexts.push_back(std::move(cell.text));
        section.noteTexts.push_back(std::move(cell.mark));
    }
}

}  // namespace quendarules
