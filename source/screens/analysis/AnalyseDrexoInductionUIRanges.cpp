// The Drexo induction panel's value ranges of the visible bars, the main chart's grid lines, the newest bar's
// summary and the crosshair that finds the bar under the pointer.
#include "screens/analysis/AnalyseDrexoInductionUI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "screens/stock/IndicatorKit.h"
#include "ui/charts/BarChartStack.h"

namespace {

constexpr int32_t kInductionPriceText = 9;
constexpr int32_t kInductionGridLineCount = 6;

using DrexoRange = AnalyseDrexoInductionUI::FloatRange;

// The extent as the panes draw it, {0, 0} when nothing was seen.
DrexoRange DrexoRangeAsIs(const InductionExtent& extent) {
    return extent.seen ? DrexoRange{extent.max, extent.min} : DrexoRange{};
}
// The range symmetric about 0 that holds the extent.
DrexoRange DrexoRangeAboutZero(const InductionExtent& extent) {
    if (!extent.seen)
        return {};
    const float m = extent.Larger();
    return {m, -m};
}
// The same, its bound a whole number as the integer panes label it.
DrexoRange DrexoWholeRangeAboutZero(const InductionExtent& extent) {
    if (!extent.seen)
        return {};
    const double m = std::trunc(std::min(2147483647.0, static_cast<double>(extent.Larger())));
    return {static_cast<float>(m), static_cast<float>(-m)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Value ranges

void AnalyseDrexoInductionUI::ComputeRanges() {
    if (bars_.empty())
        return;
    const float chartWidth = chartPanel_ ? static_cast<float>(chartPanel_->width) : 0.0f;
    charts::ExtremeSlots extremes;
    InductionExtent price;
    int32_t volumeSeen = 0;
    InductionExtent directional, compareData, corp5, corp12, corp19, macd, rsi, momentum, deviation;
    std::array<InductionExtent, 3> compare;
    int32_t indicatorMax = 0;
    bool biasSeen = false;
    bool kdSeen = false;
    float biasMax = -100.0f, biasMin = 100.0f;

    // One visible bar of the window at its slot.
    const auto take = [&](int32_t i, size_t index) {
        const InductionBar& bar = bars_[index];
        volumeSeen = std::max(volumeSeen, bar.volume);
        extremes.Take(i, bar.high, bar.low);
        price.Take(bar.high);
        price.Take(bar.low);
        for (const float average : {bar.sma5, bar.sma10, bar.sma20})
            if (average > 0.0f)
                price.Take(average);
        for (const float value : {bar.plusDi14, bar.minusDi14, bar.adx14})
            if (value > 0.0f)
                directional.Take(value);
        kdSeen = kdSeen || IndicatorHasKd(static_cast<int64_t>(bars_.size()), static_cast<int64_t>(index));
        // A bias that is not a number (a bar before its 5-bar mean) stays out of the range.
        if (std::isfinite(bar.bias5)) {
            biasMax = std::max(biasMax, bar.bias5);
            biasMin = std::min(biasMin, bar.bias5);
            biasSeen = true;
        }
        if (bar.hasCompareValues)
            for (size_t k = 0; k < compare.size(); ++k)
                compare[k].Take(bar.compareValues[k]);
        if (bar.hasCompareData)
            compareData.Take(bar.compareData);
        corp5.Take(static_cast<float>(bar.corpValue5));
        corp12.Take(static_cast<float>(bar.corpValue12));
        corp19.Take(static_cast<float>(bar.corpValue19));
        macd.Take(bar.macd + bar.osc);
        macd.Take(bar.macd);
        rsi.Take(bar.rsi5);
        rsi.Take(bar.rsi10);
        if (bar.weightedMomentum != 0.0f)
            momentum.Take(bar.weightedMomentum);
        if (bar.openDeviation != 0.0f)
            deviation.Take(bar.openDeviation);
        indicatorMax = std::max(indicatorMax, bar.indicatorValue);
    };
    charts::ForEachShownBar(bars_.size(), stack_.FirstBar(), stack_.VisibleCount(), stack_.BarWidth(),
                            chartWidth, take);

    // The price range: a five-line span centred on the window's prices; no visible price keeps it empty.
    if (price.seen) {
        const charts::AxisSpan span = charts::NiceSpanAround(price.max, price.min);
        priceMax_ = span.top;
        priceMin_ = span.bottom;
    } else {
        priceMax_ = priceMin_ = 0.0f;
    }
    gridLines_.clear();
    if (priceMax_ > priceMin_) {
        std::string format;
        ChooseTickFormat(format, priceMax_);
        const float span = priceMax_ - priceMin_;
        const int32_t height = chartPanel_ ? chartPanel_->height : 0;
        gridLines_.resize(kInductionGridLineCount);
        for (int32_t k = 0; k < kInductionGridLineCount; ++k) {
            char text[32];
            std::snprintf(text, sizeof text, format.c_str(),
                          static_cast<double>(priceMax_ - k * span / 5.0f));
            gridLines_[static_cast<size_t>(k)].text = text;
            gridLines_[static_cast<size_t>(k)].y =
                static_cast<int32_t>(static_cast<float>(height) * (k * span / 5.0f) / span);
        }
    }

    // One unit above the largest volume: 100 below a thousand lots, else 1000.
    volumeMax_ = charts::VolumeAxisTopWithin(volumeSeen, 2147483000);
    highBarIndex_ = extremes.highSlot;
    lowBarIndex_ = extremes.lowSlot;

    funcRanges_[1] = DrexoRangeAboutZero(momentum);
    funcRanges_[2] = DrexoRangeAboutZero(deviation);
    for (size_t k = 0; k < compare.size(); ++k)
        funcRanges3_[k] = DrexoRangeAboutZero(compare[k]);
    funcRanges_[3] = funcRanges3_[0];
    funcRanges_[4] = DrexoRangeAboutZero(compareData);
    funcRanges_[5] = {static_cast<float>(indicatorMax / 2 * 2 + 2), 0.0f};
    funcRanges_[6] = {80.0f, 20.0f};
    funcRanges_[7] = DrexoRangeAboutZero(macd);
    funcRanges_[8] = DrexoRangeAsIs(rsi);
    funcRanges_[9] = DrexoRangeAsIs(directional);
    funcRanges_[10] = DrexoWholeRangeAboutZero(corp5);
    funcRanges_[11] = DrexoWholeRangeAboutZero(corp12);
    funcRanges_[12] = DrexoWholeRangeAboutZero(corp19);
    if (biasSeen) {
        const float m = std::trunc(std::min(1.0e6f, std::max(std::fabs(biasMax), std::fabs(biasMin)))) + 1.0f;
        funcRanges_[13] = {m, -m};
    } else {
        funcRanges_[13] = {};
    }
    funcRanges_[0] = {static_cast<float>(volumeMax_), 0.0f};
    funcRanges_[14] = {priceMax_, priceMin_};

    funcRangeSeen_.fill(true);
    const std::pair<int32_t, const InductionExtent*> tracked[] = {
        {1, &momentum},    {2, &deviation}, {4, &compareData}, {7, &macd},   {8, &rsi},
        {9, &directional}, {10, &corp5},    {11, &corp12},     {12, &corp19}};
    for (const auto& [function, range] : tracked)
        funcRangeSeen_[static_cast<size_t>(function)] = range->seen;
    funcRangeSeen_[6] = kdSeen;  // the range is fixed; whether a shown bar has a KD to draw in it
    funcRangeSeen_[13] = biasSeen;
    funcRangeSeen_[14] = price.seen;
    for (size_t k = 0; k < compare.size(); ++k)
        funcRanges3Seen_[k] = compare[k].seen;
    funcRangeSeen_[3] = funcRanges3Seen_[0];
}

// ---------------------------------------------------------------------------------------------------------
// The bar of interest

void AnalyseDrexoInductionUI::SummarizeLastBar() {
    if (stack_.CursorOn() || bars_.empty())
        return;
    BuildSummaryHtml(bars_.back(), bars_.size() > 1 ? &bars_[bars_.size() - 2] : nullptr);
}

void AnalyseDrexoInductionUI::ShowCrosshairValues() {
    // The crosshair's bar is counted from the window, which a zoom or a rebuild may have moved past it.
    const int64_t index = stack_.BarAt(stack_.CursorSlot());
    if (index < 0 || index >= static_cast<int64_t>(bars_.size()))
        return;
    const InductionBar& bar = bars_[static_cast<size_t>(index)];
    pendingSummary_ = static_cast<int32_t>(index);
    std::string text;
    if (yLabel_)
        yLabel_->caption = GetText(text, kInductionPriceText, static_cast<double>(bar.close));
    if (xLabel_)
        xLabel_->caption = bar.longDate;
}
