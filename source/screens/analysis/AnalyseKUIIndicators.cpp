// The K-line analysis panel's indicator pass over the series, the newest bar's pass after a live quote, and
// the value window: everything the painters read of the visible bars.
#include "screens/analysis/AnalyseKUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/VCScrollBar.h"
#include "foundation/Saturate.h"
#include "globalfunc/ChartAxis.h"
#include "screens/stock/IndicatorKit.h"
#include "screens/stock/IndicatorPanes.h"
#include "screens/stock/PriceOverlays.h"
#include "ui/charts/Extent.h"

namespace {

// One tier of the price-volume profile, in hundredths of a price unit: levels from `first` to `last`.
struct ProfileTier {
    int32_t first;
    int32_t last;
    int32_t step;
};
constexpr ProfileTier kProfileTiers[] = {
    {1, 999, 1},         {1000, 4995, 5},     {5000, 9990, 10},
    {10000, 49950, 50},  {50000, 99900, 100}, {100000, 999500, 500},
};

// The bias of the close against the 5-bar mean; bars before the mean exists keep 0.
float Bias5(const IndicatorBar& bar) {
    if (bar.sma5 == 0.0f)
        return 0.0f;
    const float bias = (bar.close - bar.sma5) / bar.sma5 * 100.0f;
    return std::isfinite(bias) ? bias : 0.0f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The indicator pass

void AnalyseKUI::ComputeIndicators() {
    if (bars_.empty())
        return;
    // A newly listed stock's single bar gets its averages too.
    IndicatorComputeAll(bars_);
    for (IndicatorBar& bar : bars_)
        bar.bias5 = Bias5(bar);
}

void AnalyseKUI::ComputeLastBarIndicators() {
    if (bars_.empty())
        return;
    IndicatorComputeNewest(bars_);
    bars_.back().bias5 = Bias5(bars_.back());
}

// ---------------------------------------------------------------------------------------------------------
// The value window

bool AnalyseKUI::IsSlotVisible(int32_t slot) const {
    const float width = chartPanel_ ? static_cast<float>(chartPanel_->width) : 0.0f;
    return stack_.SlotOnPane(slot, width);
}

void AnalyseKUI::UpdateView() {
    if (bars_.empty())
        return;
    constexpr float kFar = 999999.0f;
    const int64_t count = static_cast<int64_t>(bars_.size());
    const int64_t first = FirstVisibleBar();

    charts::ExtremeSlots extremes;
    // What the overlays that are on reach; the price range is the candles' widened by it.
    float top = 0.0f;
    float bottom = kFar;
    int64_t largestVolume = 0;
    using Extent = charts::Extent<float>;
    charts::FigureExtents<float> figures;
    charts::OscillatorExtents<float> oscillators;
    oscillators.atr = {-100.0f, 100.0f};
    Extent bias{-100.0f, 100.0f};
    float largestCandleFigure = 0.0f;
    float largestRatio = 0.0f;
    std::vector<std::pair<float, float>> pairs;
    float profileHigh = 0.0f;
    float profileLow = 9999.0f;

    const kit::PriceOverlays overlays = ShownOverlays();
    const kit::CostOverlays costs = ShownCosts();
    const bool sarOn = IsCheckOn(kSarCheck);
    const bool profileOn = IsCheckOn(kVolumeCheck);

    bool any = false;
    for (int32_t slot = 0; slot < stack_.VisibleCount(); ++slot) {
        const int64_t index = first + slot;
        if (index < 0 || index >= count || !IsSlotVisible(slot))
            continue;
        const IndicatorBar& bar = bars_[static_cast<size_t>(index)];
        any = true;
        extremes.Take(slot, bar.high, bar.low);
        largestVolume = std::max<int64_t>(largestVolume, bar.volume);
        auto widen = [&top, &bottom](float value) {
            if (!(value > 0.0f))
                return;
            top = std::max(top, value);
            bottom = std::min(bottom, value);
        };
        auto raiseVolume = [&largestVolume](float value) {
            if (std::isfinite(value))
                largestVolume = std::max<int64_t>(largestVolume, static_cast<int64_t>(std::min(value, 2e9f)));
        };
        // A band's edges widen both ends, as a line does.
        kit::ForEachOverlayValue(bar, overlays, costs, sarOn, KeltnerInScale(index), widen, widen, widen,
                                 raiseVolume);

        figures.Take(bar);
        oscillators.Take(bar);
        largestCandleFigure = std::max(largestCandleFigure, static_cast<float>(bar.screenCount7));
        // A bar without volume has no share of it.
        if (bar.volume > 0)
            largestRatio = std::max(
                largestRatio, static_cast<float>(bar.screenCount7) * 100.0f / static_cast<float>(bar.volume));
        // Bars before the 5-bar mean exists have no bias and stay out of its range.
        if (bar.sma5 != 0.0f)
            bias.Take(bar.bias5);

        if (profileOn && !bar.points.empty()) {
            pairs.insert(pairs.end(), bar.points.begin(), bar.points.end());
            profileHigh = std::max(profileHigh, bar.points.front().first);
            profileLow = std::min(profileLow, bar.points.back().first);
        }
    }
    highestSlot_ = extremes.highSlot;
    lowestSlot_ = extremes.lowSlot;
    priceLevels_.clear();
    profileMaxVolume_ = 0;
    if (!any)
        return;

    // ---- The price pane ----
    top = std::max(top, extremes.highest);
    bottom = std::min(bottom, extremes.lowest);
    const charts::AxisSpan span = charts::NiceSpanAround(top, bottom);
    priceTop_ = span.top;
    priceBottom_ = span.bottom;
    ChooseTickFormat(priceLabelFormat_, priceTop_);

    // ---- The price-volume profile ----
    if (!pairs.empty()) {
        const int64_t hi = static_cast<int64_t>(std::clamp((static_cast<double>(profileHigh) + 0.00005) * 100.0, 0.0, 1e9));
        const int64_t lo = static_cast<int64_t>(std::clamp((static_cast<double>(profileLow) + 0.00005) * 100.0, 0.0, 1e9));
        for (const ProfileTier& tier : kProfileTiers) {
            if (hi < tier.first)
                break;
            const int64_t last = std::min<int64_t>(tier.last, hi);
            for (int64_t level = tier.first; level <= last; level += tier.step) {
                if (level < lo)
                    continue;
                PriceLevel row;
                row.price = static_cast<float>(static_cast<double>(level) / 100.0 + 0.000005);
                row.step = tier.step;
                priceLevels_.push_back(row);
            }
        }
        for (const auto& [price, volume] : pairs) {
            for (PriceLevel& level : priceLevels_) {
                if (std::fabs(level.price - price) <= 0.0001f) {
                    level.volume =
                        FiniteTruncToInt32(static_cast<double>(level.volume) + FiniteTruncToInt32(volume));
                    break;
                }
            }
        }
        for (const PriceLevel& level : priceLevels_)
            profileMaxVolume_ = std::max(profileMaxVolume_, level.volume);
    }

    // ---- The six value-axis labels, one fifth of the panel apart ----
    priceLabels_.assign(kPriceLabelCount, PriceLabel{});
    const float range = priceTop_ - priceBottom_;
    const float panelHeight = chartPanel_ ? static_cast<float>(chartPanel_->height) : 0.0f;
    for (int32_t i = 0; i < kPriceLabelCount; ++i) {
        PriceLabel& label = priceLabels_[static_cast<size_t>(i)];
        char text[32];
        std::snprintf(text, sizeof text, priceLabelFormat_.c_str(),
                      static_cast<double>(priceTop_ - static_cast<float>(i) * range / 5.0f));
        label.text = text;
        label.y = range > 0.0f
                      ? FiniteTruncToInt32(panelHeight * static_cast<float>(i) * (range / 5.0f) / range)
                      : 0;
    }

    // ---- The volume pane ----
    const int64_t unit = largestVolume < 1000 ? 100 : 1000;
    volumeTop_ = FiniteTruncToInt32(static_cast<double>((largestVolume / unit + 1) * unit));

    // ---- The indicator panes ----
    int32_t* corporateTops[4] = {&corporate1Top_, &corporate2Top_, &corporate3Top_, &corporate4Top_};
    int32_t* corporateBottoms[4] = {&corporate1Bottom_, &corporate2Bottom_, &corporate3Bottom_,
                                    &corporate4Bottom_};
    for (int c = 0; c < 4; ++c) {
        *corporateTops[c] = FiniteTruncToInt32(figures.corporate[c].Larger());
        *corporateBottoms[c] = -*corporateTops[c];
    }
    indicatorFigureTop_ = FiniteTruncToInt32(figures.indicator.Larger());
    indicatorFigureBottom_ = -indicatorFigureTop_;
    candleFigureTop_ = FiniteTruncToInt32(largestCandleFigure);
    if (candleFigureTop_ % 2 != 0)
        candleFigureTop_ += 1;
    candleRatioTop_ =
        FiniteTruncToInt32(static_cast<double>(FiniteTruncToInt32(largestRatio) / 10) * 10.0 + 10.0);
    macdTop_ = oscillators.macd.Larger();
    macdBottom_ = -macdTop_;
    kdTop_ = 80.0f;
    kdBottom_ = 20.0f;
    rsiTop_ = oscillators.rsi.max;
    rsiBottom_ = oscillators.rsi.min;
    dmiTop_ = oscillators.dmi.max;
    dmiBottom_ = oscillators.dmi.min;
    biasTop_ = static_cast<float>(FiniteTruncToInt32(bias.Larger()) + 1);
    biasBottom_ = -biasTop_;
    const charts::AxisSpan atrSpan = charts::NiceSpanAround(oscillators.atr.max, oscillators.atr.min);
    atrTop_ = atrSpan.top;
    atrBottom_ = atrSpan.bottom;
}
