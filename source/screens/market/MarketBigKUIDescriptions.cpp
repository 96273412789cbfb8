// The big K-line pages' description lines: "Description0" over the chart (the bar's prices and the overlays
// switched on) and "Description1" over the pane (the values of the pane on show), each value with its arrow
// against the same value of the bar before. Wording, colours and number forms come from the text table.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "globalfunc/NumberFormat.h"
#include "graphics/ShapeDisplay.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/stock/IntradayPanelKit.h"
#include "screens/stock/IndicatorLegends.h"
#include "ui/MarketPalette.h"

namespace {

constexpr int32_t kDescribeRise = 1;
constexpr int32_t kDescribeFall = 2;
constexpr int32_t kDescribeSame = 3;
constexpr int32_t kDescribeValue = 9;
constexpr int32_t kDescribeUnit = 36;
constexpr int32_t kDescribeNetBuy = 52;
constexpr int32_t kDescribeNetSell = 53;
constexpr int32_t kDescribePriceSame = 110;
constexpr int32_t kDescribePriceRise = 111;
constexpr int32_t kDescribePriceFall = 112;
constexpr int32_t kDescribeEma = 115;
constexpr int32_t kDescribeHead = 121;
constexpr int32_t kDescribeVolume = 122;
constexpr int32_t kDescribeBand = 128;
constexpr int32_t kDescribeTurnover = 138;
constexpr int32_t kDescribeBiasLabel = 296;
constexpr int32_t kDescribeFirstColour = 7001;
constexpr int32_t kDescribeBandColour = 7013;
constexpr int32_t kDescribeKeltnerColour = 7014;
constexpr int32_t kDescribeBiasColour = 7026;
constexpr int32_t kDescribeEmaColour = 7030;
constexpr int32_t kDescribeAverage = 7201;
constexpr int32_t kDescribeInstitutionalPaneFirst = 5;  // panes 5 to 7: institutional figures 1 to 3
// Over a narrow chart a description line is drawn smaller, but never below this many pixels on the screen.
constexpr int32_t kDescribeSmallestFont = 9;
// The SAR, ATR and bias entries come from 63-byte buffers: 62 bytes and the terminating zero.
constexpr size_t kDescribeLimit = 62;

template <class... Args>
std::string DescribeText(int32_t id, const Args&... args) {
    std::string out;
    return GetText(out, id, args...);
}

// V(x): the table's value text; a value that is not a number shows as a dash, never as "nan".
std::string DescribeValue(float value) {
    return std::isfinite(value) ? DescribeText(kDescribeValue, static_cast<double>(value))
                                : std::string("- -");
}

// A(x, x'): above, below, or equal to (or without) the bar before's value.
std::string DescribeArrow(float value, const float* previous) {
    if (previous && value > *previous)
        return DescribeText(kDescribeRise);
    if (previous && value < *previous)
        return DescribeText(kDescribeFall);
    return DescribeText(kDescribeSame);
}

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

// One value of the bar and the same value of the bar before (none without one).
struct DescribeCells {
    const IndicatorBar& bar;
    const IndicatorBar* previous;

    std::string Arrow(const std::function<float(const IndicatorBar&)>& cell) const {
        if (!previous)
            return DescribeArrow(cell(bar), nullptr);
        const float before = cell(*previous);
        return DescribeArrow(cell(bar), &before);
    }
    // V(x) + A(x, x').
    std::string Value(const std::function<float(const IndicatorBar&)>& cell) const {
        return DescribeValue(cell(bar)) + Arrow(cell);
    }
    std::string Value(float IndicatorBar::*cell) const {
        return Value([cell](const IndicatorBar& b) { return b.*cell; });
    }
};

struct DescribeAverage {
    float IndicatorBar::*cell;
    int32_t period;
};

// The average entries of one check box: an average still short of its period (0) is left out. `unit` goes
// before the arrow (the index page's turnover averages).
void DescribeAverages(std::string& out, const DescribeCells& cells, int32_t firstColour,
                      std::initializer_list<DescribeAverage> items, const std::string& unit) {
    int32_t colour = firstColour;
    for (const DescribeAverage& item : items) {
        const int32_t colourId = colour++;
        const float value = cells.bar.*item.cell;
        if (!(value > 0.0f) || !std::isfinite(value))
            continue;
        out += DescribeText(kDescribeAverage, DescribeText(colourId), item.period,
                            unit + cells.Arrow([&](const IndicatorBar& b) { return b.*item.cell; }),
                            static_cast<double>(value));
    }
}

}  // namespace

void BigKLinePage::DescribeBar(const IndicatorBar& bar, const IndicatorBar* previous) {
    DescribeChartBar(bar, previous);
    DescribePaneBar(bar, previous);
}

