// The big K-line pages' description lines: "Description0" over the chart (the bar's prices and the overlays
// switched on) and "Description1" over the pane (the values of the pane on show), each value with its arrow
// against the same value of the bar before. Wording, colours and number forms come from the text table.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "globalfunc/NumberFormat.h"
#include "graphics/ShapeDisplay.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/stock/IndicatorLegends.h"
#include "screens/stock/IntradayPanelKit.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kDescribeUnit = 36;
constexpr int32_t kDescribeNetBuy = 52;
constexpr int32_t kDescribeNetSell = 53;
constexpr int32_t kDescribePriceSame = 110;
constexpr int32_t kDescribePriceRise = 111;
constexpr int32_t kDescribePriceFall = 112;
constexpr int32_t kDescribeHead = 121;
constexpr int32_t kDescribeVolume = 122;
constexpr int32_t kDescribeTurnover = 138;
constexpr int32_t kDescribeBiasLabel = 296;
constexpr int32_t kDescribeBiasColour = 7026;
constexpr int32_t kDescribeInstitutionalPaneFirst = 5;  // panes 5 to 7: institutional figures 1 to 3
// Over a narrow chart a description line is drawn smaller, but never below this many pixels on the screen.
constexpr int32_t kDescribeSmallestFont = 9;
// The pages' figures: a value that is not a number shows as a dash, never as "nan".
constexpr kit::LegendFigures kDescribeFigures{.dashNotFinite = true};
// The SAR, ATR and bias entries come from 63-byte buffers: 62 bytes and the terminating zero.
constexpr size_t kDescribeLimit = 62;

// An entry that keeps its font tag whole within the buffer's limit: `head` (the label) gives way first,
// then `body`, each cut on a UTF-8 boundary, so the closing tag is never the part that is lost.
std::string DescribeTagged(std::string head, const std::string& colour, std::string body) {
    const std::string open = "<font color=\"" + colour + "\">";
    const std::string close = "</font>";
    if (open.size() + close.size() > kDescribeLimit)
        return CutUtf8(head + body, kDescribeLimit);  // a colour text too long for any tag: plain text
    size_t room = kDescribeLimit - open.size() - close.size();
    if (body.size() > room)
        body = CutUtf8(std::move(body), room);
    room -= body.size();
    if (head.size() > room)
        head = CutUtf8(std::move(head), room);
    return head + open + body + close;
}

// The "%.02f" form of an entry's number; a value that is not a number shows as a dash.
std::string DescribeFixed(double value, std::string_view suffix = {}) {
    if (!std::isfinite(value))
        return "- -";
    std::string out;
    FormatTextArgs(out, "%.02f", value);
    return out.append(suffix);
}

}  // namespace

void BigKLinePage::DescribeBar(const IndicatorBar& bar, const IndicatorBar* previous) {
    DescribeChartBar(bar, previous);
    DescribePaneBar(bar, previous);
}

void BigKLinePage::DescribeChartBar(const IndicatorBar& bar, const IndicatorBar* previous) {
    if (!ControlsBound() || !descriptions_[0])
        return;
    const int32_t priceId = bar.close > bar.open   ? kDescribePriceRise
                            : bar.close < bar.open ? kDescribePriceFall
                                                   : kDescribePriceSame;
    auto price = [priceId](float value) { return texts::Of(priceId, static_cast<double>(value)); };

    // The head (the date and the prices) and then each overlay's entry, each kept whole on its line.
    std::vector<std::string> entries = {"<center></center>" + texts::Of(kDescribeHead, bar.shortDate,
                                                                        price(bar.open), price(bar.high),
                                                                        price(bar.low), price(bar.close))};
    for (std::string& item : kit::PriceOverlayItemList(bar, previous,
                                                       {.shortAverages = OverlayOn(kShortCheck),
                                                       .longAverages = OverlayOn(kLongCheck),
                                                       .ema23 = OverlayOn(kEmaCheck),
                                                       .bollinger1 = OverlayOn(kBoll1Check),
                                                       .bollinger2 = OverlayOn(kBoll2Check),
                                                       .keltner = OverlayOn(kKeltnerCheck)},
                                                       kDescribeFigures))
        entries.push_back(std::move(item));
    // The SAR entry closes its own font tag, so the colour ends with it.
    if (OverlayOn(kSarCheck))
        entries.push_back(DescribeTagged({}, "#ff8080", "SAR " + DescribeFixed(bar.sar)));
    chartLegendEntries_ = std::move(entries);
    FitDescription(0);
}

