// The Kama view's index strip (TSE, TWO and TXF, each a price and a change coloured by its direction) and the
// legends of one bar: the price line with the overlays' items, the net flow and the sub-chart's legend.
#include "screens/views/ViewKamaUI.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/DataNode.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "screens/stock/IndicatorLegends.h"
#include "screens/views/IndexStrip.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kKamaStripFuture = 2;  // the entries before it are indices
// Without a reference price the future has no change to show.
constexpr const char* kKamaStripNoReference = "-";

constexpr int32_t kKamaTextSame = 3;
constexpr int32_t kKamaTextLegendFigure = 51;
constexpr int32_t kKamaTextNetFlow = 59;
constexpr int32_t kKamaTextPriceSame = 110;
constexpr int32_t kKamaTextPriceLine = 121;
constexpr int32_t kKamaTextVolume = 122;
constexpr int32_t kKamaTextBand = 128;
constexpr int32_t kKamaTextCosts[4] = {134, 135, 136, 137};  // main force, foreign, credit, financing
constexpr int32_t kKamaTextAverage = 7201;
// Colour texts of the legend's items; the financing item takes 7011, not the chart line's 7017.
constexpr int32_t kKamaLegendMa5 = 7001;
constexpr int32_t kKamaLegendBollinger = 7013;
constexpr int32_t kKamaLegendKeltner = 7014;
constexpr int32_t kKamaLegendCosts[4] = {7031, 7015, 7016, 7011};

// Above, below or the same as the bar before; no bar before counts as the same.
std::string KamaTrendMark(double value, const double* previous) {
    if (!previous || value == *previous)
        return texts::Of(kKamaTextSame);
    return texts::Of(value > *previous ? texts::kRiseMark : texts::kFallMark);
}

// The same derived value of the bar and of the bar before it.
struct KamaLegendCells {
    const IndicatorBar& bar;
    const IndicatorBar* previous;

    template <class Cell>
    std::string Mark(Cell cell) const {
        const double now = cell(bar);
        if (!previous)
            return KamaTrendMark(now, nullptr);
        const double before = cell(*previous);
        return KamaTrendMark(now, &before);
    }
    // The value text: the number through text 9, then its trend mark.
    template <class Cell>
    std::string Value(Cell cell) const {
        return texts::Of(texts::kOneDecimal, cell(bar)) + Mark(cell);
    }
    std::string Value(float IndicatorBar::*member) const {
        return Value([member](const IndicatorBar& b) { return static_cast<double>(b.*member); });
    }
    // A moving-average item, only for a mean above 0 (0 is one still short of its period).
    std::string Average(float IndicatorBar::*member, int32_t colourId, int32_t period) const {
        const float value = bar.*member;
        if (!(value > 0.0f))
            return {};
        return texts::Of(kKamaTextAverage, texts::Of(colourId), period,
                         Mark([member](const IndicatorBar& b) { return static_cast<double>(b.*member); }),
                         static_cast<double>(value));
    }
};

constexpr int32_t kKamaAveragePeriods[6] = {5, 10, 20, 60, 120, 240};

// Net buy or net sell of an institutional figure and its unit; nothing for 0 or an empty prefix.
std::string KamaFigureLegend(int32_t figure) {
    if (figure == 0)
        return {};
    const std::string prefix = texts::Of(figure > 0 ? texts::kNetBuy : texts::kNetSell);
    if (prefix.empty())
        return {};
    const int64_t size = figure > 0 ? int64_t{figure} : -int64_t{figure};
    std::string count;
    FormatTextArgs(count, "%d ", size);
    return prefix + count + texts::Of(texts::kLots);
}

