// The indicator table fed into a pane, drawn off-screen and read back: each indicator's lines read their own
// cells in their own colour entries, the DMI leaves out the bars before it exists, the two breakout entries
// differ only in a reversal between level closes, and the volume averages follow their switches.
#include "screens/stock/IndicatorPanes.h"

#include "controls/VCPanel.h"
#include "ui/MarketPalette.h"
#include "ui/charts/PaneCanvas.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace indicatorpanestest {

using charts::Indicator;
using charts::IndicatorPane;
using charts::PaneLook;
using panecanvas::Rgb;

// Entry k of the series colours: red 8k, green 255 - 8k, blue 128, so no two entries look alike.
Rgb EntryRgb(int32_t k) {
    return {8 * k, 255 - 8 * k, 128};
}

// The panel at (20, 40), 240 x 100; slots 20 wide, bar k centred on x = 30 + 20k. Values 10 at the top to 0
// at the bottom: value v on row 40 + (10 - v) * 10.
class IndicatorPanesTest : public panecanvas::PaneCanvasTest {
protected:
    void SetUp() override {
        PaneCanvasTest::SetUp();
        panel_.left = 20;
        panel_.top = 40;
        panel_.width = 240;
        panel_.height = 100;
        for (int32_t k = 0; k < charts::kSeriesColourCount; ++k) {
            const Rgb c = EntryRgb(k);
            colours_[static_cast<size_t>(k)] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
        }
    }
    static charts::PaneFrame Frame(int32_t bars) {
        charts::PaneFrame frame;
        frame.left = 20.0f;
        frame.top = 40.0f;
        frame.width = 240.0f;
        frame.height = 100.0f;
        frame.visibleCount = bars;
        frame.barWidth = 20.0f;
        frame.dateWidth = 40.0f;
        frame.chartWidth = 240.0f;
        frame.valueTop = 10.0;
        frame.valueBottom = 0.0;
        return frame;
    }
    void Paint(const IndicatorPane& pane) {
        pane.Paint(&panel_);
        ReadBack();
    }
    static int Row(double value) { return static_cast<int>(40 + (10 - value) * 10); }

    VCPanel panel_;
    std::array<ColorValue, charts::kSeriesColourCount> colours_{};
};

// A line expected at the value's row in the colour entry's colour (kAtrColour: the palette's ATR line).
struct Expected {
    int32_t colour;
    double value;
};

struct IndicatorCase {
    const char* name;
    Indicator indicator;
    std::function<void(IndicatorBar&)> fill;
    std::vector<Expected> lines;
};

void PrintTo(const IndicatorCase& c, std::ostream* os) {
    *os << c.name;
}

class IndicatorPanesLineTest : public IndicatorPanesTest,
                               public ::testing::WithParamInterface<IndicatorCase> {};

// Every bar holds the same cells, so each line lies flat on its value's row; a line reading another cell
// would lie on another row, one in another entry in another colour.
TEST_P(IndicatorPanesLineTest, EachLineReadsItsCellInItsColourEntry) {
    const IndicatorCase& c = GetParam();
    std::vector<IndicatorBar> bars(3);
    for (IndicatorBar& bar : bars)
        c.fill(bar);
    for (const PaneLook& look : {PaneLook::kPanel, PaneLook::kPage}) {
        display_->Clear(0xff000000u);
        IndicatorPane pane(look, Frame(3), static_cast<int64_t>(bars.size()));
        charts::FeedIndicatorPane(pane, c.indicator, bars, colours_);
        Paint(pane);
        for (const Expected& line : c.lines) {
            const palette::Colour& atr = palette::kAtrLine;
            const Rgb colour =
                line.colour == charts::kAtrColour ? Rgb{atr.r, atr.g, atr.b} : EntryRgb(line.colour);
            EXPECT_TRUE(Touches(50, Row(line.value), colour))
                << (look == PaneLook::kPanel ? "panel" : "page") << " entry " << line.colour;
        }
    }
}

const IndicatorCase kIndicatorCases[] = {
    {"Kd",
     Indicator::kKd,
     [](IndicatorBar& b) { b.k9 = 3, b.d9 = 6; },
     {{charts::kSeriesK, 3}, {charts::kSeriesD, 6}}},
    // The signal is the MACD cell; DIF adds the oscillator to it.
    {"Macd",
     Indicator::kMacd,
     [](IndicatorBar& b) { b.macd = 3, b.osc = 3; },
     {{charts::kSeriesSignal, 3}, {charts::kSeriesDif, 6}}},
    {"MacdWideDif",
     Indicator::kMacdWideDif,
     [](IndicatorBar& b) { b.macd = 3, b.osc = 3; },
     {{charts::kSeriesSignal, 3}, {charts::kSeriesDif, 6}}},
    {"Rsi",
     Indicator::kRsi,
     [](IndicatorBar& b) { b.rsi5 = 3, b.rsi10 = 6; },
     {{charts::kSeriesRsi5, 3}, {charts::kSeriesRsi10, 6}}},
    {"Dmi",
     Indicator::kDmi,
     [](IndicatorBar& b) { b.plusDi14 = 3, b.minusDi14 = 6, b.adx14 = 8; },
     {{charts::kSeriesPlusDi, 3}, {charts::kSeriesMinusDi, 6}, {charts::kSeriesAdx, 8}}},
    {"FigureFourWithFive",
     Indicator::kFigure4,
     [](IndicatorBar& b) { b.screenCount5 = 6; },
     {{charts::kSeriesFigure5, 6}}},
    {"Atr", Indicator::kAtr, [](IndicatorBar& b) { b.atr14 = 6; }, {{charts::kAtrColour, 6}}},
    {"Bias20",
     Indicator::kBias20,
     [](IndicatorBar& b) { b.bias20 = 6, b.bias5 = 3; },
     {{charts::kSeriesBias, 6}}},
    {"Bias5",
     Indicator::kBias5,
     [](IndicatorBar& b) { b.bias20 = 6, b.bias5 = 3, b.sma5 = 1; },
     {{charts::kSeriesBias, 3}}},
};

