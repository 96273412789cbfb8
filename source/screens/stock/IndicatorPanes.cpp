// The indicator panes' table and the feeding of one pane from it.
#include "screens/stock/IndicatorPanes.h"

#include <cmath>
#include <string>
#include <utility>

#include "foundation/StringPreset.h"
#include "ui/MarketPalette.h"

namespace charts {

namespace {

using S = IndicatorStroke;

// The value is a plain function pointer, so a lambda given here or in the table below cannot
// capture anything; whatever it needs must come from the bar.
constexpr IndicatorLine Trace(int32_t colour, double (*value)(const IndicatorBar&)) {
    return {S::kTrace, colour, value};
}

// A net count of the institutional figures as a histogram from zero.
template <int32_t IndicatorBar::*Member>
double FigureCount(const IndicatorBar& bar) {
    // A double holds every int32 exactly, so large counts reach the pane unrounded.
    return static_cast<double>(bar.*Member);
}

// A float cell of the bar.
template <float IndicatorBar::*Member>
double Cell(const IndicatorBar& bar) {
    return static_cast<double>(bar.*Member);
}

// Fills the first line slot and leaves the other two without a value function, which
// FeedIndicatorPane skips. The colour 0 is a filler, as signed bars do not look up a series
// colour.
IndicatorPaneEntry Figures(double (*count)(const IndicatorBar&), bool whole) {
    IndicatorPaneEntry entry{.scale = PaneScale::kSigned, .labels = PaneLabels::kWhole, .wholeFigures = whole};
    entry.lines[0] = {S::kSignedBars, 0, count};
    return entry;
}

// Leaves all line slots empty: FeedIndicatorPane draws this entry from the closes and the breakout
// cells instead.
IndicatorPaneEntry Breakout(bool flatReversalShows) {
    return {.scale = PaneScale::kHalves,
            .labels = PaneLabels::kTableWhole,
            .breakoutSteps = true,
            .flatReversalShows = flatReversalShows};
}

// The histogram is added first, then the signal and the DIF. The DIF is a parameter because the
// two MACD entries differ only in the precision of that sum.
IndicatorPaneEntry Macd(double (*dif)(const IndicatorBar&)) {
    return {.scale = PaneScale::kSigned,
            .lines = {{{S::kSignedBars, 0, &Cell<&IndicatorBar::osc>},
                       Trace(kSeriesSignal, &Cell<&IndicatorBar::macd>),
                       Trace(kSeriesDif, dif)}}};
}

// Indexed by the Indicator value, so the size must cover the enumeration: a new indicator needs
// the array enlarged and an entry set here. One left unset would keep the default scale and have
// no lines.
const std::array<IndicatorPaneEntry, 16> kIndicatorPanes = [] {
    std::array<IndicatorPaneEntry, 16> table{};
    auto at = [&table](Indicator indicator) -> IndicatorPaneEntry& {
        return table[static_cast<size_t>(indicator)];
    };
    at(Indicator::kKd) = {
        .lines = {{Trace(kSeriesK, &Cell<&IndicatorBar::k9>), Trace(kSeriesD, &Cell<&IndicatorBar::d9>)}}};
    at(Indicator::kMacd) =
        Macd([](const IndicatorBar& bar) { return static_cast<double>(bar.macd + bar.osc); });
    at(Indicator::kMacdWideDif) =
        Macd([](const IndicatorBar& bar) { return static_cast<double>(bar.macd) + bar.osc; });
    at(Indicator::kRsi) = {.lines = {{Trace(kSeriesRsi5, &Cell<&IndicatorBar::rsi5>),
                                      Trace(kSeriesRsi10, &Cell<&IndicatorBar::rsi10>)}}};
    at(Indicator::kDmi) = {.skipsBeforeDmi = true,
                           .lines = {{Trace(kSeriesPlusDi, &Cell<&IndicatorBar::plusDi14>),
                                      Trace(kSeriesMinusDi, &Cell<&IndicatorBar::minusDi14>),
                                      Trace(kSeriesAdx, &Cell<&IndicatorBar::adx14>)}}};
    at(Indicator::kFigure1) = Figures(&FigureCount<&IndicatorBar::screenCount1>, true);
    at(Indicator::kFigure2) = Figures(&FigureCount<&IndicatorBar::screenCount2>, true);
    at(Indicator::kFigure3) = Figures(&FigureCount<&IndicatorBar::screenCount3>, true);
    at(Indicator::kFigure4) = Figures(&FigureCount<&IndicatorBar::screenCount4>, false);
    // Must follow the assignment above, which replaces the whole entry including its line slots.
    at(Indicator::kFigure4).lines[1] = Trace(kSeriesFigure5, &FigureCount<&IndicatorBar::screenCount5>);
    at(Indicator::kFigure6) = Figures(&FigureCount<&IndicatorBar::screenCount6>, false);
    at(Indicator::kAtr) = {.scale = PaneScale::kHalves,
                           .labels = PaneLabels::kTableDecimal,
                           .lines = {{{S::kStrip, kAtrColour, &Cell<&IndicatorBar::atr14>}}}};
    at(Indicator::kBias20) = {.scale = PaneScale::kHalves,
                              .labels = PaneLabels::kTableWhole,
                              .lines = {{{S::kStrip, kSeriesBias, &Cell<&IndicatorBar::bias20>}}}};
    at(Indicator::kBias5) = {.scale = PaneScale::kHalves,
                             .labels = PaneLabels::kTableWhole,
                             .lines = {{{S::kStrip, kSeriesBias, [](const IndicatorBar& bar) {
                                             // While fewer than 5 bars end at this one the mean is
                                             // 0 and there is nothing to measure a bias against.
                                             // NaN marks that as no value, where a 0 would read as
                                             // a close level with its mean.
                                             return bar.sma5 != 0.0f ? static_cast<double>(bar.bias5)
                                                                     : std::nan("");
                                         }}}}};
    at(Indicator::kBreakout) = Breakout(true);
    at(Indicator::kBreakoutBare) = Breakout(false);
    // The flow is a float cell, hence Cell and not FigureCount, but it is drawn as the same
    // histogram from zero.
    at(Indicator::kNetFlow) = Figures(&Cell<&IndicatorBar::screenFigure2>, false);
    return table;
}();

}  // namespace

void ReadSeriesColours(std::span<ColorValue> colours) {
    std::string text;
    // Entry k comes from text 7001 + k, so a span of 32 reads texts 7001 to 7032.
    for (size_t k = 0; k < colours.size(); ++k)
        colours[k] = ParseColorText(GetText(text, kFirstSeriesColourText + static_cast<int32_t>(k)));
}

const IndicatorPaneEntry& IndicatorPaneOf(Indicator indicator) {
    // The index is not range-checked, so `indicator` must be one of the enumerators. The reference
    // points into the table and stays valid for the rest of the run.
    return kIndicatorPanes[static_cast<size_t>(indicator)];
}

void FeedIndicatorPane(IndicatorPane& pane, Indicator indicator, const std::vector<IndicatorBar>& bars,
                       std::span<const ColorValue> colours) {
    // Turns a table entry into calls on the pane: scale and labels first, then the skip rule, the
    // breakout steps and the lines. The callbacks given to the pane hold `bars` by reference and
    // index it unchecked, so the vector must outlive their use and the pane must ask only for
    // indexes within it.
    const IndicatorPaneEntry& entry = IndicatorPaneOf(indicator);
    pane.SetScale(entry.scale, entry.labels);
    pane.SetWholeFigures(entry.wholeFigures);
    if (entry.skipsBeforeDmi)
        pane.SetSkipped([&bars](int64_t index) {
            const IndicatorBar& bar = bars[static_cast<size_t>(index)];
            // A bar is skipped when none of the three is above 0. With minusDi14 at 12 and the
            // other two at 0 it stays in view. The negated form also counts a NaN as not started.
            return !(bar.plusDi14 > 0.0f) && !(bar.minusDi14 > 0.0f) && !(bar.adx14 > 0.0f);
        });
    if (entry.breakoutSteps) {
        pane.SetNeedsRange(true);
        AddBreakoutSteps(
            pane,
            [&bars](int64_t index) { return static_cast<double>(bars[static_cast<size_t>(index)].close); },
            [&bars](int64_t index) { return bars[static_cast<size_t>(index)].breakout; },
            entry.flatReversalShows);
    }
    for (const IndicatorLine& line : entry.lines) {
        // Unused slots have no value function. For a breakout entry that is all three, so the
        // steps above are all it draws.
        if (!line.value)
            continue;
        PaneStyle style = PaneStyle::kSignedBars;
        ColorValue colour{};
        // Signed bars keep the default colour, so the entry number stored with them is never used
        // as an index.
        if (line.stroke != S::kSignedBars) {
            style = line.stroke == S::kTrace ? pane.Look().trace : PaneStyle::kLine;
            // kAtrColour is -1 and has to be caught before the cast to size_t, which would turn it
            // into a huge index. Other entries need `colours` to reach their number, up to 31 for
            // the bias.
            colour = line.colour == kAtrColour ? palette::kAtrLine.Value()
                                               : colours[static_cast<size_t>(line.colour)];
        }
        pane.AddLine({style, colour, [&bars, value = line.value](int64_t index) {
                          return value(bars[static_cast<size_t>(index)]);
                      }});
    }
}

void AddVolumeAverages(IndicatorPane& pane, const std::vector<IndicatorBar>& bars,
                       std::span<const ColorValue> colours, bool shortOn, bool longOn) {
    // The order matters twice: position k selects the colour entry kSeriesMa5 + k, and the first
    // three positions belong to the short switch, the rest to the long one.
    static constexpr float IndicatorBar::*kAverages[6] = {&IndicatorBar::volSma5,   &IndicatorBar::volSma10,
                                                          &IndicatorBar::volSma20,  &IndicatorBar::volSma60,
                                                          &IndicatorBar::volSma120, &IndicatorBar::volSma240};
    for (size_t k = 0; k < 6; ++k) {
        if (!(k < 3 ? shortOn : longOn))
            continue;
        // The member pointer is copied into the callback, while the bars are held by reference and
        // must outlive the pane's use of it.
        pane.AddLine(
            {pane.Look().trace, colours[kSeriesMa5 + k], [&bars, cell = kAverages[k]](int64_t index) {
                 const float v = bars[static_cast<size_t>(index)].*cell;
                 // A mean is 0 until its period fills, so the 60-bar line has no points over the
                 // first 59 bars. Passing that 0 on would add points at zero there.
                 return v > 0.0f ? static_cast<double>(v) : std::nan("");
             }});
    }
}

}  // namespace charts
