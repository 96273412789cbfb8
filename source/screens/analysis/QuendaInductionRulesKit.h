// What the rule evaluators share: the figures derived once per evaluation, record access in time order, the
// text forms of the output columns and the rule families split by code range.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "datacenter/GameCenter.h"
#include "foundation/RefCountable.h"
#include "screens/analysis/QuendaInductionRules.h"

namespace quendarules {

using datacenter::BasicData;
using datacenter::CandleChartData;
using datacenter::CapitalExpenditure;
using datacenter::MonthlyRevenue;
using datacenter::PerformanceData;
using datacenter::PerformanceSumData;
using datacenter::PlexaStock;
using datacenter::SeasonDividendData;

// The figures every rule may read, computed once before the first rule of a section.
struct RuleFigures {
    const GameCenter* center = nullptr;
    std::tm now{};
    RefPtr<PlexaStock> plexaStock;  // may be null
    RefPtr<BasicData> basicData0;   // may be null only when the caller broke its precondition
    float lastClose = 0.0f;
    // A positive, finite last close: without one there is no yield, price level or price ratio to show.
    bool hasPrice = false;
    float dividendYears = 1.0f;
    float avgCashDividend = 0.0f;
    float avgTotalDividend = 0.0f;
    float yieldCash = 0.0f;
    float yieldTotal = 0.0f;
    double priceCash7 = 0.0, priceCash5 = 0.0, priceCash3 = 0.0;
    double priceTotal6 = 0.0, priceTotal5 = 0.0, priceTotal4 = 0.0;
    bool hasPriceCash7 = false, hasPriceCash5 = false, hasPriceCash3 = false;
    bool hasPriceTotal6 = false, hasPriceTotal5 = false, hasPriceTotal4 = false;
    int32_t lowYieldMask = 0;  // bit 0 cash yield below 3, bit 1 total yield below 3
    bool lowYieldTotal = false;
    float earningsPerShare = 0.0f;
    float priceEarnings = 0.0f;
    bool isFinancialStock = false;
};

// The preamble: every figure above from the inputs' lists.
void ComputeRuleFigures(RuleFigures& figures, const RuleInputs& inputs);

// Texts of the rules (their words and number formats live in the text table).
inline constexpr int32_t kTextUp = 1;  // appended to a rising intro cell by the screen
inline constexpr int32_t kTextDown = 2;
inline constexpr int32_t kTextHundredMillions = 58;
inline constexpr int32_t kTextFinancialIndustry = 7901;
inline constexpr int32_t kTextExcellent = 8101;
inline constexpr int32_t kTextHigh = 8102;
inline constexpr int32_t kTextGood = 8103;
inline constexpr int32_t kTextFair = 8104;
inline constexpr int32_t kTextWeak = 8105;
inline constexpr int32_t kTextLow = 8106;
inline constexpr int32_t kTextNone = 8107;
inline constexpr int32_t kTextCheap = 8111;
inline constexpr int32_t kTextReasonable = 8112;
inline constexpr int32_t kTextDear = 8113;
inline constexpr int32_t kTextBargain = 8114;
inline constexpr int32_t kTextNegative = 8115;
inline constexpr int32_t kTextEstimated = 8116;
inline constexpr int32_t kTextAnnounced = 8117;
inline constexpr int32_t kTextPeriodsRun = 8120;
inline constexpr int32_t kTextYears = 8121;
inline constexpr int32_t kTextMonthsRun = 8122;
inline constexpr int32_t kTextMonthsBack = 8123;
inline constexpr int32_t kTextRank = 8124;
inline constexpr int32_t kTextClosed = 8126;
inline constexpr int32_t kTextDaysToClose = 8127;
inline constexpr int32_t kTextAboveAverage = 8131;
inline constexpr int32_t kTextBelowAverage = 8132;
inline constexpr int32_t kTextRose = 8141;
inline constexpr int32_t kTextFell = 8142;
inline constexpr int32_t kTextHoldersNet = 8146;
inline constexpr int32_t kTextScaleLarge = 8151;
inline constexpr int32_t kTextScaleMedium = 8152;
inline constexpr int32_t kTextScaleSmall = 8153;
inline constexpr int32_t kTextScaleTiny = 8154;
inline constexpr int32_t kTextAmount = 8161;
inline constexpr int32_t kTextPercent = 8162;
inline constexpr int32_t kTextRatio = 8163;
inline constexpr int32_t kTextShare = 8164;
inline constexpr int32_t kTextYieldBelow3 = 8178;
inline constexpr int32_t kTextNoDividend = 8179;
inline constexpr int32_t kTextNotYetEx = 8180;
inline constexpr int32_t kTextNotClosed = 8181;
inline constexpr int32_t kTextClosing = 8182;

// The rule code of an entry: a leading integer read from its first two characters; 0 when there is none.
int32_t RuleCode(const std::string& entry);

// K-line bars by time order: index 0 the oldest bar, Count - 1 the latest (the lists are filed newest first).
size_t BarCount(const GuardedList<CandleChartData>& list);
RefPtr<CandleChartData> BarAt(const GuardedList<CandleChartData>& list, int64_t chronological);
float AverageCloseOf(const GuardedList<CandleChartData>& list, int32_t last, int32_t n);

// A performance figure of column k: float columns narrowed back to the float they were read as.
double PerfDouble(const PerformanceData& record, int32_t column);
float PerfFloat(const PerformanceData& record, int32_t column);
// Column 14 over column 12 of a performance-sum record, divided in double and narrowed; 0 for a zero divisor.
float SumRecordEps(const PerformanceSumData& record);
// Group g (1 to 4) of a dividend record.
const std::string& GroupDate(const SeasonDividendData& record, int32_t g);
float CashDividend(const SeasonDividendData& record, int32_t g);
float StockDividend(const SeasonDividendData& record, int32_t g);
int32_t GroupCount(const SeasonDividendData& record, int32_t g);
bool CountIsNull(const SeasonDividendData& record, int32_t g);
// Cash, or cash plus stock, dividends of the four groups summed in float in group order.
float CashSum(const SeasonDividendData& record);
float TotalDividendSum(const SeasonDividendData& record);
float StockSum(const SeasonDividendData& record);
// The highest group whose date text is not empty; 0 when none is.
int32_t LatestDatedGroup(const SeasonDividendData& record);
// The performance record of the dividend record's fourth quarter (its key followed by "04"), or null.
RefPtr<PerformanceData> FourthQuarterOf(const GameCenter& center, const std::string& dividendKey);
// The broken-down UTC+8 midnight of a yyyymmdd number; DiffTimeSeconds(now, it) below 0 means it is after
// now.
std::tm DateOfNumber(int32_t yyyymmdd);
bool IsAfter(const std::tm& now, std::tm date);

// The state of the latest dividend record's groups (g = 4 down to 1) at `now`: the text id of the first group
// that stops the scan, kTextClosed for a last dated group closed within 1 to 239 days, else 0 (no text).
int32_t DividendGroupsState(const SeasonDividendData& record, const std::tm& now);

// GetText of one number (widened to double); "-" for a figure that is not finite.
std::string Text(int32_t id, double value);
// AppendTextFloat of the figure followed by "%".
std::string PercentText(float value);

// One row of a state rule: value, comment, grade, note. Each starts as "-".
struct StateRow {
    std::string value = "-";
    std::string comment = "-";
    std::string grade = "-";
    std::string note = "-";
};
inline constexpr const char* kBlankDash = " -";

// A dividend price level's value: the level when its flag is set, text 8178 when the yield is low, else " -".
void PriceLevelRow(bool hasLevel, double level, bool lowYield, StateRow& row);

// Capital expenditure as a percent of column 33 (codes 22 and 67): the value and its grade.
void SpendingShareRow(float share, StateRow& row);

// The state rule families; each returns false for a code it does not handle.
bool StateRules1To14(int32_t code, const RuleFigures& figures, StateRow& row);
bool StateRules15To27(int32_t code, const RuleFigures& figures, StateRow& row);
bool StateRules28To58(int32_t code, const RuleFigures& figures, StateRow& row);
bool StateRules59To76(int32_t code, const RuleFigures& figures, StateRow& row);

// One intro cell: the text and the mark ("1" rose, "2" fell, "-").
struct IntroCell {
    std::string text = "-";
    std::string mark = "-";
};
// "1" when a > b, "2" when b > a, else "-" (equal or not a number).
const char* MarkOf(double a, double b);
// Intro rule of `code`; false for a code it does not handle. Rule 6 may extend `entry`.
bool IntroRule(int32_t code, const RuleFigures& figures, std::string& entry, IntroCell& cell);

}  // namespace quendarules
