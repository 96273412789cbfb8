// The bond panels' sub-chart ranges and legend texts.
#include "screens/bonds/BondSubCharts.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "foundation/Saturate.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "screens/bonds/BondChartPane.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"
#include "ui/charts/BarChartStack.h"
#include "ui/charts/Extent.h"

namespace {

// Turns bars of bond and indicator figures into axis ranges and into marked-up legend strings for
// one bar. A button index becomes a chart kind first, and that kind later picks the legend branch.
// FillBondAverages writes the three average cells that the range pass and the candle legend read,
// so it has to run before them if the averages are to show. In those cells 0 means "no average",
// and both readers skip it. The functions keep no state between calls; a bar's rise and fall marks
// come from the previous bar the caller hands in.
constexpr int32_t kSubTextSameMark = 3;
constexpr int32_t kSubTextFigureUsage = 51;
constexpr int32_t kSubTextPriceSame = 110;
constexpr int32_t kSubTextCandleLine = 121;
constexpr int32_t kSubTextMacd = 125;
constexpr int32_t kSubTextKd = 126;
constexpr int32_t kSubTextRsi = 127;
constexpr int32_t kSubTextDmi = 131;
constexpr int32_t kSubTextBias = 296;
constexpr int32_t kSubTextIndicatorFigure = 297;
constexpr int32_t kSubTextMarginBalance = 601;
constexpr int32_t kSubTextShortBalance = 602;
constexpr int32_t kSubTextFirstColour = 7001;
constexpr int32_t kSubTextBiasColour = 7026;
constexpr int32_t kSubTextAverage = 7201;

// The pieces the legends format themselves fit a 63-byte buffer: 62 bytes of text.
constexpr size_t kSubPieceLimit = 62;
constexpr const char* kSubFontEnd = "</font>";

// Running extremes start here; an empty window leaves them.
constexpr double kSubFar = 999999.0;

// The colours are texts in a row from 7001, so entry 2 reads text 7003. Callers pass the offset,
// not the id.
std::string SubColour(int32_t entry) {
    return texts::Of(kSubTextFirstColour + entry);
}

// A formatted piece cut to the buffer's limit on a character boundary, its closing tag (and what follows
// it) kept, so a long number never leaves a font open.
template <class... Args>
std::string SubPiece(std::string_view format, std::string_view tail, const Args&... args) {
    // With the seven-byte closing tag as tail, 55 bytes are left for the head: a head of 60 bytes
    // is cut to 55 at most, one of 50 stays whole. The subtraction below is unsigned, so a tail
    // must not be longer than the limit.
    std::string head;
    FormatTextArgs(head, format, args...);
    if (head.size() + tail.size() <= kSubPieceLimit)
        return head + std::string(tail);
    return CutUtf8(std::move(head), kSubPieceLimit - tail.size()) + std::string(tail);
}

// Above, below or equal to the same cell of the bar before; none before counts as equal.
std::string SubMark(float now, const float* before) {
    // The pointer is tested before it is read. Equality is exact, with no tolerance, so two values
    // that print alike can still get a rise or fall mark.
    if (!before || now == *before)
        return texts::Of(kSubTextSameMark);
    return texts::Of(now > *before ? texts::kRiseMark : texts::kFallMark);
}

// A value as text 9, no number for one that is not finite.
std::string SubNumber(float value) {
    // The test comes before formatting, so a NaN or infinite cell shows dashes where the number
    // would be.
    return std::isfinite(value) ? texts::Of(texts::kOneDecimal, static_cast<double>(value))
                                : std::string("- -");
}

// The value text of a cell: its number and its mark against the bar before.
template <class Cell>
std::string SubValueText(const BondIndicatorBar& bar, const BondIndicatorBar* previous, Cell cell) {
    // `cell` is called on both bars, so a derived value, such as the sum in the MACD legend, is
    // compared with the same sum of the bar before and not with a stored field.
    const float now = cell(bar);
    if (!previous)
        return SubNumber(now) + SubMark(now, nullptr);
    const float before = cell(*previous);
    return SubNumber(now) + SubMark(now, &before);
}

// The close against the open picks one text id, and the four prices share it: open 100 and close
// 101 puts even the low in the rise text. If either is NaN both comparisons fail and the unchanged
// text is used.
std::string SubCandleLine(const std::string& date, float open, float high, float low, float close) {
    const int32_t id = close > open   ? texts::kPriceRise
                       : open > close ? texts::kPriceFall
                                      : kSubTextPriceSame;
    // Each price is checked by itself, so one missing figure becomes dashes and leaves the other
    // three readable.
    auto price = [&](float value) {
        return std::isfinite(value) ? texts::Of(id, static_cast<double>(value)) : std::string("- -");
    };
    return texts::Of(kSubTextCandleLine, date, price(open), price(high), price(low), price(close));
}

// One average of the quote line or the bond legend, when its cell is above 0.
void SubAppendAverage(std::string& out, int32_t colourEntry, int32_t period, float now, const float* before) {
    // Written as a negated "greater than" so that NaN is turned away along with 0 and negatives;
    // infinity needs the second test.
    if (!(now > 0.0f) || !std::isfinite(now))
        return;
    out += texts::Of(kSubTextAverage, SubColour(colourEntry), period, SubMark(now, before),
                     static_cast<double>(now));
}

// "Net buy n lots" or "net sell n lots"; nothing at 0.
std::string SubCountPiece(int64_t value) {
    // The direction is told by the word and the colour, so the number is printed without its sign:
    // -250 reads as net sell 250. The 64-bit parameter lets even the lowest 32-bit figure be
    // negated.
    if (value == 0)
        return {};
    const bool up = value > 0;
    return texts::Of(up ? texts::kNetBuy : texts::kNetSell) + " <font color=\"" +
           (up ? palette::kRise.html : palette::kFall.html) + "\">" + std::to_string(up ? value : -value) +
           "</font> " + texts::Of(texts::kLots);
}

// The label and the figure in its colour; `atZero` after the label at 0; nothing without a label.
std::string SubSignedPiece(const std::string& label, int64_t value, const char* atZero) {
    // An empty label switches the piece off altogether, which is how a panel without a net caption
    // gets no legend. The label stays outside SubPiece, so its length does not use up the limit
    // for the figure.
    if (label.empty())
        return {};
    if (value == 0)
        return label + atZero;
    const bool up = value > 0;
    return label + SubPiece(" <font color=\"%s\">%d", kSubFontEnd,
                            up ? palette::kRise.html : palette::kFall.html, up ? value : -value);
}

// Running extremes of one cell, only finite values counted.
using SubExtremes = charts::Extent<double>;

// One magnitude serves both ends, which keeps zero in the middle of the chart. The fraction is
// dropped in the conversion to a whole number.
BondFigureRange SubSymmetric(const SubExtremes& e) {
    const int32_t a = FiniteTruncToInt32(e.Larger());
    return {a, -a};
}

// An odd positive peak goes up by one, so that half of it is a whole number too: 7 gives 8, and 8
// stays. The sum is done in 64 bits because 2147483647 would overflow on the step; the cap then
// brings it back to 2147483646, the largest even value that fits.
BondFigureRange SubPeak(const SubExtremes& e) {
    int64_t m = FiniteTruncToInt32(e.max);
    if (m > 0 && m % 2 != 0)
        m += 1;
    return {static_cast<int32_t>(std::min<int64_t>(m, 2147483646)), 0};
}

}  // namespace

