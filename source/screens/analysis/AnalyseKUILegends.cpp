// The K-line analysis panel's legends: the price legend (quote, change and switched-on overlays) and the pane
// legend of one bar, and the tip with the volume traded at the price level under the pointer.
#include "screens/analysis/AnalyseKUI.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "screens/stock/IndicatorLegends.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kTextFigureUsage = 51;
constexpr int32_t kTextPriceSame = 110;
constexpr int32_t kTextQuote = 121;
constexpr int32_t kTextBias = 296;
constexpr int32_t kTextIndicatorFigure = 297;
constexpr int32_t kTextFirstColour = 7001;
constexpr int32_t kTextCandleShare = 8187;
constexpr int32_t kTextNoCandleShare = 8229;

// This panel's legend figures: a dash for a value that is not finite, and one that is not a number falls.
constexpr kit::LegendFigures kLegendFigures{.dashNotFinite = true, .unorderedFalls = true};

// The periods of the two relative-strength lines.
constexpr int32_t kRsiShortPeriod = 5;
constexpr int32_t kRsiLongPeriod = 10;

// The texts the legends format themselves come from fixed 64-byte buffers: at most 63 bytes.
constexpr size_t kFormattedLimit = 63;

constexpr const char* kLegendRiseColour = palette::kRise.html;
constexpr const char* kLegendFallColour = palette::kFall.html;
constexpr const char* kSameColour = palette::kFlat.html;

std::string ColourText(int32_t entry) {
    return texts::Of(kTextFirstColour + entry);
}

// Formatted by the bounded formatter, then cut to the legend's limit without splitting a UTF-8 character.
template <class... Args>
std::string Formatted(std::string_view format, const Args&... args) {
    std::string out;
    return CutUtf8(FormatTextArgs(out, format, args...), kFormattedLimit);
}

}  // namespace

std::string AnalyseKUI::PriceLegendLine(const IndicatorBar& bar, const IndicatorBar* previous) const {
    const int32_t priceId = bar.close > bar.open   ? texts::kPriceRise
                            : bar.open > bar.close ? texts::kPriceFall
                                                   : kTextPriceSame;
    auto price = [&](float value) { return texts::Of(priceId, static_cast<double>(value)); };
    std::string line = texts::Of(kTextQuote, bar.shortDate, price(bar.open), price(bar.high), price(bar.low),
                                 price(bar.close));

    // No change figure over a previous close of 0: it has no percentage.
    if (previous && previous->close != 0.0f) {
        const float change = bar.close - previous->close;
        const float percent = change / previous->close * 100.0f;
        if (std::isfinite(change) && std::isfinite(percent)) {
            if (change > 0.0f)
                line += Formatted("<font color=\"%s\">+%.02f(+%.02f%%)%s</font> ", kLegendRiseColour, change,
                                  percent, texts::Of(texts::kRiseMark));
            else
                line += Formatted("<font color=\"%s\">%.02f(%.02f%%)%s</font> ",
                                  change < 0.0f ? kLegendFallColour : kSameColour, change, percent,
                                  change < 0.0f ? texts::Of(texts::kFallMark) : std::string());
        }
    }

    line += kit::PriceOverlayItems(bar, previous, ShownOverlays(), kLegendFigures);
    // The SAR item opens a font tag and leaves it open, as the items after it close their own.
    if (IsCheckOn(kSarCheck))
        line += Formatted("<font color=\"#ff8080\">SAR %.02f", std::isfinite(bar.sar) ? bar.sar : 0.0);

    line += kit::CostItems(bar, previous, ShownCosts(), kLegendFigures);
    return line;
}

