// The K-line detail page's scales: value ranges, price labels and price levels of the visible bars.
#include "screens/views/ViewDetailUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "controls/VCPanel.h"
#include "foundation/Saturate.h"
#include "globalfunc/ChartAxis.h"
#include "screens/stock/IndicatorKit.h"
#include "screens/stock/IndicatorPanes.h"
#include "screens/stock/PriceOverlays.h"

namespace {

// A range whose series never moved would make its painter divide by zero: open it by one percent of the
// value, or by one when the value is 0.
void WidenFlat(ViewDetailUI::ValueRange& range) {
    if (range.top != range.bottom)
        return;
    float pad = std::fabs(range.top) * 0.01f;
    if (!(pad > 0.0f))
        pad = 1.0f;
    range.top += pad;
    range.bottom -= pad;
}

// The price step, in hundredths, of the grid at a price in hundredths.
int32_t LevelTick(int64_t hundredths) {
    if (hundredths < 1000)
        return 1;
    if (hundredths < 5000)
        return 5;
    if (hundredths < 10000)
        return 10;
    if (hundredths < 50000)
        return 50;
    if (hundredths < 100000)
        return 100;
    return 500;
}

int64_t ToHundredthsUp(float price) {
    return static_cast<int64_t>((static_cast<double>(price) + 0.00005) * 100.0);
}

}  // namespace

