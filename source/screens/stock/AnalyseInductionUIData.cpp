// The stock induction panel's chart data: the bar series from the data centre's lists, the Marrowin marks,
// the live bar, the indicator passes, the visible window's ranges and price labels, and the crosshair.
#include "screens/stock/AnalyseInductionUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/HoldingRecords.h"
#include "datacenter/InstitutionalRecords.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/StrategyMarks.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/IndicatorKit.h"
#include "ui/TextIds.h"
#include "ui/charts/BarChartStack.h"

namespace {

constexpr int32_t kInductDataPriceText = 9;
constexpr int32_t kInductDataPriceLabels = 6;
constexpr int32_t kInductDataAverageWindows[] = {5, 10, 20, 60, 120, 240};
constexpr float kInductDataRangeStart = 999999.0f;

using InductionBar = AnalyseInductionUI::InductionBar;

// The kit's view of the bars. The kit's average costs divide by `volume`; this panel's divide by the lots the
// K-line record gave (`dayVolume`, which a live merge leaves as it was), so the view carries the two swapped
// and the volume averages are taken again from the traded volume afterwards.
IndicatorBar InductDataKitCells(const InductionBar& bar) {
    IndicatorBar cells = bar;
    std::swap(cells.volume, cells.dayVolume);
    return cells;
}

std::vector<IndicatorBar> InductDataKitView(const std::vector<InductionBar>& bars) {
    std::vector<IndicatorBar> view;
    view.reserve(bars.size());
    for (const InductionBar& bar : bars)
        view.push_back(InductDataKitCells(bar));
    return view;
}

void InductDataTakeKitCells(InductionBar& bar, const IndicatorBar& cells) {
    static_cast<IndicatorBar&>(bar) = cells;
    std::swap(bar.volume, bar.dayVolume);
}

// The cells the kit's pass does not fill as this panel wants them: the volume averages of the traded volume,
// the 8- and 22-bar averages and the bias against the 5-bar average.
void InductDataOwnCells(std::vector<IndicatorBar>& view, std::vector<InductionBar>& bars, int32_t i) {
    IndicatorBar& cells = view[static_cast<size_t>(i)];
    float* const volume[] = {&cells.volSma5,  &cells.volSma10,  &cells.volSma20,
                             &cells.volSma60, &cells.volSma120, &cells.volSma240};
    for (size_t w = 0; w < std::size(kInductDataAverageWindows); ++w)
        *volume[w] = IndicatorDayVolumeSma(view, i, kInductDataAverageWindows[w]);
    // No 5-bar average yet (the first four bars): 0, as the kit's bias20, never an infinite bias.
    cells.bias5 = cells.sma5 != 0.0f ? (cells.close - cells.sma5) / cells.sma5 * 100.0f : 0.0f;
    InductionBar& bar = bars[static_cast<size_t>(i)];
    bar.ma8 = IndicatorSma(view, i, 8);
    bar.ma22 = IndicatorSma(view, i, 22);
}

// (m, -m) of an int cell's extent, m truncated and within the int range.
AnalyseInductionUI::IntRange InductDataWholeRange(const InductionExtent& extent) {
    const double m = std::min(std::trunc(static_cast<double>(extent.Larger())),
                              static_cast<double>(std::numeric_limits<int32_t>::max()));
    const int32_t whole = static_cast<int32_t>(m);
    return {whole, -whole};
}

// A five-line span about the middle of the extent, as the price axis takes it.
AnalyseInductionUI::FloatRange InductDataSpanRange(float max, float min) {
    const charts::AxisSpan span = charts::NiceSpanAround(max, min);
    return {span.top, span.bottom};
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The bar series

void AnalyseInductionUI::ReadCandleBars(bool stockColumns) {
    bars_.clear();
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    // A list filed for another stock (a late reply for a stock left) gives this one nothing.
    if (!center || stockNo.empty() || charts::FiledForOther(center->candleChartList1, stockNo))
        return;
    const bool corporateHeld = !charts::FiledForOther(center->corporateList1, stockNo);
    const bool indicatorHeld = stockColumns && !charts::FiledForOther(center->indicatorList, stockNo);
    ReadInductionDayBars(*center, bars_, [&](InductionBar& bar, const datacenter::CandleChartData& row) {
        bar.kCol8 = row.figure5;
        bar.kCol9 = row.figure6;
        if (stockColumns)
            bar.costWeight3 = row.figure20;
        if (corporateHeld) {
            if (RefPtr<datacenter::CorporateData> corporate = center->corporateList1.Find(bar.date)) {
                bar.corpCol36 = corporate->figure46;
                bar.costWeight1 = corporate->figure1;
                bar.costWeight2 = corporate->figure8;
                bar.corpCol35 = corporate->figure45;
                bar.corpCol5 = corporate->figure3;
                bar.corpCol12 = corporate->figure10;
                bar.corpCol19 = corporate->figure18;
                bar.corpCol23 = corporate->figure14;
            }
        }
        if (indicatorHeld)
            if (RefPtr<datacenter::IndicatorData> indicator = center->indicatorList.Find(bar.date))
                bar.indicatorCol6 = indicator->num6;
    });
}

void AnalyseInductionUI::LoadChartData() {
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    ReadCandleBars(true);
    const bool marksHeld = center && !charts::FiledForOther(center->marrowinHighLowList, stockNo);
    FinishChartData(marksHeld ? &center->marrowinHighLowList : nullptr, LastPrice(), kWindowBars);
}

void AnalyseInductionUI::FinishChartData(const GuardedList<datacenter::HighLow>* marksList, float price,
                                         int32_t windowBars) {
    UpdateLiveQuote();
    markHigh_ = markLow_ = 0.0f;
    if (bars_.empty())
        return;

    marks_.clear();
    if (marksList) {
        // The nearest marks: the first high above the last price and the first low below it.
        const HighLowLevels levels = NearestHighLowLevels(*marksList, price);
        markHigh_ = levels.resistance;
        markLow_ = levels.support;
        std::vector<std::string> dates;
        dates.reserve(bars_.size());
        for (const InductionBar& bar : bars_)
            dates.push_back(bar.date);
        for (const HighLowPlacement& placed : PlaceHighLowMarks(*marksList, dates)) {
            InductionBar& bar = bars_[placed.bar];
            marks_.push_back(MarkOnBar(placed, bar.high, bar.low));
            bar.markLetters.push_back(placed.letter);
        }
    }

    ComputeSeries();

    PlaceFreshWindow(std::max(1, windowBars));
    ComputeVisibleRanges();
    RefreshSummary();
}

bool AnalyseInductionUI::UpdateLiveQuote() {
    if (bars_.empty() || !IsNowAtOrAfter(9, 0))
        return false;
    // A quote that says nothing of today, or whose time does not parse, changes no bar; the newest bar's
    // cells are made again all the same.
    charts::LiveMatch live;
    // The day's volume goes to `volume` alone: the lots stay for the average costs.
    if (charts::ReadLiveMatch(StockNo(), live))
        MergeInductionLiveMatch(bars_, live, false);
    UpdateLastBarSeries();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Indicator passes: the kit's cells through the shared bar record, then the panel's own

void AnalyseInductionUI::ComputeSeries() {
    std::vector<IndicatorBar> view = InductDataKitView(bars_);
    IndicatorStates states;
    const int32_t count = static_cast<int32_t>(view.size());
    for (int32_t i = 0; i < count; ++i) {
        IndicatorComputeBar(view, i, states, IndicatorPass::kFull);
        InductDataOwnCells(view, bars_, i);
    }
    // The pass also seeds cells of bars before the one it computes (Keltner, SAR): every bar is taken back.
    for (size_t i = 0; i < bars_.size(); ++i)
        InductDataTakeKitCells(bars_[i], view[i]);
}

void AnalyseInductionUI::UpdateLastBarSeries() {
    if (bars_.empty())
        return;
    std::vector<IndicatorBar> view = InductDataKitView(bars_);
    const int32_t last = static_cast<int32_t>(view.size()) - 1;
    IndicatorStates states =
        last > 0 ? IndicatorStatesAfter(view[static_cast<size_t>(last - 1)]) : IndicatorStates{};
    IndicatorComputeBar(view, last, states, IndicatorPass::kFull);
    InductDataOwnCells(view, bars_, last);
    if (last > 0)
        InductDataTakeKitCells(bars_[static_cast<size_t>(last - 1)], view[static_cast<size_t>(last - 1)]);
    InductDataTakeKitCells(bars_[static_cast<size_t>(last)], view[static_cast<size_t>(last)]);
}

// ---------------------------------------------------------------------------------------------------------
// The visible window's ranges

void AnalyseInductionUI::ComputeVisibleRanges() {
    if (bars_.empty())
        return;
    const float width = chartPanel_ ? static_cast<float>(chartPanel_->width) : 0.0f;
    float priceMax = 0.0f, priceMin = kInductDataRangeStart;
    charts::ExtremeSlots extremes;
    int32_t largestVolume = 0;
    InductionExtent corp35, corp5, corp12, corp19, indicator6, macd, kd, rsi, dmi;
    InductionExtent bias{-100.0f, 100.0f}, atr{-100.0f, 100.0f};

    // One visible bar of the window at its slot.
    const auto take = [&](int32_t k, size_t index) {
        const InductionBar& bar = bars_[index];
        priceMax = std::max(priceMax, bar.high);
        priceMin = std::min(priceMin, bar.low);
        for (const float average :
             {bar.ma8, bar.ma22, bar.sma5, chartLook_.ma10InScale ? bar.sma10 : 0.0f, bar.sma20}) {
            if (average > 0.0f) {
                priceMax = std::max(priceMax, average);
                priceMin = std::min(priceMin, average);
            }
        }
        extremes.Take(k, bar.high, bar.low);
        largestVolume = std::max(largestVolume, bar.volume);
        corp35.Take(static_cast<float>(bar.corpCol35));
        corp5.Take(static_cast<float>(bar.corpCol5));
        corp12.Take(static_cast<float>(bar.corpCol12));
        corp19.Take(static_cast<float>(bar.corpCol19));
        indicator6.Take(static_cast<float>(bar.indicatorCol6));
        macd.Take(bar.macd + bar.osc);
        macd.Take(bar.macd);
        kd.Take(bar.k9);
        kd.Take(bar.d9);
        rsi.Take(bar.rsi5);
        rsi.Take(bar.rsi10);
        for (const float value : {bar.plusDi14, bar.minusDi14, bar.adx14})
            if (value > 0.0f)
                dmi.Take(value);
        bias.Take(bar.bias5);
        atr.Take(bar.atr14);
    };
    charts::ForEachShownBar(bars_.size(), stack_.FirstBar(), stack_.VisibleCount(), stack_.BarWidth(), width,
                            take);

    const FloatRange price = InductDataSpanRange(priceMax, priceMin);
    priceTop_ = price.top;
    priceBottom_ = price.bottom;
    std::string format;
    ChooseTickFormat(format, priceTop_);
    const float span = priceTop_ - priceBottom_;
    const int32_t height = chartPanel_ ? chartPanel_->height : 0;
    priceLabels_.assign(kInductDataPriceLabels, PriceAxisLabel{});
    for (int32_t j = 0; j < kInductDataPriceLabels; ++j) {
        PriceAxisLabel& label = priceLabels_[static_cast<size_t>(j)];
        char text[64];
        std::snprintf(text, sizeof text, format.c_str(), static_cast<double>(priceTop_ - j * span / 5.0f));
        label.text = text;
        const double y = span > 0.0f ? static_cast<double>(height) * (j * span / 5.0f) / span : 0.0;
        label.y = charts::Whole(y);
    }
    highestIndex_ = extremes.highSlot;
    lowestIndex_ = extremes.lowSlot;
    volumeTop_ = static_cast<double>(charts::VolumeAxisTop(largestVolume));

    corpRange35_ = InductDataWholeRange(corp35);
    corpRange5_ = InductDataWholeRange(corp5);
    corpRange12_ = InductDataWholeRange(corp12);
    corpRange19_ = InductDataWholeRange(corp19);
    indicatorRange6_ = InductDataWholeRange(indicator6);
    macdRange_ = {macd.Larger(), -macd.Larger()};
    kdRange_ = {kd.max, kd.min};
    rsiRange_ = {rsi.max, rsi.min};
    dmiRange_ = {dmi.max, dmi.min};
    macdSeen_ = macd.seen;
    kdSeen_ = kd.seen;
    rsiSeen_ = rsi.seen;
    dmiSeen_ = dmi.seen;
    // The bias is finite (0 before the 5-bar average), so its bound is a whole number well inside int.
    const float biasTop = std::trunc(std::min(bias.Larger(), 1.0e6f)) + 1.0f;
    biasRange_ = {biasTop, -biasTop};
    atrRange_ = InductDataSpanRange(atr.max, atr.min);
}

// ---------------------------------------------------------------------------------------------------------
// The summary and the crosshair

void AnalyseInductionUI::RefreshSummary() {
    const int64_t count = static_cast<int64_t>(bars_.size());
    if (stack_.CursorOn() && stack_.BarAt(stack_.CursorSlot()) < count - 1)
        return;
    if (bars_.empty())
        return;
    BuildSummaryHtml(bars_.back(), bars_.size() > 1 ? &bars_[bars_.size() - 2] : nullptr);
}

void AnalyseInductionUI::PickPointedBar() {
    if (bars_.empty() || stack_.VisibleCount() <= 0 || PlaceCursorAtPointer())
        return;
    // Right of every slot: the crosshair stays, unless a zoom left it on a slot the window no longer has;
    // then it goes to the last bar the window shows.
    const int32_t first = stack_.FirstBar();
    const int32_t slot = stack_.CursorSlot();
    const int64_t shown =
        std::min<int64_t>(stack_.VisibleCount(), static_cast<int64_t>(bars_.size()) - first);
    if (!stack_.CursorOn() || (slot < shown && stack_.BarAt(slot) >= 0))
        return;
    if (shown <= 0) {
        stack_.DropCursor();
        pendingSummary_ = -1;
        return;
    }
    stack_.SetCursor(true, static_cast<int32_t>(shown - 1));
    UpdateCrosshair();
}

void AnalyseInductionUI::UpdateCrosshair() {
    // The crosshair is counted from the window, which a zoom or a rebuild may have moved past the bars.
    const int64_t index = stack_.BarAt(stack_.CursorSlot());
    if (index < 0 || index >= static_cast<int64_t>(bars_.size())) {
        pendingSummary_ = -1;
        return;
    }
    const InductionBar& bar = bars_[static_cast<size_t>(index)];
    pendingSummary_ = static_cast<int32_t>(index);
    std::string text;
    if (yLabel_)
        yLabel_->caption = GetText(text, kInductDataPriceText, static_cast<double>(bar.close));
    if (xLabel_)
        xLabel_->caption = bar.pickDate;
    crosshairX_ = charts::Whole((static_cast<double>(stack_.CursorSlot()) + 0.5) * stack_.BarWidth());
    const double range = static_cast<double>(priceTop_) - priceBottom_;
    const int32_t height = chartPanel_ ? chartPanel_->height : 0;
    crosshairY_ =
        range > 0.0 ? charts::Whole((priceTop_ - static_cast<double>(bar.close)) * height / range) : 0;
}
