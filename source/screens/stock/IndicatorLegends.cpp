// The K-line charts' legend items and oscillator lines, written once for the K-line screens.
#include "screens/stock/IndicatorLegends.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "ui/TextIds.h"

namespace kit {

namespace {

// Ids into the text table, whose formats take their arguments by position, so the argument order
// at each texts::Of call below has to match the text of that id.
constexpr int32_t kTextSame = 3;
constexpr int32_t kTextEma23 = 115;
constexpr int32_t kTextBand = 128;
constexpr int32_t kTextMainForceCost = 134;
constexpr int32_t kTextForeignCost = 135;
constexpr int32_t kTextCreditCost = 136;
constexpr int32_t kTextFinancingCost = 137;
constexpr int32_t kTextFirstColour = 7001;
constexpr int32_t kTextAverage = 7201;
constexpr int32_t kTextEma = 7203;
constexpr int32_t kTextMacd = 125;
constexpr int32_t kTextKd = 126;
constexpr int32_t kTextRsi = 127;
constexpr int32_t kTextDmi = 131;

// The series colour entry's text (texts 7001 + entry).
std::string ColourText(int32_t entry) {
    // Entry 14, the foreign cost's, reads text 7015. The result is handed to the item texts as an
    // argument.
    return texts::Of(kTextFirstColour + entry);
}

// The trend mark (texts 1, 2, 3) of `now` against `before` (none: the same mark).
std::string TrendMark(double now, const double* before, LegendFigures figures) {
    // The same mark is the starting point, so it also covers a missing earlier bar and two equal
    // values. A NaN on either side fails both > and < yet passes !=, which is how unorderedFalls
    // turns that case into the fall mark.
    int32_t mark = kTextSame;
    if (before && now > *before)
        mark = texts::kRiseMark;
    else if (before && (now < *before || (figures.unorderedFalls && now != *before)))
        mark = texts::kFallMark;
    return texts::Of(mark);
}

// A legend's number (text 9), or a dash for a value that is not finite where the screen writes one.
std::string NumberText(double now, LegendFigures figures) {
    // Infinities of either sign count as not finite here, as a NaN does. With dashNotFinite off,
    // the value goes to the number text as it is.
    return figures.dashNotFinite && !std::isfinite(now) ? std::string("- -")
                                                        : texts::Of(texts::kOneDecimal, now);
}

// The same cell of the bar and of the bar before it.
struct CellPair {
    // The bar is held by reference and the previous one by pointer, so a CellPair must not outlive
    // the bars it was built from. The functions below each make one on the stack for a single
    // call.
    const IndicatorBar& bar;
    const IndicatorBar* previous;
    LegendFigures figures;

