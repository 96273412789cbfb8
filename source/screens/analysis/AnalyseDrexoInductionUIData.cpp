// The induction panel's chart bars with their trigger flags, price levels and marks, the trigger-entry
// reader, the live bar and the indicator passes.
#include "screens/analysis/AnalyseDrexoInductionUI.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/HoldingRecords.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/StrategyMarks.h"
#include "foundation/DataNode.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/IndicatorKit.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kInductionTimeSuffixText = 78;
constexpr int32_t kInductionDateKeyText = 108;
constexpr int32_t kInductionWindow20 = 20;
constexpr int32_t kInductionMomentumLag = 5;

// Characters [at, at + length) of the text; empty where they lie beyond its end.
std::string_view InductionPart(std::string_view text, size_t at, size_t length) {
    if (at >= text.size())
        return {};
    return text.substr(at, length);
}

int32_t InductionIntPart(std::string_view text, size_t at, size_t length) {
    int32_t value = 0;
    ParseInt(InductionPart(text, at, length), value);
    return value;
}

// The text of a member of a JSON object, and whether it has one.
bool InductionMemberText(const DataNode& entry, std::string_view name, std::string& out) {
    for (const DataNode& child : entry.children) {
        if (child.name == name) {
            out = child.value;
            return true;
        }
    }
    return false;
}

// The comparison records of the bar's date fill its comparison cells; missing ones leave them as they are.
void InductionJoinCompare(InductionBar& bar, const GameCenter& center) {
    if (RefPtr<datacenter::CompareData> values = center.compareList129.Find(bar.date)) {
        bar.compareValues = {values->value4, values->value5, values->value6};
        bar.hasCompareValues = true;
    }
    if (RefPtr<datacenter::CompareData> data = center.compareList130.Find(bar.date)) {
        bar.compareData = data->data;
        bar.hasCompareData = true;
    }
}

