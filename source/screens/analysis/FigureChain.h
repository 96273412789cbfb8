// The request chain of the figure panels (valuation bands, shareholders, financial report, savings
// calculator, holdings, financial data): a table of steps, each a data centre list the panel reads, and the
// kept sets that ask for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"

class CustomUI;

// One step of a figure panel's request chain: its reply, the list it fills, how many of the stock's records
// that list must hold to pass the step, whether a failed reply is shown, and its request.
struct FigureChainStep {
    const char* name;
    int32_t message;
    size_t passAbove;
    bool showsErrors;
    const GuardedListBase& (*list)(const GameCenter& center);
    bool (*send)(GameCenter& center, const std::string& stockNo, const std::string& tag);

    // Whether the data centre holds enough of the stock's records to pass the step.
    bool PassedFor(const GameCenter& center, const std::string& stockNo) const;
    // Whether a reply filed the step's list under another stock (a late answer for a stock left).
    bool FiledForOther(const GameCenter& center, const std::string& stockNo) const;
};

// The same step with its failures shown in the panel's error box.
constexpr FigureChainStep ShowingErrors(FigureChainStep step) {
    step.showsErrors = true;
    return step;
}

// The steps several panels take alike, their failures not shown (ShowingErrors shows them).

// A daily list this short was asked for by another screen.
inline constexpr size_t kShortDayChart = 30;
inline constexpr FigureChainStep kDailyBarsStep = {
    "daily bars",
    GameCenter::kMsgCandleChart,
    kShortDayChart,
    false,
    [](const GameCenter& c) -> const GuardedListBase& { return c.candleChartList1; },
    [](GameCenter& c, const std::string& s, const std::string& t) {
        return c.RequestCandleChart10001a(s, 999, true, false, t);
    }};
inline constexpr FigureChainStep kWeeklyBarsStep = {
    "weekly bars",
    GameCenter::kMsgCandleChart,
    0,
    false,
    [](const GameCenter& c) -> const GuardedListBase& { return c.candleChartList2; },
    [](GameCenter& c, const std::string& s, const std::string& t) {
        return c.RequestCandleChart12181a(s, 999, true, false, t);
    }};
inline constexpr FigureChainStep kPerformanceStep = {
    "performance",
    GameCenter::kMsgPerformance,
    0,
    false,
    [](const GameCenter& c) -> const GuardedListBase& { return c.performanceList; },
    [](GameCenter& c, const std::string& s, const std::string& t) {
        return c.RequestPerformance15026a(s, 999, true, t);
    }};
inline constexpr FigureChainStep kPerformanceSumsStep = {
    "performance sums",
    GameCenter::kMsgPerformanceSum,
    0,
    false,
    [](const GameCenter& c) -> const GuardedListBase& { return c.performanceSumList; },
    [](GameCenter& c, const std::string& s, const std::string& t) {
        return c.RequestPerformanceSum10038a(s, 99, true, t);
    }};
inline constexpr FigureChainStep kSeasonDividendsStep = {
    "season dividends",
    GameCenter::kMsgSeasonDividend,
    0,
    false,
    [](const GameCenter& c) -> const GuardedListBase& { return c.seasonDividendList; },
    [](GameCenter& c, const std::string& s, const std::string& t) {
        return c.RequestSeasonDividend10011a(s, 99, true, t);
    }};
// With the set's own tag, as every step: the kept set knows its reply by it.
inline constexpr FigureChainStep kMonthlyRevenueStep = {
    "monthly revenue",
    GameCenter::kMsgMonthlyRevenue,
    0,
    false,
    [](const GameCenter& c) -> const GuardedListBase& { return c.monthlyRevenueList; },
    [](GameCenter& c, const std::string& s, const std::string& t) {
        return c.RequestMonthlyRevenue15027a(s, 999, true, t);
    }};
inline constexpr FigureChainStep kBasicDataStep = {
    "basic data",
    GameCenter::kMsgBasicData,
    0,
    false,
    [](const GameCenter& c) -> const GuardedListBase& { return c.basicDataList; },
    [](GameCenter& c, const std::string& s, const std::string& t) {
        return c.RequestBasicData14681a(s, 999, true, t);
    }};

// States a kept set per step of `chain` in `keeps`, in place of the ones before (a layout made again states
// them again): each asked on demand only, named after `panel` and its step, and sent for the stock
// `stockNo` gives when asked. `answered(step)` hears a step's reply; a failure of a step that shows its
// errors is shown in the panel's error box while the panel shows (the others are asked again after the
// retry delay).
void KeepFigureChain(KeptSets& keeps, CustomUI& panel, std::span<const FigureChainStep> chain,
                     std::span<KeepId> sets, const std::function<std::string()>& stockNo,
                     const std::function<void(int32_t step)>& answered);

// Whether `message` is the reply of a step of `chain`.
bool IsFigureChainReply(std::span<const FigureChainStep> chain, int32_t message);
