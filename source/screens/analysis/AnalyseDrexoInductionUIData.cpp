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
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/IndicatorKit.h"
#include "ui/TextIds.h"
#include "ui/charts/BarChartStack.h"

namespace {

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
    // The first bar has no close before it to range from.
    bar.trueRange = i > 0 ? IndicatorTrueRange(bar, bars[i - 1]) : 0.0f;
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
    return ReadScoutEntry(item, entry);
}

bool AnalyseDrexoInductionUI::CutTriggerTime(const std::string& time, DrexoTriggerItem& item) {
    return CutScoutTime(time, item);
}

void AnalyseDrexoInductionUI::MarkTriggerBars() {
    for (InductionBar& bar : bars_) {
        bar.longMark = bar.shortMark = false;
        for (const DrexoTriggerItem& item : triggerItems_) {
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
    bars_.clear();
    multiBars_[kDailyKind].clear();
    pendingSummary_ = -1;
    GameCenter* center = GameCenter::Instance();
    if (center) {
        ReadInductionDayBars(
            *center, bars_, [this, center](InductionBar& bar, const datacenter::CandleChartData& row) {
                bar.rowFigure8 = row.figure5;
                bar.rowFigure9 = row.figure6;
                bar.rowFigure42 = static_cast<float>(row.figure22);
                JoinInductionCorporate(bar, *center, bar.date);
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
                multiBars_[kDailyKind].push_back(std::move(plain));
            });
    }
    UpdateLiveBar();
    pressurePrice_ = 0.0f;
    supportPrice_ = 0.0f;
    markPoints_.clear();
    if (!bars_.empty()) {
        MarkTriggerBars();
        // Marks answered for another stock give this one no pressure, support or marks.
        if (center && !charts::FiledForOther(center->dataHighLowList, StockNo())) {
            const GuardedList<datacenter::HighLow>& marks = center->dataHighLowList;
            const HighLowLevels levels = NearestHighLowLevels(marks, stock ? stock->GetLastPrice() : 0.0f);
            pressurePrice_ = levels.resistance;
            supportPrice_ = levels.support;
            std::vector<std::string> dates;
            dates.reserve(bars_.size());
            for (const InductionBar& bar : bars_)
                dates.push_back(bar.date);
            for (const HighLowPlacement& placed : PlaceHighLowMarks(marks, dates)) {
                InductionBar& bar = bars_[placed.bar];
                markPoints_.push_back(MarkOnBar(placed, bar.high, bar.low));
                bar.markTypes.push_back(placed.letter);
            }
        }
        ComputeBarIndicators();
        ComputeIndicatorSeries(multiBars_[kDailyKind]);

        PlaceFreshWindow(ChartPointCount());
        ComputeRanges();
        SummarizeLastBar();
    }
    BuildMultiRanges();
}

// ---------------------------------------------------------------------------------------------------------
// The live bar

bool AnalyseDrexoInductionUI::UpdateLiveBar() {
    if (bars_.empty() || !IsNowAtOrAfter(9, 0))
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
        InductionBar& last = bars_.back();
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
            bars_.push_back(std::move(bar));
        }
    }
    ComputeLastBarIndicators();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Indicator passes: the kit's cells through the shared bar record, then the panel's own

void AnalyseDrexoInductionUI::ComputeBarIndicators() {
    // The kit's pass goes over the whole series before any bar is taken back: a bar's step may seed cells of
    // the bar before it (its Keltner and SAR state).
    std::vector<IndicatorBar> cells(bars_.begin(), bars_.end());
    IndicatorComputeAll(cells);
    for (size_t i = 0; i < cells.size(); ++i) {
        static_cast<IndicatorBar&>(bars_[i]) = cells[i];
        InductionOwnCells(bars_, i);
    }
}

void AnalyseDrexoInductionUI::ComputeLastBarIndicators() {
    if (bars_.empty())
        return;
    const size_t last = bars_.size() - 1;
    std::vector<IndicatorBar> cells(bars_.begin(), bars_.end());
    IndicatorComputeNewest(cells);
    // The pass may seed cells of the bar before (its Keltner and SAR state): both are taken back.
    if (last > 0)
        static_cast<IndicatorBar&>(bars_[last - 1]) = cells[last - 1];
    static_cast<IndicatorBar&>(bars_[last]) = cells[last];
    InductionOwnCells(bars_, last);
}