// The panel's own cells of bar i, after the kit's cells of the bars up to it are filled.
void InductionOwnCells(std::vector<InductionBar>& bars, size_t i) {
    InductionBar& bar = bars[i];
    // Measured against the 5-bar mean; no mean yet gives 0 rather than an infinite bias.
    bar.bias5 = bar.sma5 != 0.0f ? (bar.close - bar.sma5) / bar.sma5 * 100.0f : 0.0f;
    bar.weightedPrice = (2.0f * bar.close + bar.high + bar.low) * 0.25f;
    if (i >= static_cast<size_t>(kInductionMomentumLag)) {
        const float before = bars[i - kInductionMomentumLag].weightedPrice;
        bar.weightedMomentum = bar.sma20 != 0.0f ? (bar.weightedPrice - before) * 100.0f / bar.sma20 : 0.0f;
    }
    bar.trueRange = IndicatorTrueRange(bar, i > 0 ? bars[i - 1] : bar);
    if (i + 1 >= static_cast<size_t>(kInductionWindow20)) {
        double ranges = 0.0;
        double opens = 0.0;
        for (size_t j = i + 1 - kInductionWindow20; j <= i; ++j) {
            ranges += bars[j].trueRange;
            opens += bars[j].open;
        }
        bar.atr20 = static_cast<float>(ranges / kInductionWindow20);
        bar.openSma20 = static_cast<float>(opens / kInductionWindow20);
        if (bar.atr20 > 0.0f)
            bar.openDeviation = (bar.close - bar.openSma20) * 4.0f / bar.atr20;
    } else {
        bar.atr20 = 0.0f;
        bar.openSma20 = 0.0f;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Trigger entries

bool AnalyseDrexoInductionUI::ReadTriggerEntry(DrexoTriggerItem& item, const DataNode& entry) {
    std::string time, spread, rate;
    const bool hasTime = InductionMemberText(entry, "time", time);
    InductionMemberText(entry, "price", item.price);
    InductionMemberText(entry, "pxSpread", spread);
    InductionMemberText(entry, "pxSpreadRate", rate);
    InductionMemberText(entry, "type", item.type);
    // A time text that cannot be cut at its fixed places gives no date to list or match the item under.
    if (!CutTriggerTime(hasTime ? time : item.date, item))
        return false;
    item.change = spread + "(" + rate + ")";
    float change = 0.0f;
    ParseFloat(spread, change);
    item.colour = change < 0.0f ? 0x31A931u : change > 0.0f ? 0x3B3BE1u : 0xFFFFFFu;
    return true;
}

bool AnalyseDrexoInductionUI::CutTriggerTime(const std::string& time, DrexoTriggerItem& item) {
    if (time.size() < 19)
        return false;
    GetText(item.time, kInductionTimeSuffixText);
    item.time.insert(0, time.substr(11, 8));
    item.date = time.substr(0, 4) + "/" + time.substr(5, 2) + "/" + time.substr(8, 2);
    return true;
}

void AnalyseDrexoInductionUI::MarkTriggerBars() {
    for (InductionBar& bar : bars) {
        bar.longMark = bar.shortMark = false;
        for (const DrexoTriggerItem& item : triggerItems) {
            if (item.date != bar.pickDate || item.type.empty())
                continue;
            if (item.type[0] == 'l')
                bar.longMark = true;
            else if (item.type[0] == 's')
                bar.shortMark = true;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Chart data

void AnalyseDrexoInductionUI::BuildChartData() {
    bars.clear();
    multiBars[kDailyKind].clear();
    pendingSummary = -1;
    GameCenter* center = GameCenter::Instance();
    if (center) {
        int32_t previousYear = 0;
        int32_t previousMonth = 0;
        // The reply reader files the records newest first; the bars go oldest first. A reply that refills the
        // list meanwhile leaves indices past its end, which give no record.
        for (size_t index = center->candleChartList1.Size(); index-- > 0;) {
            RefPtr<datacenter::CandleChartData> record = center->candleChartList1.At(index);
            if (!record)
                continue;
            InductionBar bar;
            int32_t year = 0, month = 0;
            if (!FillDayBar(bar, *record, year, month))
                continue;
            MarkMonthBreak(bar, year, month, previousYear, previousMonth);
            bar.rowFigure8 = record->figure5;
            bar.rowFigure9 = record->figure6;
            bar.rowFigure42 = static_cast<float>(record->figure22);
            if (RefPtr<datacenter::CorporateData> corporate = center->corporateList1.Find(bar.date)) {
                bar.corpValue3 = corporate->figure1;
                bar.corpValue5 = corporate->figure3;
                bar.corpValue10 = corporate->figure8;
                bar.corpValue12 = corporate->figure10;
                bar.corpValue19 = corporate->figure18;
                bar.corpValue23 = corporate->figure14;
                bar.corpValue35 = corporate->figure45;
                bar.corpValue36 = corporate->figure46;
            }
            InductionJoinCompare(bar, *center);
            if (RefPtr<datacenter::IndicatorData> indicator = center->indicatorList.Find(bar.date))
                bar.indicatorValue = indicator->num32;

            IndicatorBar plain;
            plain.date = bar.date;
            plain.shortDate = bar.shortDate;
            plain.longDate = bar.longDate;
            plain.pickDate = bar.pickDate;
            plain.open = bar.open;
            plain.high = bar.high;
            plain.low = bar.low;
            plain.close = bar.close;
            plain.volume = bar.volume;
            plain.dayVolume = bar.dayVolume;
            multiBars[kDailyKind].push_back(std::move(plain));
            bars.push_back(std::move(bar));
        }
    }
    UpdateLiveBar();
    pressurePrice = 0.0f;
    supportPrice = 0.0f;
    markPoints.clear();
    if (!bars.empty()) {
        MarkTriggerBars();
        if (center) {
            const GuardedList<datacenter::HighLow>& marks = center->dataHighLowList;
            const double price = stock ? static_cast<double>(stock->GetLastPrice()) : 0.0;
            for (size_t k = 0; k < marks.Size(); ++k) {
                RefPtr<datacenter::HighLow> record = marks.At(k);
                if (!record || record->key.empty())
                    continue;
                if (record->key[0] == 'H' && static_cast<double>(record->high) > price &&
                    !(pressurePrice > 0.0f))
                    pressurePrice = record->high;
                if (record->key[0] == 'L' && static_cast<double>(record->low) < price &&
                    !(supportPrice > 0.0f))
                    supportPrice = record->low;
                if (pressurePrice > 0.0f && supportPrice > 0.0f)
                    break;
            }
            // Records come newest first: the walk goes oldest first, each search resuming at the last match.
            const size_t count = marks.Size();
            size_t start = 0;
            for (size_t k = count; k-- > 0;) {
                RefPtr<datacenter::HighLow> record = marks.At(k);
                if (!record || record->key.empty())
                    continue;
                const char letter = record->key[0];
                const std::string_view date = std::string_view(record->key).substr(1);
                for (size_t j = start; j < bars.size(); ++j) {
                    InductionBar& bar = bars[j];
                    if (bar.date != date)
                        continue;
                    MarkPoint point;
                    point.barIndex = static_cast<float>(j);
                    if (letter == 'H') {
                        point.price = bar.high;
                        point.direction = -1.0f;
                    } else if (letter == 'L') {
                        point.price = bar.low;
                        point.direction = 1.0f;
                    }
                    markPoints.push_back(point);
                    bar.markTypes.push_back(letter);
                    start = j;
                }
            }
        }
        ComputeBarIndicators();
        ComputeIndicatorSeries(multiBars[kDailyKind]);

        const int32_t n = static_cast<int32_t>(bars.size());
        visibleBarCount = std::min(ChartPointCount(), n);
        const float width = chartPanel ? static_cast<float>(chartPanel->width) : 0.0f;
        barWidth = width / static_cast<float>(std::max(1, visibleBarCount));
        if (scrollBar0) {
            scrollBar0->max = std::max(0, n - visibleBarCount);
            if (!viewHeld || scrollBar0->position > scrollBar0->max)
                scrollBar0->position = scrollBar0->max;
        }
        ComputeRanges();
        SummarizeLastBar();
    }
    BuildMultiRanges();
}

// ---------------------------------------------------------------------------------------------------------
// The live bar

bool AnalyseDrexoInductionUI::UpdateLiveBar() {
    if (bars.empty() || !IsNowAtOrAfter(9, 0))
        return false;
    GameCenter* center = GameCenter::Instance();
    const std::string& time = stock ? stock->GetLastMatchTime() : std::string();
    // A quote that says nothing of today leaves the bars; the newest bar's cells are still made again.
    if (stock && !stock->HasNoData() && !time.empty() && stock->GetLastPrice() > 0.0f) {
        const float price = stock->GetLastPrice();
        // Without the day's high or low the last price stands for both.
        const float high = stock->GetHighPrice() > 0.0f ? stock->GetHighPrice() : price;
        const float low = stock->GetLowPrice() > 0.0f ? stock->GetLowPrice() : price;
        const int32_t year = InductionIntPart(time, 0, 4);
        const int32_t month = InductionIntPart(time, 5, 2);
        const int32_t day = InductionIntPart(time, 8, 2);
        std::string today, key;
        GetText(today, texts::kDate, year, month, day);
        GetText(key, kInductionDateKeyText, year, month, day);
        InductionBar& last = bars.back();
        if (last.pickDate == today) {
            last.close = price;
            last.high = high;
            last.low = low;
            last.volume = stock->GetTotalVolume();
            if (center)
                InductionJoinCompare(last, *center);
        } else {
            InductionBar bar;
            bar.date = key;
            GetText(bar.shortDate, texts::kMonthDay, month, day);
            bar.pickDate = today;
            bar.longDate = today;
            bar.open = stock->GetOpenPrice() > 0.0f ? stock->GetOpenPrice() : price;
            bar.close = price;
            bar.high = high;
            bar.low = low;
            bar.volume = stock->GetTotalVolume();
            if (center)
                InductionJoinCompare(bar, *center);
            bars.push_back(std::move(bar));
        }
    }
    ComputeLastBarIndicators();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Indicator passes: the kit's cells through the shared bar record, then the panel's own

void AnalyseDrexoInductionUI::ComputeBarIndicators() {
    std::vector<IndicatorBar> cells(bars.begin(), bars.end());
    IndicatorStates states;
    for (size_t i = 0; i < cells.size(); ++i) {
        IndicatorComputeBar(cells, static_cast<int32_t>(i), states, IndicatorPass::kFull);
        static_cast<IndicatorBar&>(bars[i]) = cells[i];
        InductionOwnCells(bars, i);
    }
}

void AnalyseDrexoInductionUI::ComputeLastBarIndicators() {
    if (bars.empty())
        return;
    const size_t last = bars.size() - 1;
    std::vector<IndicatorBar> cells(bars.begin(), bars.end());
    IndicatorStates states = last > 0 ? IndicatorStatesAfter(cells[last - 1]) : IndicatorStates{};
    IndicatorComputeBar(cells, static_cast<int32_t>(last), states, IndicatorPass::kFull);
    // The pass may seed cells of the bar before (its Keltner and SAR state): both are taken back.
    if (last > 0)
        static_cast<IndicatorBar&>(bars[last - 1]) = cells[last - 1];
    static_cast<IndicatorBar&>(bars[last]) = cells[last];
    InductionOwnCells(bars, last);
}