INSTANTIATE_TEST_SUITE_P(Table, IndicatorPanesLineTest, ::testing::ValuesIn(kIndicatorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Bar 2 has no DMI yet (all three 0): it is left out, so the lines join bars 1 and 3 on their rows instead
// of dropping to the bottom there.
TEST_F(IndicatorPanesTest, TheDmiLeavesOutBarsBeforeItExists) {
    std::vector<IndicatorBar> bars(5);
    for (IndicatorBar& bar : bars)
        bar.plusDi14 = 6, bar.minusDi14 = 3, bar.adx14 = 8;
    bars[2] = IndicatorBar{};
    IndicatorPane pane(PaneLook::kPanel, Frame(5), static_cast<int64_t>(bars.size()));
    charts::FeedIndicatorPane(pane, Indicator::kDmi, bars, colours_);
    Paint(pane);
    EXPECT_TRUE(Touches(70, Row(6), EntryRgb(charts::kSeriesPlusDi)));
    EXPECT_TRUE(Touches(70, Row(3), EntryRgb(charts::kSeriesMinusDi)));
    for (int y = Row(2); y < 140; ++y)
        EXPECT_FALSE(Near(At(70, y), EntryRgb(charts::kSeriesPlusDi))) << y;
}

// Closes 5, 5, 8 with the state turning from -1 to 1 at bar 2: bar 2's step rises from 5 to 8, and the
// reversed step (bar 1's, between the level closes 5 and 5) shows a pixel high under it in the fall colour
// unless the entry is the bare one.
TEST_F(IndicatorPanesTest, OnlyTheBareBreakoutHidesAReversalBetweenLevelCloses) {
    const palette::Colour& fall = palette::kFall;
    const Rgb fallRgb{fall.r, fall.g, fall.b};
    for (const auto& [indicator, shows] :
         {std::pair{Indicator::kBreakout, true}, {Indicator::kBreakoutBare, false}}) {
        display_->Clear(0xff000000u);
        std::vector<IndicatorBar> bars(3);
        const float closes[3] = {5, 5, 8};
        const int32_t states[3] = {-1, -1, 1};
        for (size_t k = 0; k < 3; ++k)
            bars[k].close = closes[k], bars[k].breakout = states[k];
        IndicatorPane pane(PaneLook::kPanel, Frame(3), static_cast<int64_t>(bars.size()));
        charts::FeedIndicatorPane(pane, indicator, bars, colours_);
        Paint(pane);
        const palette::Colour& rise = palette::kRise;
        EXPECT_TRUE(Near(At(70, Row(7)), Rgb{rise.r, rise.g, rise.b}));
        EXPECT_EQ(Touches(70, Row(5), fallRgb), shows) << (shows ? "plain" : "bare");
    }
}

// Averages 1 to 6 (5 to 240 bars) on their rows: the short switch shows the first three, the long one the
// last three; bar 1's 5-bar average is 0, no point, and the line joins its neighbours across it.
TEST_F(IndicatorPanesTest, TheVolumeAveragesFollowTheirSwitches) {
    std::vector<IndicatorBar> bars(3);
    for (IndicatorBar& bar : bars)
        bar.volSma5 = 1, bar.volSma10 = 2, bar.volSma20 = 3, bar.volSma60 = 4, bar.volSma120 = 5,
        bar.volSma240 = 6;
    bars[1].volSma5 = 0;
    for (const auto& [shortOn, longOn] : {std::pair{true, false}, {false, true}, {true, true}}) {
        display_->Clear(0xff000000u);
        IndicatorPane pane(PaneLook::kPage, Frame(3), static_cast<int64_t>(bars.size()));
        pane.SetScale(charts::PaneScale::kUnsigned, charts::PaneLabels::kWhole);
        charts::AddVolumeAverages(pane, bars, colours_, shortOn, longOn);
        Paint(pane);
        for (int32_t k = 0; k < 6; ++k)
            EXPECT_EQ(Touches(50, Row(k + 1), EntryRgb(charts::kSeriesMa5 + k)), k < 3 ? shortOn : longOn)
                << "average " << k << " short " << shortOn << " long " << longOn;
    }
}

}  // namespace indicatorpanestest