void KamaSetLegend(VCHTMLViewer* viewer, std::string line) {
    if (!viewer)
        return;
    viewer->source.assign(1, std::move(line));
    viewer->Reformat(false, 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The strip

void ViewKamaUI::SetStripSubscriptionId(int32_t entry, const std::string& id) {
    if (entry >= 0 && entry < static_cast<int32_t>(stripSubscriptionIds_.size()))
        stripSubscriptionIds_[static_cast<size_t>(entry)] = id;
}

void ViewKamaUI::UpdateQuoteStrip(const std::string& subscriptionId) {
    int32_t entry = -1;
    for (int32_t k = 0; k < 3 && entry < 0; ++k)
        if (!subscriptionId.empty() && subscriptionId == stripSubscriptionIds_[static_cast<size_t>(k)])
            entry = k;
    if (entry < 0)
        return;
    VCLabel* price = stripLabels_[static_cast<size_t>(entry)];
    VCLabel* change = stripDecLabels_[static_cast<size_t>(entry)];
    const std::string& symbol = stripSymbols_[static_cast<size_t>(entry)];
    indexstrip::Figures figures;
    if (entry < kKamaStripFuture) {
        if (!indexstrip::ReadIndex(symbol, figures))
            return;
    } else {
        for (VCLabel* label : {price, change})
            if (label)
                label->font.textColor = palette::kFlat.Vc();
        if (!indexstrip::ReadFutures(symbol, figures))
            return;
    }
    indexstrip::ShowChange(price, change, figures, kKamaStripNoReference);
}

// ---------------------------------------------------------------------------------------------------------
// The legends

void ViewKamaUI::UpdateLegends(const IndicatorBar& bar, const IndicatorBar* previous) {
    const KamaLegendCells cells{bar, previous};

    // The price line and the items of the overlays switched on.
    const int32_t priceId = bar.close > bar.open   ? texts::kPriceRise
                            : bar.close < bar.open ? texts::kPriceFall
                                                   : kKamaTextPriceSame;
    auto price = [priceId](float v) { return texts::Of(priceId, static_cast<double>(v)); };
    std::string main = texts::Of(kKamaTextPriceLine, XmlEscape(bar.shortDate), price(bar.open),
                                 price(bar.high), price(bar.low), price(bar.close));
    constexpr float IndicatorBar::*kMeans[6] = {&IndicatorBar::sma5,   &IndicatorBar::sma10,
                                                &IndicatorBar::sma20,  &IndicatorBar::sma60,
                                                &IndicatorBar::sma120, &IndicatorBar::sma240};
    for (int32_t k = 0; k < 6; ++k)
        if (SwitchOn(k < 3 ? shortCheckBox_ : longCheckBox_))
            main += cells.Average(kMeans[k], kKamaLegendMa5 + k, kKamaAveragePeriods[k]);
    if (SwitchOn(bollCheckBox_)) {
        auto middle = [](const IndicatorBar& b) {
            return (static_cast<double>(b.bollUpper1) + b.bollLower1) * 0.5;
        };
        main +=
            texts::Of(kKamaTextBand, texts::Of(kKamaLegendBollinger), cells.Value(&IndicatorBar::bollUpper1),
                      cells.Value(middle), cells.Value(&IndicatorBar::bollLower1));
    }
    // Ticked is enough here, shown or not.
    if (keltnerCheckBox_ && keltnerCheckBox_->checked)
        main +=
            texts::Of(kKamaTextBand, texts::Of(kKamaLegendKeltner), cells.Value(&IndicatorBar::keltnerUpper),
                      cells.Value(&IndicatorBar::keltnerMid), cells.Value(&IndicatorBar::keltnerLower));
    constexpr float IndicatorBar::*kCosts[4] = {&IndicatorBar::screenFigure1, &IndicatorBar::averageCost1,
                                                &IndicatorBar::averageCost2, &IndicatorBar::averageCost3};
    for (size_t c = 0; c < dayCheckBoxes_.size(); ++c) {
        if (!SwitchOn(dayCheckBoxes_[c]))
            continue;
        const std::string value = bar.*kCosts[c] > 0.0f ? cells.Value(kCosts[c]) : std::string(" - ");
        main += texts::Of(kKamaTextCosts[c], texts::Of(kKamaLegendCosts[c]), value);
    }
    KamaSetLegend(legendViewers_[0], std::move(main));

    // The net flow, its size in the colour of its direction; the periods without net flow show none.
    const int32_t flowId = bar.screenFigure2 > 0.0f   ? texts::kPriceRise
                           : bar.screenFigure2 < 0.0f ? texts::kPriceFall
                                                      : kKamaTextPriceSame;
    KamaSetLegend(legendViewers_[1],
                  texts::Of(kKamaTextNetFlow) +
                      (barMode_ == kama::kModeMinute1
                           ? texts::Of(flowId, std::fabs(static_cast<double>(bar.screenFigure2)))
                           : std::string(" - ")));

    // The sub-chart's legend.
    std::string sub;
    switch (subChartType_) {
        case 0: {
            sub = texts::Of(kKamaTextVolume, bar.dayVolume);
            constexpr float IndicatorBar::*kVolumeMeans[6] = {
                &IndicatorBar::volSma5,  &IndicatorBar::volSma10,  &IndicatorBar::volSma20,
                &IndicatorBar::volSma60, &IndicatorBar::volSma120, &IndicatorBar::volSma240};
            for (int32_t k = 0; k < 6; ++k)
                if (SwitchOn(k < 3 ? shortCheckBox_ : longCheckBox_))
                    sub += cells.Average(kVolumeMeans[k], kKamaLegendMa5 + k, kKamaAveragePeriods[k]);
            break;
        }
        case 1:
        case 2:
        case 3:
        case 4:
            // A value that is not a number falls; DIF, the signal plus the histogram, is summed wide.
            sub = kit::OscillatorLegendLine(kit::NumberedOscillator(subChartType_), bar, previous,
                                            {.unorderedFalls = true, .wideDif = true});
            break;
        case 5:
            sub = KamaFigureLegend(bar.screenCount1);
            break;
        case 6:
            sub = KamaFigureLegend(bar.screenCount2);
            break;
        case 7:
            sub = KamaFigureLegend(bar.screenCount3);
            break;
        case 8:
            sub = KamaFigureLegend(bar.screenCount4);
            if (!sub.empty())
                sub += texts::Of(kKamaTextLegendFigure, bar.screenCount5);
            break;
        default:
            break;
    }
    KamaSetLegend(legendViewers_[2], std::move(sub));
}