// The position in the table is the button index, so the order is part of the contract: 0 is the
// bond candles, 14 the corporate net figure, and 15 or -1 gives kNone. Inserting an entry shifts
// the meaning of the buttons after it.
BondSubChart AnalysisSubChart(int32_t indicator) {
    using S = BondSubChart;
    static constexpr S kSet[] = {S::kBondCandles, S::kVolume,     S::kCorporate1,  S::kIndicatorFigure,
                                 S::kCorporate2,  S::kCorporate3, S::kCorporate4,  S::kKd,
                                 S::kMacd,        S::kRsi,        S::kDmi,         S::kBias,
                                 S::kBreakout,    S::kBondVolume, S::kCorporateNet};
    return indicator >= 0 && indicator < static_cast<int32_t>(std::size(kSet)) ? kSet[indicator] : S::kNone;
}

// This panel has its own numbering, so an index must not be passed from one panel to the other: 1
// is kCorporate1 here but kVolume in AnalysisSubChart.
BondSubChart InductionSubChart(int32_t indicator) {
    using S = BondSubChart;
    static constexpr S kSet[] = {S::kVolume,     S::kCorporate1, S::kIndicatorFigure,
                                 S::kCorporate2, S::kCorporate3, S::kCorporate4,
                                 S::kCorporate6, S::kCorporate7, S::kKd,
                                 S::kMacd,       S::kRsi,        S::kDmi,
                                 S::kBias,       S::kBreakout};
    return indicator >= 0 && indicator < static_cast<int32_t>(std::size(kSet)) ? kSet[indicator] : S::kNone;
}