void BigKLinePage::DescribePaneBar(const IndicatorBar& bar, const IndicatorBar* previous) {
    if (!ControlsBound() || !descriptions_[1])
        return;
    std::string text;
    switch (paneIndex_) {
        case 0: {
            const std::string unit = IsIndexPage() ? texts::Of(kDescribeUnit) : std::string();
            text = IsIndexPage() ? texts::Of(kDescribeTurnover, bar.amount)
                                 : texts::Of(kDescribeVolume, bar.volume);
            text += kit::VolumeAverageItems(bar, previous, OverlayOn(kShortCheck), OverlayOn(kLongCheck),
                                            kDescribeFigures, unit);
            break;
        }
        case 1:
        case 2:
        case 3:
        case 4:
            text = kit::OscillatorLegendLine(kit::NumberedOscillator(paneIndex_), bar, previous,
                                             kDescribeFigures);
            break;
        case 5:
        case 6:
        case 7: {
            if (!IsIndexPage())
                break;
            // The figure of the described bar; a bar outside the series (or without figures) has none.
            const std::less_equal<const IndicatorBar*> notAfter;
            const std::less<const IndicatorBar*> before;
            if (bars_.empty() || !notAfter(bars_.data(), &bar) || !before(&bar, bars_.data() + bars_.size()))
                break;
            const double v = Institutional(static_cast<size_t>(&bar - bars_.data()),
                                           paneIndex_ - kDescribeInstitutionalPaneFirst + 1);
            if (v == 0.0 || !std::isfinite(v))
                break;
            std::string amount;
            text = texts::Of(v > 0.0 ? kDescribeNetBuy : kDescribeNetSell) +
                   FormatLargeNumber(amount, 2, false, v * 1000.0) + " ";
            break;
        }
        case 8:
            text = DescribeTagged("ATR ", palette::kAtrLine.html, DescribeFixed(bar.atr14));
            break;
        case 9:
            text = DescribeTagged(texts::Of(kDescribeBiasLabel) + " ", texts::Of(kDescribeBiasColour),
                                  DescribeFixed(bar.bias20, "%"));
            break;
        default:
            break;
    }
    VCHTMLViewer* viewer = descriptions_[1];
    viewer->source = {"<b>", text, "</b>"};
    FitDescription(1);
}

namespace {

// The smallest size a description line may take, in the layout's units: the display scales text with the
// window, so a window narrower than the design needs a larger size for the same pixels. Never above the
// layout's own size (`layoutSize`), which a narrow window draws smaller still.
int32_t SmallestDescribeFont(int32_t layoutSize) {
    float scale = 1.0f, unused = 1.0f;
    if (const ShapeDisplay* display = GetCurrentDisplay())
        display->GetTextScale(scale, unused);
    int32_t size = kDescribeSmallestFont;
    // The display truncates a scaled size to whole pixels.
    while (size < layoutSize && scale > 0.0f &&
           static_cast<int32_t>(static_cast<double>(size) * scale) < kDescribeSmallestFont)
        ++size;
    return size;
}

}  // namespace

void BigKLinePage::FitDescription(size_t k) {
    if (!ControlsBound() || k >= descriptions_.size())
        return;
    VCHTMLViewer* line = descriptions_[k];
    const VisualComponent* under = k == 0 ? (fullChartPanel_->visible ? fullChartPanel_ : chartPanel_)
                                          : (fullVolumePanel_->visible ? fullVolumePanel_ : volumePanel_);
    const int64_t room = int64_t{under->left} + under->width - line->left;
    const int32_t layoutSize = descriptionFontSizes_[k] > 0 ? descriptionFontSizes_[k] : line->font.size;
    const bool entries = k == 0 && !chartLegendEntries_.empty();
    if (entries) {
        std::string text;
        for (const std::string& entry : chartLegendEntries_)
            text += entry;
        line->source = {"<b>", std::move(text), "</b>"};
    }
    // A line still too long at the smallest size wraps at the chart's edge onto a second line, the chart's
    // legend between its entries: a name never stands on one line and its value on the next.
    charts::ReformatUnwrapped(*line, descriptionFontSizes_[k], SmallestDescribeFont(layoutSize),
                              static_cast<int32_t>(std::clamp<int64_t>(room, 1, line->width)));
    if (entries && line->LineCount() > 1)
        charts::ReformatWholeEntries(*line, "<b>", chartLegendEntries_, "</b>");
    // The chart's legend draws its second line over the chart's top: the viewer draws no line below its box.
    if (k == 0 && chartLegendHeight_ > 0)
        line->height =
            line->LineCount() > 1 ? std::max(chartLegendHeight_, line->contentHeight) : chartLegendHeight_;
}
