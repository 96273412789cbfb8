// The K-line legends' overlay items and oscillator lines: each value with its trend mark against the bar
// before, and the edges where the K-line screens write their figures each their own way.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "screens/stock/IndicatorLegends.h"

namespace indicatorlegendstest {
namespace {

// The texts the lines are written with, plain enough to read in a test.
class IndicatorLegendsTest : public testing::Test {
protected:
    void SetUp() override {
        StringPreset::Table().Clear();
        const std::vector<std::pair<int32_t, const char*>> texts = {{1, "+"},
                                                                    {2, "-"},
                                                                    {3, "="},
                                                                    {9, "%.1f"},
                                                                    {125, "DIF %s MACD %s OSC %s"},
                                                                    {126, "K %s D %s"},
                                                                    {127, "RSI%d %s RSI%d %s"},
                                                                    {131, "+DI %s -DI %s ADX %s"},
                                                                    {50, "lots"},
                                                                    {52, "buy "},
                                                                    {53, "sell "},
                                                                    {115, "[%s %s]"},
                                                                    {128, "[%s %s %s %s]"},
                                                                    {134, "[main %s %s]"},
                                                                    {135, "[foreign %s %s]"},
                                                                    {7001, "c0"},
                                                                    {7002, "c1"},
                                                                    {7004, "c3"},
                                                                    {7013, "c12"},
                                                                    {7030, "c29"},
                                                                    {7031, "c30"},
                                                                    {7015, "c14"},
                                                                    {7201, "[%s MA%d %s%.1f]"}};
        for (const auto& [id, text] : texts) {
            auto* preset = new StringPreset();
            preset->SetId(id);
            preset->Text = preset->TextTC = preset->TextSC = text;
            StringPreset::Table().Add(preset);
        }
    }
    void TearDown() override { StringPreset::Table().Clear(); }
};

IndicatorBar Oscillators(float k, float d, float macd, float osc, float rsi5, float rsi10, float plusDi,
                         float minusDi, float adx) {
    IndicatorBar bar;
    bar.k9 = k;
    bar.d9 = d;
    bar.macd = macd;
    bar.osc = osc;
    bar.rsi5 = rsi5;
    bar.rsi10 = rsi10;
    bar.plusDi14 = plusDi;
    bar.minusDi14 = minusDi;
    bar.adx14 = adx;
    return bar;
}

// Each pane's line, its values marked against the bar before: above, below, level, and level everywhere
// without a bar before.
TEST_F(IndicatorLegendsTest, EachPaneWritesItsValuesWithTheirTrend) {
    const IndicatorBar bar = Oscillators(80.0f, 20.0f, 1.5f, 0.5f, 60.0f, 40.0f, 30.0f, 10.0f, 25.0f);
    const IndicatorBar before = Oscillators(70.0f, 30.0f, 1.5f, 0.25f, 60.0f, 50.0f, 20.0f, 20.0f, 26.0f);
    struct Case {
        kit::OscillatorLegend pane;
        const char* withBefore;
        const char* alone;
    };
    const Case cases[] = {
        {kit::OscillatorLegend::kKd, "K 80.0+ D 20.0-", "K 80.0= D 20.0="},
        {kit::OscillatorLegend::kMacd, "DIF 2.0+ MACD 1.5= OSC 0.5+", "DIF 2.0= MACD 1.5= OSC 0.5="},
        {kit::OscillatorLegend::kRsi, "RSI7 60.0= RSI14 40.0-", "RSI7 60.0= RSI14 40.0="},
        {kit::OscillatorLegend::kDmi, "+DI 30.0+ -DI 10.0- ADX 25.0-", "+DI 30.0= -DI 10.0= ADX 25.0="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::OscillatorLegendLine(c.pane, bar, &before, {}, 7, 14), c.withBefore);
        EXPECT_EQ(kit::OscillatorLegendLine(c.pane, bar, nullptr, {}, 7, 14), c.alone);
    }
    // The RSI's periods are the line's own unless given.
    EXPECT_EQ(kit::OscillatorLegendLine(kit::OscillatorLegend::kRsi, bar, nullptr, {}),
              "RSI5 60.0= RSI10 40.0=");
}

// The edges the screens write apart: a value that is not finite, a trend against a NaN, and the DIF's sum.
TEST_F(IndicatorLegendsTest, TheScreensOwnFiguresDecideTheEdges) {
    const double nan = std::nan("");
    const double one = 1.0;
    struct Case {
        const char* name;
        double now;
        const double* before;
        kit::LegendFigures figures;
        const char* text;
    };
    const Case cases[] = {
        {"a NaN is level by default", nan, &one, {}, "nan="},
        {"a NaN falls where the screen says so", nan, &one, {.unorderedFalls = true}, "nan-"},
        {"a NaN against itself still falls there", nan, &nan, {.unorderedFalls = true}, "nan-"},
        {"a NaN reads as a dash where the screen says so", nan, &one, {.dashNotFinite = true}, "- -="},
        {"so does an infinity",
         std::numeric_limits<double>::infinity(),
         &one,
         {.dashNotFinite = true},
         "- -+"},
        {"an equal value is level whatever the figures", 1.0, &one, {.unorderedFalls = true}, "1.0="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::LegendValue(c.now, c.before, c.figures), c.text) << c.name;

    // 0.1f + 0.2f summed in single precision is 0.3f, the bar before's DIF; in double it is 0.30000000447...,
    // under 0.3f (0.30000001192...).
    IndicatorBar bar;
    bar.macd = 0.1f;
    bar.osc = 0.2f;
    IndicatorBar before;
    before.macd = 0.3f;
    before.osc = 0.0f;
    const std::string narrow = kit::OscillatorLegendLine(kit::OscillatorLegend::kMacd, bar, &before, {});
    const std::string wide =
        kit::OscillatorLegendLine(kit::OscillatorLegend::kMacd, bar, &before, {.wideDif = true});
    EXPECT_EQ(narrow.substr(0, 8), "DIF 0.3=") << narrow;
    EXPECT_EQ(wide.substr(0, 8), "DIF 0.3-") << wide;
}

// The overlay items list what is switched on in the legends' order, leave out an average short of its
// period, take each average's colour by its place, and halve a band's middle that is not kept.
TEST_F(IndicatorLegendsTest, TheOverlayItemsListWhatIsSwitchedOn) {
    IndicatorBar bar;
    bar.sma5 = 10.0f;
    bar.sma10 = 0.0f;  // short of its period
    bar.sma60 = 12.0f;
    bar.ema23 = 11.0f;
    bar.bollUpper1 = 14.0f;
    bar.bollLower1 = 6.0f;
    IndicatorBar before = bar;
    before.sma5 = 9.0f;
    before.sma60 = 13.0f;
    before.bollLower1 = 8.0f;
    EXPECT_EQ(kit::PriceOverlayItems(
                  bar, &before,
                  {.shortAverages = true, .longAverages = true, .ema23 = true, .bollinger1 = true}, {}),
              "[c0 MA5 +10.0][c3 MA60 -12.0][c29 23EMA 11.0][c12 14.0= 10.0- 6.0-]");
    EXPECT_EQ(kit::PriceOverlayItems(bar, &before, {}, {}), "");

    // A cost not above 0 shows a dash; the net figures read in full lots, none for 0.
    bar.screenFigure1 = 0.0f;
    bar.averageCost1 = 5.0f;
    EXPECT_EQ(kit::CostItems(bar, nullptr, {.mainForce = true, .foreign = true}, {}),
              "[main c30  - ][foreign c14 5.0=]");
    EXPECT_EQ(kit::NetFigureText(-2147483647 - 1), "sell 2147483648 lots");
    EXPECT_EQ(kit::NetFigureText(12), "buy 12 lots");
    EXPECT_EQ(kit::NetFigureText(0), "");
}

// Where the screens list an average differently: an infinite one, and a long volume average whose price
// average of the period is still short.
TEST_F(IndicatorLegendsTest, TheScreensOwnFiguresDecideWhichAveragesAreListed) {
    IndicatorBar bar;
    bar.sma5 = std::numeric_limits<float>::infinity();
    bar.volSma5 = 100.0f;
    bar.volSma60 = 200.0f;
    bar.sma60 = 0.0f;
    struct Case {
        const char* name;
        kit::LegendFigures figures;
        const char* price;
        const char* volume;
    };
    const Case cases[] = {
        {"finite averages only", {}, "", "[c0 MA5 =100.0][c3 MA60 =200.0]"},
        {"an infinite one too", {.infiniteListed = true}, "[c0 MA5 =inf]", "[c0 MA5 =100.0][c3 MA60 =200.0]"},
        {"long volume averages by their price average", {.longVolumeByPrice = true}, "", "[c0 MA5 =100.0]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::PriceOverlayItems(bar, nullptr, {.shortAverages = true}, c.figures), c.price)
            << c.name;
        EXPECT_EQ(kit::VolumeAverageItems(bar, nullptr, true, true, c.figures), c.volume) << c.name;
    }
    // The index page's turnover unit goes before each mark.
    EXPECT_EQ(kit::VolumeAverageItems(bar, nullptr, true, false, {}, "u"), "[c0 MA5 u=100.0]");
}

}  // namespace
}  // namespace indicatorlegendstest