// One pass gathers raw extremes, and the axis rules are applied after it. Fields whose data never
// turns up keep their defaults or follow from the starting extremes, so `bondRanged` has to be
// checked before the bond span is used.
BondSubChartRanges ComputeBondSubChartRanges(const std::vector<const BondIndicatorBar*>& window) {
    BondSubChartRanges r;
    int64_t volumeTop = 0, bondVolumeTop = 0;
    double bondHi = 0.0, bondLo = kSubFar;
    // Kept apart from bondHi and bondLo, which the averages may also widen: the marked bars must
    // be those of a real high and low, not of an average.
    double highestHigh = 0.0, lowestLow = kSubFar;
    SubExtremes c1, c2, c3, c4, figure, net, peak6, peak7, macd, rsi, dmi;
    SubExtremes bias;
    // Starts inverted, the maximum below the minimum, so that the first ordinary deviation
    // replaces both.
    bias.max = -100.0;
    bias.min = 100.0;
    for (size_t i = 0; i < window.size(); ++i) {
        // `i` goes on counting over null slots, so the bar numbers stored below are positions in
        // `window` and not counts of the bars used.
        const BondIndicatorBar* bar = window[i];
        if (!bar)
            continue;
        volumeTop = std::max<int64_t>(volumeTop, bar->volume);
        bondVolumeTop = std::max<int64_t>(bondVolumeTop, bar->bondVolume);
        if (bar->bondHigh > 0.0f && std::isfinite(bar->bondHigh)) {
            bondHi = std::max<double>(bondHi, bar->bondHigh);
            // The strict comparison keeps the earliest bar on a tie: highs of 105, 110 and 110
            // mark bar 1. The low below works the same way.
            if (bar->bondHigh > highestHigh) {
                highestHigh = bar->bondHigh;
                r.bondHighestBar = static_cast<int32_t>(i);
            }
        }
        if (bar->bondLow > 0.0f && std::isfinite(bar->bondLow)) {
            bondLo = std::min<double>(bondLo, bar->bondLow);
            if (bar->bondLow < lowestLow) {
                lowestLow = bar->bondLow;
                r.bondLowestBar = static_cast<int32_t>(i);
            }
        }
        // The averages are drawn over the candles and so have to fit the same axis. Those still at
        // 0 are left out, as they would pull the bottom down to zero.
        for (float average : {bar->bondAverage5, bar->bondAverage10, bar->bondAverage20}) {
            if (average > 0.0f && std::isfinite(average)) {
                bondHi = std::max<double>(bondHi, average);
                bondLo = std::min<double>(bondLo, average);
            }
        }
        c1.Take(bar->screenCount1);
        c2.Take(bar->screenCount2);
        c3.Take(bar->screenCount3);
        c4.Take(bar->screenCount4);
        figure.Take(bar->indicatorFigure);
        net.Take(bar->corporateNet);
        peak6.Take(bar->screenCount6);
        peak7.Take(bar->screenCount7);
        macd.Take(bar->macd);
        // The second line of this chart is the sum of the two cells, the value the legend also
        // prints first. The addition is done in double, so it cannot overflow the float range.
        macd.Take(static_cast<double>(bar->macd) + bar->osc);
        rsi.Take(bar->rsi5);
        rsi.Take(bar->rsi10);
        // A value of 0 or below is passed over, so it does not set the lower end of the range.
        for (float di : {bar->plusDi14, bar->minusDi14, bar->adx14})
            if (di > 0.0f)
                dmi.Take(di);
        bias.Take(bar->bias5);
    }
    // The ceiling lies just under the 32-bit maximum, since the top is stored in an int32_t.
    r.volumeMax = charts::VolumeAxisTopWithin(volumeTop, 2147483000);
    r.bondVolumeMax = charts::VolumeAxisTopWithin(bondVolumeTop, 2147483000);
    // Centred on the middle of the bond's own high and low, so both lie inside the span.
    if (bondHi > 0.0 && bondLo < kSubFar) {
        const charts::AxisSpan span =
            charts::NiceSpanAround(static_cast<float>(bondHi), static_cast<float>(bondLo));
        r.bondMax = span.top;
        r.bondMin = span.bottom;
        // Checked after narrowing and rounding: a span that is not finite or has no height is not
        // offered for scaling, as a painter dividing by it would get no usable position.
        r.bondRanged = std::isfinite(r.bondMax) && std::isfinite(r.bondMin) && r.bondMax > r.bondMin;
    }
    r.corporate1 = SubSymmetric(c1);
    r.corporate2 = SubSymmetric(c2);
    r.corporate3 = SubSymmetric(c3);
    r.corporate4 = SubSymmetric(c4);
    r.indicatorFigure = SubSymmetric(figure);
    r.corporateNet = SubSymmetric(net);
    r.corporatePeak6 = SubPeak(peak6);
    r.corporatePeak7 = SubPeak(peak7);
    r.macdMax = static_cast<float>(macd.Larger());
    r.rsiMax = static_cast<float>(rsi.max);
    r.rsiMin = static_cast<float>(rsi.min);
    r.dmiMax = static_cast<float>(dmi.max);
    r.dmiMin = static_cast<float>(dmi.min);
    // A whole step past the largest deviation either way; a huge one is held where a label can show it.
    r.biasMax = static_cast<float>(std::min(std::trunc(bias.Larger()) + 1.0, kSubFar));
    return r;
}