void ViewDetailUI::ComputeScales() {
    if (bars_.empty())
        return;
    const int32_t first = FirstVisibleBar();
    const float chartWidth = chartPanel_ ? static_cast<float>(chartPanel_->width) : 0.0f;
    const int32_t chartHeight = chartPanel_ ? chartPanel_->height : 0;

    // The bars in view: inside the series and with their left edge not right of the chart.
    std::vector<const IndicatorBar*> taken;
    for (int32_t i = 0; i < stack_.VisibleCount(); ++i) {
        const int64_t index = static_cast<int64_t>(first) + i;
        if (index < 0 || index >= static_cast<int64_t>(bars_.size()))
            continue;
        if (static_cast<float>(i) * stack_.BarWidth() > chartWidth)
            continue;
        taken.push_back(&bars_[static_cast<size_t>(index)]);
    }

    const bool shortOn = IsOverlayOn(kShortCheck);
    const bool longOn = IsOverlayOn(kLongCheck);

    if (!taken.empty()) {
        // Main price range, from the prices and then the overlays that are drawn (a cell of 0 is a window
        // not yet filled and never pulls the range to 0).
        float top = 0.0f;
        float bottom = 999999.0f;
        charts::ExtremeSlots extremes;
        for (size_t i = 0; i < taken.size(); ++i) {
            const IndicatorBar& bar = *taken[i];
            extremes.Take(static_cast<int32_t>(i), bar.high, bar.low);
            top = std::max(top, bar.high);
            bottom = std::min(bottom, bar.low);
        }
        highIndex_ = extremes.highSlot;
        lowIndex_ = extremes.lowSlot;
        auto raise = [&](float value) {
            if (value > 0.0f && std::isfinite(value))
                top = std::max(top, value);
        };
        auto lower = [&](float value) {
            if (value > 0.0f && std::isfinite(value))
                bottom = std::min(bottom, value);
        };
        auto both = [&](float value) {
            raise(value);
            lower(value);
        };
        const kit::PriceOverlays overlays = ShownOverlays();
        const kit::CostOverlays costs = ShownCosts();
        for (const IndicatorBar* bar : taken)
            kit::ForEachOverlayValue(*bar, overlays, costs, false, KeltnerInScale(bar - bars_.data()), both,
                                     raise, lower, [](float) {});
        // NiceAxisStep never returns 0, so a flat (limit-locked) stretch still gets a span.
        const charts::AxisSpan span = charts::NiceSpanAround(top, bottom);
        priceTop_ = span.top;
        priceBottom_ = span.bottom;
    }

    // Six labels from the top down, at fifths of the chart's height.
    std::string format;
    ChooseTickFormat(format, priceTop_);
    priceLabels_.assign(6, DetailAxisLabel{});
    for (int32_t k = 0; k < 6; ++k) {
        char text[64];
        const double value =
            static_cast<double>(priceTop_) - k * (static_cast<double>(priceTop_) - priceBottom_) / 5.0;
        std::snprintf(text, sizeof text, format.c_str(), value);
        priceLabels_[static_cast<size_t>(k)].text = text;
        priceLabels_[static_cast<size_t>(k)].y =
            FiniteTruncToInt32(static_cast<double>(chartHeight) * k / 5.0);
    }

    if (taken.empty())
        return;  // nothing in view: the ranges of the last run stay for the painters

    // Volume: always above the largest volume (and volume average) in view.
    int64_t largestVolume = 0;
    for (const IndicatorBar* bar : taken) {
        largestVolume = std::max<int64_t>(largestVolume, bar->volume);
        if (shortOn)
            for (float value : {bar->volSma5, bar->volSma10, bar->volSma20})
                largestVolume = std::max<int64_t>(largestVolume, FiniteTruncToInt32(value));
        if (longOn)
            for (float value : {bar->volSma60, bar->volSma120, bar->volSma240})
                largestVolume = std::max<int64_t>(largestVolume, FiniteTruncToInt32(value));
    }
    const int64_t volumeStep = largestVolume >= 1000 ? 1000 : 100;
    volumeTop_ = static_cast<int32_t>(std::min<int64_t>(volumeStep * (largestVolume / volumeStep + 1),
                                                        std::numeric_limits<int32_t>::max()));

    // Volume at price, on the price grid between the pairs' extremes and never outside the prices in view,
    // so a stray pair cannot make an unbounded list of levels.
    priceLevels_.clear();
    if (IsOverlayOn(kVolumeCheck)) {
        std::vector<const std::pair<float, float>*> pairs;
        float hi = 0.0f;
        float lo = 0.0f;
        float viewHigh = 0.0f;
        float viewLow = 0.0f;
        bool anyPair = false;
        bool anyBar = false;
        for (const IndicatorBar* bar : taken) {
            if (!anyBar || bar->high > viewHigh)
                viewHigh = bar->high;
            if (!anyBar || bar->low < viewLow)
                viewLow = bar->low;
            anyBar = true;
            if (bar->points.empty())
                continue;
            const float firstPrice = bar->points.front().first;
            const float lastPrice = bar->points.back().first;
            if (!anyPair || firstPrice > hi)
                hi = firstPrice;
            if (!anyPair || lastPrice < lo)
                lo = lastPrice;
            anyPair = true;
            for (const auto& pair : bar->points)
                pairs.push_back(&pair);
        }
        if (anyPair && std::isfinite(hi) && std::isfinite(lo)) {
            int64_t high = ToHundredthsUp(std::min(hi, viewHigh));
            int64_t low = std::max<int64_t>(ToHundredthsUp(std::max(lo, viewLow)), 1);
            for (int64_t c = low; c <= high;) {
                const int32_t tick = LevelTick(c);
                if (c % tick != 0) {
                    c += tick - c % tick;  // onto the grid of the band
                    continue;
                }
                PriceLevel level;
                level.price = static_cast<float>(c) / 100.0f;
                level.tick = tick;
                priceLevels_.push_back(level);
                c += tick;
            }
            for (const auto* pair : pairs) {
                if (!std::isfinite(pair->first) || !std::isfinite(pair->second))
                    continue;
                auto at = std::lower_bound(
                    priceLevels_.begin(), priceLevels_.end(), pair->first - 0.0001f,
                    [](const PriceLevel& level, float price) { return level.price <= price; });
                if (at == priceLevels_.end() || std::fabs(at->price - pair->first) >= 0.0001f)
                    continue;
                at->volume =
                    FiniteTruncToInt32(static_cast<double>(at->volume) + FiniteTruncToInt32(pair->second));
            }
            if (!priceLevels_.empty()) {
                maxLevelVolume_ = 0;
                for (const PriceLevel& level : priceLevels_)
                    maxLevelVolume_ = std::max(maxLevelVolume_, level.volume);
            }
        }
    }

    // Sub-chart ranges.
    // Each empty extent counts as 0 to 0.
    using Extent = charts::Extent<float>;
    charts::OscillatorExtents<float> oscillators;
    Extent bias, netFlow, share;
    charts::FigureExtents<float> figures;
    Extent figure49;
    for (const IndicatorBar* bar : taken) {
        oscillators.Take(*bar);
        figures.Take(*bar);
        bias.Take(bar->bias20);
        figure49.Take(static_cast<float>(bar->screenCount7));
        if (bar->volume > 0)  // no share of a day without trades
            share.Take(static_cast<float>(bar->screenCount7) * 100.0f / static_cast<float>(bar->volume));
        if (bar->screenFigure2 != 0.0f)
            netFlow.Take(bar->screenFigure2);
    }
    auto set = [this](SubRange which, float top, float bottom) {
        ValueRange& range = subRanges_[static_cast<size_t>(which)];
        range.top = top;
        range.bottom = bottom;
        WidenFlat(range);
    };
    auto symmetric = [&](SubRange which, const Extent& values, bool whole) {
        const float m = values.LargerOr(0.0f);
        const float top = whole ? static_cast<float>(FiniteTruncToInt32(m)) : m;
        set(which, top, -top);
    };
    const Extent& kd = oscillators.kd;
    const Extent& rsi = oscillators.rsi;
    const Extent& dmi = oscillators.dmi;
    const Extent& atr = oscillators.atr;
    set(kRange1, kd.MaxOr(0.0f), kd.MinOr(0.0f));
    symmetric(kRange2, oscillators.macd, false);
    set(kRange3, rsi.MaxOr(0.0f), rsi.MinOr(0.0f));
    if (dmi.seen) {
        set(kRange4, dmi.max, dmi.min);
    } else {
        subRanges_[kRange4] = ValueRange{-999999.0f, 999999.0f};  // nothing to draw
    }
    symmetric(kRange5, figures.corporate[1], true);
    symmetric(kRange6, figures.corporate[2], true);
    symmetric(kRange7, figures.corporate[3], true);
    symmetric(kRange8, figures.corporate[0], true);
    {
        const charts::AxisSpan span = charts::NiceSpanAround(atr.MaxOr(0.0f), atr.MinOr(0.0f));
        set(kRange9, span.top, span.bottom);
    }
    {
        const float top = static_cast<float>(FiniteTruncToInt32(bias.LargerOr(0.0f)) + 1);
        set(kRange10, top, -top);
    }
    symmetric(kRange12, figures.indicator, true);
    {
        // Sub-chart 13 draws two series: `top` is the figure's top (even), `bottom` the share's top in percent.
        int32_t figureTop = FiniteTruncToInt32(figure49.MaxOr(0.0f));
        if (figureTop % 2 != 0 && figureTop < std::numeric_limits<int32_t>::max())
            ++figureTop;
        const int32_t shareTop = FiniteTruncToInt32(share.MaxOr(0.0f)) / 10 * 10 + 10;
        subRanges_[kRange13] = ValueRange{static_cast<float>(figureTop), static_cast<float>(shareTop)};
    }
    {
        const int32_t n = netFlow.seen ? FiniteTruncToInt32(netFlow.Larger()) / 10 * 10 + 10 : 100;
        const float top = static_cast<float>(std::min(n, 100));
        subRanges_[kRangeNetFlow] = ValueRange{top, -top};
    }
}
