// The market and futures induction screens' data: the bars from the index or futures K-line list (with the
// index's institutional rows), the live bar from the index or futures feed, and the legends that read the
// turnover and the institutional figures in units of 100,000,000.
#include "screens/market/MarketInductionUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "datacenter/GameCenter.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/StrategyMarks.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/LiveDayQuote.h"
#include "ui/TextIds.h"

namespace {

using InductionBar = AnalyseInductionUI::InductionBar;

constexpr int32_t kMarketDataLotsText = 50;
constexpr int32_t kMarketDataUsageText = 51;
constexpr int32_t kMarketDataNetBuyText = 52;
constexpr int32_t kMarketDataNetSellText = 53;
constexpr int32_t kMarketDataHundredMillionText = 58;
constexpr int32_t kMarketDataDayKeyText = 108;
constexpr int32_t kMarketDataTurnoverText = 138;
constexpr int32_t kMarketDataForeignText = 267;
constexpr int32_t kMarketDataTrustText = 268;
constexpr int32_t kMarketDataDealerText = 269;
constexpr double kMarketDataHundredMillion = 100000000.0;
// The K-line rows give the turnover in millions: a hundred of them are one 100,000,000.
constexpr double kMarketDataMillionsPerUnit = 100.0;

// A figure to int, truncated; nothing non-finite or past the int range reaches the cast.
int32_t MarketDataWhole(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(
        std::clamp(std::trunc(value), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// The live bar's day: the bar of today takes the new figures, or today's first bar is appended with them.
// `volume` and `amount` are the day's so far.
void MarketDataMergeDay(std::vector<InductionBar>& bars, const QuoteStamp& at, float open, float close,
                        float high, float low, int32_t volume, double amount) {
    std::string key;
    GetText(key, texts::kDate, at.year, at.month, at.day);
    InductionBar& last = bars.back();
    if (last.pickDate == key) {
        // The day's bar keeps its open.
        last.close = close;
        last.high = high;
        last.low = low;
        last.volume = volume;
        last.amount = amount;
        return;
    }
    InductionBar bar;
    GetText(bar.date, kMarketDataDayKeyText, at.year, at.month, at.day);
    GetText(bar.shortDate, texts::kMonthDay, at.month, at.day);
    bar.pickDate = key;
    bar.longDate = key;
    bar.open = open;
    bar.close = close;
    bar.high = high;
    bar.low = low;
    bar.volume = volume;
    bar.amount = amount;
    bars.push_back(std::move(bar));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The bars

void MarketInductionUI::LoadChartData() {
    bars_.clear();
    GameCenter* center = GameCenter::Instance();
    if (!center || code_.empty())
        return;
    const GuardedList<datacenter::MarketChartData>& list = center->marketChartList1;
    // The index K-lines are filed without a name: a list the other index (or another screen) refilled since
    // this screen's reply is not read, and the chain asks again.
    if (!CandlesHeld()) {
        RestartChain();
        return;
    }
    const bool corporateHeld = charts::HeldFor(center->corporateList1, code_) > 0;
    ReadInductionDayBars(list, bars_, [&](InductionBar& bar, const datacenter::MarketChartData& record) {
        // The turnover in 100 millions; the record's volume stays what the average costs divide by.
        bar.volume = MarketDataWhole(record.price / kMarketDataMillionsPerUnit);
        if (!corporateHeld)
            return;
        if (RefPtr<datacenter::CorporateData> corporate = center->corporateList1.Find(bar.date)) {
            bar.corpCol5 = MarketDataWhole(corporate->figure6);
            bar.corpCol12 = MarketDataWhole(corporate->figure13);
            bar.corpCol19 = MarketDataWhole(corporate->figure21);
        }
    });
    FinishChartData(MarksHeld() ? &center->marrowinHighLowList : nullptr, lastPrice_, kMarketWindowBars);
}

void MarketTxfInductionUI::LoadChartData() {
    bars_.clear();
    GameCenter* center = GameCenter::Instance();
    if (!center || code_.empty())
        return;
    const GuardedList<datacenter::TXFCandleData>& list = center->txfCandleList1;
    int32_t previousYear = 0, previousMonth = 0;
    // Filed newest first; the bars go oldest first.
    for (size_t index = list.Size(); index-- > 0;) {
        RefPtr<datacenter::TXFCandleData> record = list.At(index);
        if (!record)
            continue;
        int32_t year = 0, month = 0, day = 0;
        std::sscanf(record->date.c_str(), "%04d%02d%02d", &year, &month, &day);
        InductionBar bar;
        FillFuturesBar(bar, *record, year, month, day, &IndicatorBar::dayVolume);
        MarkMonthNumberBreak(bar, year, month, previousYear, previousMonth);
        bars_.push_back(std::move(bar));
    }
    FinishChartData(MarksHeld() ? &center->marrowinHighLowList : nullptr, lastPrice_, kMarketWindowBars);
}

// ---------------------------------------------------------------------------------------------------------
// The live bar

bool MarketInductionUI::UpdateLiveQuote() {
    if (bars_.empty() || !IsNowAtOrAfter(9, 0))
        return false;
    RefPtr<SubscribedExponent> record = FindIndex(feedSymbol_);
    if (!record || record->IsQuoteEmpty())
        return false;
    double value = 0.0, change = 0.0, percent = 0.0, turnover = 0.0;
    int32_t part1 = 0;
    std::string time;
    QuoteStamp at;
    // A value or a time that does not read changes no bar; the newest bar's cells are made again all the
    // same.
    if (record->GetLatest(value, change, percent, part1, turnover, time) && at.Read(time) &&
        std::isfinite(value)) {
        double open = 0.0, high = 0.0, low = 0.0, close = 0.0;
        record->GetOpenHighLowClose(open, high, low, close);
        const double amount = std::isfinite(turnover) ? turnover : 0.0;
        MarketDataMergeDay(bars_, at, FiniteFloatOrZero(open), static_cast<float>(value),
                           FiniteFloatOrZero(high), FiniteFloatOrZero(low),
                           MarketDataWhole(amount / kMarketDataHundredMillion), amount);
    }
    UpdateLastBarSeries();
    return true;
}

bool MarketTxfInductionUI::UpdateLiveQuote() {
    // The futures trade from 08:45.
    if (bars_.empty() || !IsNowAtOrAfter(8, 45))
        return false;
    RefPtr<SubscribedFuture> record = FindFuture(feedSymbol_);
    if (!record)
        return false;
    double price = 0.0, open = 0.0, bid = 0.0, ask = 0.0;
    int32_t volume = 0, contracts = 0;
    std::string time;
    QuoteStamp at;
    if (record->SubscribedStock::GetLastMatch(price, volume, contracts, open, time, bid, ask) &&
        at.Read(time) && std::isfinite(price)) {
        double high = 0.0, low = 0.0;
        if (!record->GetDayHighLow(high, low))
            high = low = 0.0;
        MarketDataMergeDay(bars_, at, FiniteFloatOrZero(open), static_cast<float>(price),
                           FiniteFloatOrZero(high), FiniteFloatOrZero(low), contracts,
                           static_cast<double>(contracts));
    }
    UpdateLastBarSeries();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The legends

std::string MarketInductionUI::MarketNetFigure(int32_t value) {
    if (value == 0)
        return std::string();
    const float size = static_cast<float>(std::llabs(int64_t{value})) / 100000.0f;
    std::string figure;
    GetText(figure, kMarketDataHundredMillionText, static_cast<double>(size));
    return texts::Of(value > 0 ? kMarketDataNetBuyText : kMarketDataNetSellText) + figure;
}

std::string MarketInductionUI::MarketLegendText(int32_t function, const InductionBar& bar,
                                                const InductionBar* previous) {
    std::string text;
    switch (function) {
        case 0:
            return GetText(text, kMarketDataTurnoverText,
                           std::isfinite(bar.amount) ? bar.amount / kMarketDataHundredMillion : 0.0);
        case 4:
            return texts::Of(kMarketDataForeignText) + MarketNetFigure(bar.corpCol5);
        case 5:
            return texts::Of(kMarketDataTrustText) + MarketNetFigure(bar.corpCol12);
        case 6:
            text = texts::Of(kMarketDataDealerText) + MarketNetFigure(bar.corpCol19);
            if (bar.corpCol19 != 0) {
                std::string usage;
                text += texts::Of(kMarketDataLotsText) + GetText(usage, kMarketDataUsageText, bar.corpCol23);
            }
            return text;
        default:
            return LegendText(function, bar, previous);
    }
}

std::string MarketInductionUI::BarLegendText(int32_t function, const InductionBar& bar,
                                             const InductionBar* previous) const {
    return MarketLegendText(function, bar, previous);
}

std::string MarketTxfInductionUI::BarLegendText(int32_t function, const InductionBar& bar,
                                                const InductionBar* previous) const {
    // The futures' legends are the stock panel's: the volume in contracts.
    return LegendText(function, bar, previous);
}