void FillBondAverages(std::vector<BondIndicatorBar>& bars) {
    constexpr int32_t kPeriods[] = {5, 10, 20};
    // Matched to kPeriods by position; a new period needs its cell at the same index.
    float BondIndicatorBar::*cells[] = {&BondIndicatorBar::bondAverage5, &BondIndicatorBar::bondAverage10,
                                        &BondIndicatorBar::bondAverage20};
    for (size_t p = 0; p < std::size(kPeriods); ++p) {
        const size_t n = static_cast<size_t>(kPeriods[p]);
        size_t run = 0;  // bars in a row up to i holding a bond close
        for (size_t i = 0; i < bars.size(); ++i) {
            const float close = bars[i].bondClose;
            // A single missing close sets the count back to 0, so an average never bridges a gap.
            // With the period of 5, closes in bars 0 to 4 give the first average at bar 4; a gap
            // at bar 5 puts the next one at bar 10.
            run = close > 0.0f && std::isfinite(close) ? run + 1 : 0;
            float average = 0.0f;
            if (run >= n) {
                float sum = 0.0f;
                // The start index cannot wrap below zero, because a run of n bars ending at i
                // means that i + 1 is at least n. Summing afresh for each bar keeps rounding
                // errors from building up along the series.
                for (size_t k = i + 1 - n; k <= i; ++k)
                    sum += bars[k].bondClose;
                average = sum / static_cast<float>(n);
            }
            // Written for every bar, with 0 where the run is too short, so filling the same vector
            // again leaves no stale average.
            bars[i].*cells[p] = average;
        }
    }
}

std::string BondQuoteLine(const BondIndicatorBar& bar, const BondIndicatorBar* previous) {
    std::string line = SubCandleLine(bar.shortDate, bar.open, bar.high, bar.low, bar.close);
    // Over a previous close of 0 the change has no percentage: no change piece.
    if (previous && previous->close != 0.0f) {
        // A close of 51 after one of 50 gives a difference of 1 and 2 percent, printed as
        // +1.00(+2.00%). The rise format writes its plus signs itself, while a fall gets its minus
        // from the number.
        const float diff = bar.close - previous->close;
        const float percent = diff / previous->close * 100.0f;
        if (std::isfinite(diff) && std::isfinite(percent)) {
            const double d = diff, p = percent;
            if (diff > 0.0f)
                line += SubPiece("<font color=\"%s\">+%.02f(+%.02f%%)%s", "</font> ", palette::kRise.html, d,
                                 p, texts::Of(texts::kRiseMark));
            else if (diff < 0.0f)
                line += SubPiece("<font color=\"%s\">%.02f(%.02f%%)%s", "</font> ", palette::kFall.html, d, p,
                                 texts::Of(texts::kFallMark));
            else
                line += SubPiece("<font color=\"%s\">%.02f(%.02f%%)%s", "</font> ", palette::kFlat.html, d, p,
                                 "");
        }
    }
    // Copied into locals so that their addresses can be passed; with no bar before, the null
    // pointer asks for the "equal" mark instead of comparing with 0.
    const float ma20 = previous ? previous->sma20 : 0.0f, ma240 = previous ? previous->sma240 : 0.0f;
    SubAppendAverage(line, 2, 20, bar.sma20, previous ? &ma20 : nullptr);
    SubAppendAverage(line, 5, 240, bar.sma240, previous ? &ma240 : nullptr);
    return line;
}