    template <class Cell>
    std::string MarkOf(Cell cell) const {
        // The same reading is applied to both bars, so a derived value such as a band's halfway
        // middle is compared with its own counterpart, not with a stored cell.
        const double now = cell(bar);
        if (!previous)
            return TrendMark(now, nullptr, figures);
        const double before = cell(*previous);
        return TrendMark(now, &before, figures);
    }
    std::string Mark(float IndicatorBar::*cell) const {
        return MarkOf([cell](const IndicatorBar& b) { return static_cast<double>(b.*cell); });
    }
    // The number followed by its trend mark.
    template <class Cell>
    std::string ValueOf(Cell cell) const {
        // The dash and the mark are decided separately: a value written as "- -" is still followed
        // by a trend mark.
        return NumberText(cell(bar), figures) + MarkOf(cell);
    }
    std::string Value(float IndicatorBar::*cell) const {
        return ValueOf([cell](const IndicatorBar& b) { return static_cast<double>(b.*cell); });
    }
    // Whether an average, EMA or cost of `value` is listed.
    bool Listed(float value) const {
        // A NaN fails the > 0 test and is left out under either setting, as are 0 and negative
        // infinity. The infiniteListed switch therefore decides positive infinity alone. A simple
        // mean is 0 while its period is not yet filled, which is what keeps a young series' long
        // averages out of the legend.
        return value > 0.0f && (figures.infiniteListed || std::isfinite(value));
    }
};

// One average of a legend: the cell shown, the period printed beside it and, if another cell
// decides whether it appears, that cell.
struct AverageItem {
    float IndicatorBar::*cell;
    int32_t period;
    // The cell whose value above 0 lists the item (none: the item's own).
    float IndicatorBar::*listedBy = nullptr;
};

// Each listed average gives its item in the colour entries from `firstColour` on; the others give none.
void AppendAverages(std::vector<std::string>& out, const CellPair& cells, int32_t textId, int32_t firstColour,
                    std::initializer_list<AverageItem> items, const std::string& unit = {}) {
    int32_t colour = firstColour;
    for (const AverageItem& item : items) {
        // The colour moves on before the listing test, so a skipped item still uses up its entry.
        // With sma5 listed and sma10 at 0, sma20 keeps entry 2 and does not slide to 1.
        const int32_t entry = colour++;
        // When listedBy is set, the shown cell is not tested at all, so it may be 0 in a listed
        // item.
        if (!cells.Listed(cells.bar.*(item.listedBy ? item.listedBy : item.cell)))
            continue;
        // The mark goes in ahead of the number, with the unit in front of the mark. The number is
        // passed raw to the item's text, not through NumberText, so dashNotFinite has no effect on
        // these items.
        out.push_back(texts::Of(textId, ColourText(entry), item.period, unit + cells.Mark(item.cell),
                                static_cast<double>(cells.bar.*item.cell)));
    }
}

}  // namespace

std::vector<std::string> PriceOverlayItemList(const IndicatorBar& bar, const IndicatorBar* previous,
                                              PriceOverlays on, LegendFigures figures) {
    const CellPair cells{bar, previous, figures};
    std::vector<std::string> out;
    // The checks run in the order the items appear. The averages take colour entries 0 to 5 and
    // the EMAs 6 to 11, three to a group, so a group that is switched off does not shift the
    // colours of the next.
    if (on.shortAverages)
        AppendAverages(out, cells, kTextAverage, 0,
                       {{&IndicatorBar::sma5, 5}, {&IndicatorBar::sma10, 10}, {&IndicatorBar::sma20, 20}});
    if (on.longAverages)
        AppendAverages(
            out, cells, kTextAverage, 3,
            {{&IndicatorBar::sma60, 60}, {&IndicatorBar::sma120, 120}, {&IndicatorBar::sma240, 240}});
    if (on.shortEmas)
        AppendAverages(out, cells, kTextEma, 6,
                       {{&IndicatorBar::ema5, 5}, {&IndicatorBar::ema10, 10}, {&IndicatorBar::ema20, 20}});
    if (on.longEmas)
        AppendAverages(
            out, cells, kTextEma, 9,
            {{&IndicatorBar::ema60, 60}, {&IndicatorBar::ema120, 120}, {&IndicatorBar::ema240, 240}});
    if (on.ema23) {
        // Unlike the other EMAs, this item stays in the legend without a value, showing a dash,
        // and it carries no trend mark.
        const std::string label =
            cells.Listed(bar.ema23) ? "23EMA " + NumberText(bar.ema23, figures) : std::string("23EMA - ");
        out.push_back(texts::Of(kTextEma23, ColourText(29), label));
    }
    // A band shows all three values whatever their sign; a middle not kept is halfway, for both bars alike.
    auto band = [&](float IndicatorBar::*upper, float IndicatorBar::*middle, float IndicatorBar::*lower,
                    int32_t colour) {
        // For a Bollinger band of 110 and 100 the middle reads 105. The halving is done in single
        // precision and widened afterwards; the Keltner band passes its own middle cell.
        auto mid = [&](const IndicatorBar& b) {
            return static_cast<double>(middle ? b.*middle : (b.*upper + b.*lower) * 0.5f);
        };
        out.push_back(texts::Of(kTextBand, ColourText(colour), cells.Value(upper), cells.ValueOf(mid),
                                cells.Value(lower)));
    };
    // Both Bollinger widths share colour entry 12. With both switched on, the legend holds two
    // items in that colour, the first width's before the second's.
    if (on.bollinger1)
        band(&IndicatorBar::bollUpper1, nullptr, &IndicatorBar::bollLower1, 12);
    if (on.bollinger2)
        band(&IndicatorBar::bollUpper2, nullptr, &IndicatorBar::bollLower2, 12);
    if (on.keltner)
        band(&IndicatorBar::keltnerUpper, &IndicatorBar::keltnerMid, &IndicatorBar::keltnerLower, 13);
    return out;
}

std::string PriceOverlayItems(const IndicatorBar& bar, const IndicatorBar* previous, PriceOverlays on,
                              LegendFigures figures) {
    return Concatenated(PriceOverlayItemList(bar, previous, on, figures));
}

std::string CostItems(const IndicatorBar& bar, const IndicatorBar* previous, CostOverlays on,
                      LegendFigures figures) {
    const CellPair cells{bar, previous, figures};
    std::string out;
    // A switched-on cost line gives its item in every case, with a dash in place of the value and
    // mark when the cost is not listed. This differs from the averages, which drop out.
    auto cost = [&](bool shown, float IndicatorBar::*cell, int32_t textId, int32_t colour) {
        if (shown)
            out += texts::Of(textId, ColourText(colour),
                             cells.Listed(bar.*cell) ? cells.Value(cell) : std::string(" - "));
    };
    cost(on.mainForce, &IndicatorBar::screenFigure1, kTextMainForceCost, 30);
    cost(on.foreign, &IndicatorBar::averageCost1, kTextForeignCost, 14);
    cost(on.credit, &IndicatorBar::averageCost2, kTextCreditCost, 15);
    cost(on.financing, &IndicatorBar::averageCost3, kTextFinancingCost, 16);
    return out;
}

std::string VolumeAverageItems(const IndicatorBar& bar, const IndicatorBar* previous, bool shortOn,
                               bool longOn, LegendFigures figures, const std::string& unit) {
    const CellPair cells{bar, previous, figures};
    std::vector<std::string> out;
    if (shortOn)
        AppendAverages(
            out, cells, kTextAverage, 0,
            {{&IndicatorBar::volSma5, 5}, {&IndicatorBar::volSma10, 10}, {&IndicatorBar::volSma20, 20}},
            unit);
    if (longOn) {
        // By price, a 60-bar volume average appears as soon as sma60 is above 0, even if volSma60
        // itself is 0. Otherwise the null listedBy makes each average decide for itself. The short
        // averages use their own cells in both cases.
        const bool byPrice = figures.longVolumeByPrice;
        AppendAverages(out, cells, kTextAverage, 3,
                       {{&IndicatorBar::volSma60, 60, byPrice ? &IndicatorBar::sma60 : nullptr},
                        {&IndicatorBar::volSma120, 120, byPrice ? &IndicatorBar::sma120 : nullptr},
                        {&IndicatorBar::volSma240, 240, byPrice ? &IndicatorBar::sma240 : nullptr}},
                       unit);
    }
    return Concatenated(out);
}

std::string NetFigureText(int32_t figure) {
    if (figure == 0)
        return {};
    // Widening comes before the negation because the lowest int32, -2147483648, has no positive
    // int32 counterpart. A figure of -1500 gives the net-sell text followed by 1500 and the lots
    // text.
    const int64_t size = figure > 0 ? int64_t{figure} : -int64_t{figure};
    return texts::Of(figure > 0 ? texts::kNetBuy : texts::kNetSell) + std::to_string(size) + " " +
           texts::Of(texts::kLots);
}

std::string LegendValue(double now, const double* before, LegendFigures figures) {
    return NumberText(now, figures) + TrendMark(now, before, figures);
}

std::string OscillatorLegendLine(OscillatorLegend pane, const IndicatorBar& bar, const IndicatorBar* previous,
                                 LegendFigures figures, int32_t rsiShortPeriod, int32_t rsiLongPeriod) {
    // Takes a callable rather than a member, so the DIF, which is no cell of its own, gets its
    // number and mark by the same path as the stored cells. Without a previous bar the mark is the
    // same mark.
    auto value = [&](auto cell) {
        const double now = cell(bar);
        if (!previous)
            return LegendValue(now, nullptr, figures);
        const double before = cell(*previous);
        return LegendValue(now, &before, figures);
    };
    auto of = [&](float IndicatorBar::*member) {
        return value([member](const IndicatorBar& b) { return static_cast<double>(b.*member); });
    };
    switch (pane) {
        case OscillatorLegend::kKd:
            return texts::Of(kTextKd, of(&IndicatorBar::k9), of(&IndicatorBar::d9));
        case OscillatorLegend::kMacd: {
            const bool wide = figures.wideDif;
            // The two sums can round differently: 16777216 plus 1 stays 16777216 in single
            // precision but gives 16777217 in double. The choice can therefore change the trend
            // mark as well as the number, since both bars are summed the same way.
            auto dif = [wide](const IndicatorBar& b) {
                return wide ? static_cast<double>(b.macd) + b.osc : static_cast<double>(b.macd + b.osc);
            };
            return texts::Of(kTextMacd, value(dif), of(&IndicatorBar::macd), of(&IndicatorBar::osc));
        }
        case OscillatorLegend::kRsi:
            // The periods are printed as given and select nothing: the values come from rsi5 and
            // rsi10 whatever is passed. A caller that computes those cells over other periods has
            // to pass the matching numbers.
            return texts::Of(kTextRsi, rsiShortPeriod, of(&IndicatorBar::rsi5), rsiLongPeriod,
                             of(&IndicatorBar::rsi10));
        case OscillatorLegend::kDmi:
            return texts::Of(kTextDmi, of(&IndicatorBar::plusDi14), of(&IndicatorBar::minusDi14),
                             of(&IndicatorBar::adx14));
    }
    // Reached when `pane` holds none of the four enumerators, and gives an empty line.
    return {};
}

}  // namespace kit