void BigKLinePage::DescribeChartBar(const IndicatorBar& bar, const IndicatorBar* previous) {
    if (!ControlsBound() || !descriptions_[0])
        return;
    const DescribeCells cells{bar, previous};
    const int32_t priceId = bar.close > bar.open   ? kDescribePriceRise
                            : bar.close < bar.open ? kDescribePriceFall
                                                   : kDescribePriceSame;
    auto price = [priceId](float value) { return DescribeText(priceId, static_cast<double>(value)); };

    std::string overlays;
    if (OverlayOn(kShortCheck))
        DescribeAverages(overlays, cells, kDescribeFirstColour,
                         {{&IndicatorBar::sma5, 5}, {&IndicatorBar::sma10, 10}, {&IndicatorBar::sma20, 20}},
                         {});
    if (OverlayOn(kLongCheck))
        DescribeAverages(
            overlays, cells, kDescribeFirstColour + 3,
            {{&IndicatorBar::sma60, 60}, {&IndicatorBar::sma120, 120}, {&IndicatorBar::sma240, 240}}, {});
    if (OverlayOn(kEmaCheck)) {
        const std::string label = bar.ema23 > 0.0f && std::isfinite(bar.ema23)
                                      ? "23EMA " + DescribeValue(bar.ema23)
                                      : std::string("23EMA - ");
        overlays += DescribeText(kDescribeEma, DescribeText(kDescribeEmaColour), label);
    }
    // A band shows its upper, middle and lower value; a middle not kept is halfway, for both bars alike.
    auto band = [&](float IndicatorBar::*upper, float IndicatorBar::*middle, float IndicatorBar::*lower,
                    int32_t colour) {
        auto mid = [&](const IndicatorBar& b) { return middle ? b.*middle : (b.*upper + b.*lower) * 0.5f; };
        overlays += DescribeText(kDescribeBand, DescribeText(colour), cells.Value(upper), cells.Value(mid),
                                 cells.Value(lower));
    };
    if (OverlayOn(kBoll1Check))
        band(&IndicatorBar::bollUpper1, nullptr, &IndicatorBar::bollLower1, kDescribeBandColour);
    if (OverlayOn(kBoll2Check))
        band(&IndicatorBar::bollUpper2, nullptr, &IndicatorBar::bollLower2, kDescribeBandColour);
    if (OverlayOn(kKeltnerCheck))
        band(&IndicatorBar::keltnerUpper, &IndicatorBar::keltnerMid, &IndicatorBar::keltnerLower,
             kDescribeKeltnerColour);
    // The SAR entry closes its own font tag, so the colour ends with it.
    if (OverlayOn(kSarCheck))
        overlays += DescribeTagged({}, "#ff8080", "SAR " + DescribeFixed(bar.sar));

    VCHTMLViewer* viewer = descriptions_[0];
    viewer->source = {"<b>",
                      "<center></center>" +
                          DescribeText(kDescribeHead, bar.shortDate, price(bar.open), price(bar.high),
                                       price(bar.low), price(bar.close)) +
                          overlays,
                      "</b>"};
    FitDescription(0);
}

void BigKLinePage::DescribePaneBar(const IndicatorBar& bar, const IndicatorBar* previous) {
    if (!ControlsBound() || !descriptions_[1])
        return;
    const DescribeCells cells{bar, previous};
    std::string text;
    switch (paneIndex_) {
        case 0: {
            const std::string unit = IsIndexPage() ? DescribeText(kDescribeUnit) : std::string();
            text = IsIndexPage() ? DescribeText(kDescribeTurnover, bar.amount)
                                 : DescribeText(kDescribeVolume, bar.volume);
            if (OverlayOn(kShortCheck))
                DescribeAverages(text, cells, kDescribeFirstColour,
                                 {{&IndicatorBar::volSma5, 5},
                                  {&IndicatorBar::volSma10, 10},
                                  {&IndicatorBar::volSma20, 20}},
                                 unit);
            if (OverlayOn(kLongCheck))
                DescribeAverages(text, cells, kDescribeFirstColour + 3,
                                 {{&IndicatorBar::volSma60, 60},
                                  {&IndicatorBar::volSma120, 120},
                                  {&IndicatorBar::volSma240, 240}},
                                 unit);
            break;
        }
        case 1:
        case 2:
        case 3:
        case 4: {
            // A value that is not a number shows as a dash.
            constexpr kit::OscillatorLegend kPanes[] = {
                kit::OscillatorLegend::kKd, kit::OscillatorLegend::kMacd, kit::OscillatorLegend::kRsi,
                kit::OscillatorLegend::kDmi};
            text = kit::OscillatorLegendLine(kPanes[paneIndex_ - 1], bar, previous, {.dashNotFinite = true});
            break;
        }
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
            text = DescribeText(v > 0.0 ? kDescribeNetBuy : kDescribeNetSell) +
                   FormatLargeNumber(amount, 2, false, v * 1000.0) + " ";
            break;
        }
        case 8:
            text = DescribeTagged("ATR ", palette::kAtrLine.html, DescribeFixed(bar.atr14));
            break;
        case 9:
            text = DescribeTagged(DescribeText(kDescribeBiasLabel) + " ", DescribeText(kDescribeBiasColour),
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
    // A line still too long at the smallest size wraps at the chart's edge onto a second line.
    charts::ReformatUnwrapped(*line, descriptionFontSizes_[k], SmallestDescribeFont(layoutSize),
                              static_cast<int32_t>(std::clamp<int64_t>(room, 1, line->width)));
    // The chart's legend draws its second line over the chart's top: the viewer draws no line below its box.
    if (k == 0 && chartLegendHeight_ > 0)
        line->height =
            line->LineCount() > 1 ? std::max(chartLegendHeight_, line->contentHeight) : chartLegendHeight_;
}