std::string BondLegendText(BondSubChart chart, const BondIndicatorBar& bar, const BondIndicatorBar* previous,
                           const std::string& netCaption) {
    using S = BondSubChart;
    using B = BondIndicatorBar;
    // Binds both bars, so each indicator branch names just the cell it wants and gets number and
    // mark together.
    auto value = [&](auto cell) { return SubValueText(bar, previous, cell); };
    switch (chart) {
        case S::kBondCandles: {
            // A bar without a usable bond close has no candle to describe, so its averages are
            // dropped as well.
            if (!(bar.bondClose > 0.0f) || !std::isfinite(bar.bondClose))
                return {};
            std::string line =
                SubCandleLine(bar.shortDate, bar.bondOpen, bar.bondHigh, bar.bondLow, bar.bondClose);
            const std::pair<float B::*, int32_t> averages[] = {
                {&B::bondAverage5, 5}, {&B::bondAverage10, 10}, {&B::bondAverage20, 20}};
            for (size_t k = 0; k < std::size(averages); ++k) {
                // An average of 0 in the bar before means it was not yet formed, so the first one
                // that is formed counts as a rise.
                const float before = previous ? (*previous).*averages[k].first : 0.0f;
                SubAppendAverage(line, static_cast<int32_t>(k), averages[k].second, bar.*averages[k].first,
                                 previous ? &before : nullptr);
            }
            return line;
        }
        case S::kVolume:
            return texts::Of(texts::kVolume, bar.volume);
        case S::kBondVolume:
            return texts::Of(texts::kVolume, bar.bondVolume);
        case S::kCorporate1:
            return SubCountPiece(bar.screenCount1);
        case S::kCorporate2:
            return SubCountPiece(bar.screenCount2);
        case S::kCorporate3:
            return SubCountPiece(bar.screenCount3);
        case S::kCorporate4:
            // Figure 5 is an addition to figure 4 and is not shown alone: at 0 here the legend is
            // empty, whatever screenCount5 holds.
            if (bar.screenCount4 == 0)
                return {};
            return SubCountPiece(bar.screenCount4) + texts::Of(kSubTextFigureUsage, bar.screenCount5);
        case S::kIndicatorFigure:
            return SubSignedPiece(texts::Of(kSubTextIndicatorFigure), bar.indicatorFigure, "");
        case S::kCorporateNet:
            return SubSignedPiece(netCaption, bar.corporateNet, " 0");
        case S::kCorporate6:
            return texts::Of(kSubTextMarginBalance) + texts::Of(texts::kInteger, bar.screenCount6) +
                   texts::Of(texts::kLots);
        case S::kCorporate7:
            return texts::Of(kSubTextShortBalance) + texts::Of(texts::kInteger, bar.screenCount7) +
                   texts::Of(texts::kLots);
        case S::kKd:
            return texts::Of(kSubTextKd, value([](const B& b) { return b.k9; }),
                             value([](const B& b) { return b.d9; }));
        case S::kMacd:
            return texts::Of(kSubTextMacd, value([](const B& b) { return b.macd + b.osc; }),
                             value([](const B& b) { return b.macd; }),
                             value([](const B& b) { return b.osc; }));
        case S::kRsi:
            return texts::Of(kSubTextRsi, GetMaShortPeriod(), value([](const B& b) { return b.rsi5; }),
                             GetMaLongPeriod(), value([](const B& b) { return b.rsi10; }));
        case S::kDmi:
            return texts::Of(kSubTextDmi, value([](const B& b) { return b.plusDi14; }),
                             value([](const B& b) { return b.minusDi14; }),
                             value([](const B& b) { return b.adx14; }));
        case S::kBias:
            if (!std::isfinite(bar.bias5))
                return {};
            return SubPiece("%s <font color=\"%s\">%.02f%%", kSubFontEnd, texts::Of(kSubTextBias),
                            texts::Of(kSubTextBiasColour), static_cast<double>(bar.bias5));
        case S::kBreakout:
        case S::kNone:
            return {};
    }
    // Reached by a value outside the enumerators, which a cast can produce. The switch has no
    // default, so a compiler can warn when a new chart is not handled.
    return {};
}