std::string AnalyseKUI::PaneLegendLine(const IndicatorBar& bar, const IndicatorBar* previous) const {
    switch (subChartType_) {
        case 0:
            return texts::Of(texts::kVolume, bar.volume) +
                   kit::VolumeAverageItems(bar, previous, IsCheckOn(kShortCheck), IsCheckOn(kLongCheck),
                                           kLegendFigures);
        case 1:
            return kit::OscillatorLegendLine(kit::OscillatorLegend::kKd, bar, previous, kLegendFigures);
        case 2:
            return kit::OscillatorLegendLine(kit::OscillatorLegend::kMacd, bar, previous, kLegendFigures);
        case 3:
            return kit::OscillatorLegendLine(kit::OscillatorLegend::kRsi, bar, previous, kLegendFigures,
                                             kRsiShortPeriod, kRsiLongPeriod);
        case 4:
            return kit::OscillatorLegendLine(kit::OscillatorLegend::kDmi, bar, previous, kLegendFigures);
        case 5:
            return kit::NetFigureText(bar.screenCount2);
        case 6:
            return kit::NetFigureText(bar.screenCount3);
        case 7: {
            std::string text = kit::NetFigureText(bar.screenCount4);
            if (bar.screenCount4 != 0)
                text += texts::Of(kTextFigureUsage, bar.screenCount5);
            return text;
        }
        case 8:
            return kit::NetFigureText(bar.screenCount1);
        case 9:
            return Formatted("ATR <font color=\"#e8f589\">%.02f</font>",
                             std::isfinite(bar.atr14) ? bar.atr14 : 0.0f);
        case 10:
            return Formatted("%s <font color=\"%s\">%.02f%%</font>", texts::Of(kTextBias), ColourText(25),
                             std::isfinite(bar.bias5) ? bar.bias5 : 0.0f);
        case 12: {
            std::string text = texts::Of(kTextIndicatorFigure);
            const int32_t figure = bar.screenCount6;
            if (figure != 0)
                text += Formatted(" <font color=\"%s\">%d</font>",
                                  figure > 0 ? kLegendRiseColour : kLegendFallColour,
                                  figure > 0 ? int64_t{figure} : -int64_t{figure});
            return text;
        }
        case 13:
            // Without volume there is no share to show.
            if (bar.screenCount7 <= 0 || bar.volume <= 0)
                return texts::Of(kTextNoCandleShare);
            return texts::Of(kTextCandleShare, static_cast<double>(static_cast<float>(bar.screenCount7) *
                                                                   100.0f / static_cast<float>(bar.volume)));
        default:
            return {};
    }
}

void AnalyseKUI::UpdateLegends(const IndicatorBar& bar, const IndicatorBar* previous) {
    if (!ControlsComplete())
        return;
    VCHTMLViewer* priceLegend = subDescriptionViewers_[0];
    priceLegend->source = {"<b>", PriceLegendLine(bar, previous), "</b>"};
    priceLegend->Reformat(false, 0);
    // The chart below starts under the legend.
    priceLegend->height = priceLegend->contentHeight;

    VCHTMLViewer* paneLegend = subDescriptionViewers_[1];
    paneLegend->source = {"<b>", PaneLegendLine(bar, previous), "</b>"};
    paneLegend->Reformat(false, 0);
}

void AnalyseKUI::ShowPriceLevelTip(int32_t y) {
    if (!ControlsComplete())
        return;
    const int32_t reserved = numLabel_->height / 2 + subDescriptionViewers_[0]->height;
    const int32_t tipTop = chartPanel_->top + reserved;
    kit::Show(priceViewer_, false);
    if (priceLevels_.empty())
        return;
    const float H = static_cast<float>(chartPanel_->height - reserved);
    const float pointer = static_cast<float>(y - reserved);
    const float range = priceTop_ - priceBottom_;
    // Without a price range no level has a place: none is hovered.
    const bool ranged = range > 0.0f && std::isfinite(range);
    for (PriceLevel& level : priceLevels_) {
        level.hovered = false;
        if (!ranged)
            continue;
        const float levelY = (priceTop_ - level.price) * H / range;
        const float levelHeight = static_cast<float>(level.step) * 0.01f * H / range;
        if (!(levelY - levelHeight < pointer && pointer < levelY))
            continue;
        kit::Show(priceViewer_, true);
        level.hovered = true;
        // The layout's hint is a format of the volume and the price only; the bounded formatter fills nothing
        // else, whatever conversions the hint holds.
        priceViewer_->source = {
            Formatted(priceViewer_->hint, level.volume, static_cast<double>(level.price))};
        priceViewer_->Reformat(false, 0);
        priceViewer_->top = chartPanel_->height / 2 > y
                                ? chartPanel_->top + chartPanel_->height - priceViewer_->height
                                : tipTop;
    }
}
