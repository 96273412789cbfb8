// The Kama screen's data without its controls: the series body read into the bars, the score cells and stars,
// the scales of a window, the donut's sectors and candle, the bar under the pointer, the Kama pane's path and
// the change text of a bar's detail line.
#include "screens/analysis/AnalyseDrexoKamaUI.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/StringPreset.h"
#include "globalfunc/Geometry.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "ui/MarketPalette.h"

namespace analysedrexokamauiseriestest {
namespace {

class KamaScreenSeriesTest : public ::testing::Test {
protected:
    // The expected strings of the change-text test come from GetText, so the texts must be loaded
    // before a test body runs; once per suite is enough, since the tests only read them.
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
};

// Bars of 2026/11/30 at the given seconds after 09:00.
std::vector<KamaBar> KamaBarsAt(std::initializer_list<int32_t> keys) {
    std::vector<KamaBar> bars;
    for (int32_t key : keys) {
        // Only the key is set. The tests lean on the other fields' defaults, above all on an empty
        // kamaText, which marks a bar that no series entry has filled.
        KamaBar bar;
        bar.key = key;
        bars.push_back(bar);
    }
    return bars;
}

// Finds the first bar with the key, or nullptr when there is none. The pointer leads into the
// caller's vector, so it holds only until that vector is resized or destroyed.
const KamaBar* KamaBarOf(const std::vector<KamaBar>& bars, int32_t key) {
    for (const KamaBar& bar : bars)
        if (bar.key == key)
            return &bar;
    return nullptr;
}

// The twelve-digit time becomes a key in seconds after 09:00: 202611300905 is five minutes, 300,
// and 202611301330 is four and a half hours, 16200. Each body must give the same score and Kama
// whether the values are quoted or not.
TEST_F(KamaScreenSeriesTest, ObjectsAndBareArraysOfStringsOrNumbersFillTheBarOfTheirMinute) {
    const struct {
        const char* name;
        const char* body;
        int32_t key;
        int32_t score;
        float kama;
    } cases[] = {
        {"array of strings", R"([{"time":"202611300905","scoringTable":"87","kama":"1.25"}])", 300, 87,
         1.25f},
        {"array of numbers", R"([{"time":"202611300905","scoringTable":87,"kama":1.25}])", 300, 87, 1.25f},
        {"object of strings", R"({"kamas":[{"time":"202611300905","scoringTable":"87","kama":"1.25"}]})", 300,
         87, 1.25f},
        {"object of numbers", R"({"kamas":[{"time":"202611300905","scoringTable":87,"kama":1.25}]})", 300, 87,
         1.25f},
        {"the opening minute", R"([{"time":"202611300900","scoringTable":"5","kama":"-0.5"}])", 0, 5, -0.5f},
        {"the closing minute", R"([{"time":"202611301330","scoringTable":"99","kama":"3"}])", 16200, 99,
         3.0f},
        // The short time is skipped: it neither fills a bar nor sets the day's 09:00.
        {"a short time first", R"([{"time":"2026113009","scoringTable":"1","kama":"9"},
                                   {"time":"202611300905","scoringTable":"87","kama":"1.25"}])",
         300, 87, 1.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh bars for each case, so that a value left by an earlier body can't satisfy the
        // checks of a later one.
        std::vector<KamaBar> bars = KamaBarsAt({0, 300, 16200});
        ASSERT_TRUE(kamascreen::ApplyKamaSeries(c.body, bars));
        const KamaBar* bar = KamaBarOf(bars, c.key);
        // An ASSERT rather than an EXPECT, because the pointer is dereferenced right after it.
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->score, c.score);
        EXPECT_FLOAT_EQ(bar->kama, c.kama);
        EXPECT_FALSE(bar->scoreText.empty());
        EXPECT_FALSE(bar->kamaText.empty());
        // An entry may touch only its own minute. In the short-time case this also shows that the
        // skipped entry's Kama of 9 did not land in the bar of 09:00.
        for (const KamaBar& other : bars) {
            if (other.key != c.key)
                EXPECT_TRUE(other.kamaText.empty()) << other.key;
        }
    }
}

// Covers an empty body, plain text, two truncated JSON bodies and an empty array. The return value
// is left open here; what counts is that a bar with a value keeps it and a bar without one gets
// none.
TEST_F(KamaScreenSeriesTest, BodiesThatAreNotASeriesChangeNoBar) {
    for (const char* body : {"", "not json", "{\"kamas\":", "[{\"time\":\"202611301000\"", "[]"}) {
        SCOPED_TRACE(body);
        std::vector<KamaBar> bars = KamaBarsAt({0, 300});
        bars[1].kama = 2.0f;
        bars[1].kamaText = "2";
        kamascreen::ApplyKamaSeries(body, bars);
        EXPECT_FLOAT_EQ(bars[1].kama, 2.0f);
        EXPECT_EQ(bars[1].kamaText, "2");
        EXPECT_TRUE(bars[0].kamaText.empty());
    }
    // A minute without a bar, or a later day's, is ignored; an unreadable Kama keeps the bar's value.
    std::vector<KamaBar> bars = KamaBarsAt({300});
    bars[0].kama = 2.0f;
    bars[0].score = 5;
    // 09:02 would be key 120, which has no bar. The next day's 09:05 has the same clock time as
    // bar 300, so the date must count: its score of 2 would otherwise replace the 5, and the
    // unreadable "x" after it would not restore it. The text "nan?" is still taken over as
    // kamaText although the number stays.
    ASSERT_TRUE(kamascreen::ApplyKamaSeries(
        R"([{"time":"202611300902","scoringTable":"1","kama":"1"},{"time":"202612010905","scoringTable":"2","kama":"2"},
            {"time":"202611300905","scoringTable":"x","kama":"nan?"}])",
        bars));
    EXPECT_FLOAT_EQ(bars[0].kama, 2.0f);
    EXPECT_EQ(bars[0].kamaText, "nan?");
    EXPECT_EQ(bars[0].score, 5);
}

TEST_F(KamaScreenSeriesTest, TheScoreLightsOneCellPerFivePointsAndItsStars) {
    // The comparison of the stars is exact, so the expected thirds are computed as float and then
    // widened; a third computed directly in double is a different value.
    const double third = static_cast<double>(1.0f / 3.0f);
    const double twoThirds = static_cast<double>(2.0f / 3.0f);
    const struct {
        // The lit count is the score divided by five without the remainder, so 89 still gives 17,
        // and a negative score gives 0. The star values do not grow with the score: the first goes
        // from 0 to two thirds at 85 and back to one third at 90, and the second takes the same
        // steps at 95 and 100.
        int32_t score;
        int32_t lit;
        double first, second;
    } cases[] = {{84, 16, 0.0, 0.0},      {85, 17, twoThirds, 0.0},   {89, 17, twoThirds, 0.0},
                 {90, 18, third, 0.0},    {95, 19, third, twoThirds}, {99, 19, third, twoThirds},
                 {100, 20, third, third}, {-5, 0, 0.0, 0.0},          {0, 0, 0.0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        std::array<double, kamascreen::kScoreCells> cells{};
        // 0.25 is none of the expected values, so a cell or star that ScoreGlyphs fails to write
        // is noticed, the unlit ones included.
        cells.fill(0.25);
        std::array<double, 2> stars{0.25, 0.25};
        kamascreen::ScoreGlyphs(c.score, cells, stars);
        for (int32_t i = 0; i < kamascreen::kScoreCells; ++i)
            EXPECT_EQ(cells[static_cast<size_t>(i)], i < c.lit ? 0.5 : 0.0) << i;
        EXPECT_EQ(stars[0], c.first);
        EXPECT_EQ(stars[1], c.second);
    }
}

TEST_F(KamaScreenSeriesTest, TheScalesOfAWindowRoundTheVolumeAndCentreAFlatPrice) {
    // The top is the volume rounded up to a multiple of ten, and a multiple of ten stays as it is.
    EXPECT_EQ(kamascreen::VolumeScaleTop(1234), 1240);
    EXPECT_EQ(kamascreen::VolumeScaleTop(1230), 1230);
    EXPECT_EQ(kamascreen::VolumeScaleTop(0), 0);
    // Rounding the largest int32_t up would give 2147483650, which does not fit, so the result is
    // the multiple of ten below it.
    EXPECT_EQ(kamascreen::VolumeScaleTop(2147483647), 2147483640);

    // A flat minute at 50: the span of a zero range is 0.05, centred on the price.
    std::vector<KamaBar> bars = KamaBarsAt({60, 120, 180});
    for (KamaBar& bar : bars) {
        bar.open = bar.close = bar.high = bar.low = 50.0f;
        bar.volume = 1234;
    }
    bars[1].kama = -3.0f;
    bars[1].kamaText = "-3";
    bars[2].kama = 1.0f;
    bars[2].kamaText = "1";
    kamascreen::Scales scales;
    // The window starts at bar 0 and asks for 60 bars where three exist, so it has to end at the
    // last bar. The height of 300 places the six price labels 300 / 5 = 60 apart, from 0 at the
    // top.
    kamascreen::ComputeScales(bars, 0, 60, 300, scales);
    EXPECT_NEAR(scales.priceMax - scales.priceMin, 0.05, 1e-6);
    EXPECT_NEAR((scales.priceMax + scales.priceMin) / 2.0, 50.0, 1e-6);
    ASSERT_EQ(scales.priceLabels.size(), 6u);
    EXPECT_EQ(scales.priceLabels.front().y, 0);
    EXPECT_EQ(scales.priceLabels.back().y, 300);
    EXPECT_EQ(scales.priceLabels[1].y, 60);
    EXPECT_EQ(scales.volumeMax, 1240);
    // The Kama scale is symmetric about zero and takes the largest absolute value: -3 outweighs 1,
    // giving 3 and -3.
    EXPECT_FLOAT_EQ(scales.kamaMax, 3.0f);
    EXPECT_FLOAT_EQ(scales.kamaMin, -3.0f);
    EXPECT_FLOAT_EQ(scales.scoreMax, 100.0f);

    // A window without volume keeps the Kama and score scales and has no volume scale.
    for (KamaBar& bar : bars)
        bar.volume = 0;
    // A Kama of -8 would widen the scale to 8 if it were computed again, so the 3 expected below
    // proves that the earlier scale was kept.
    bars[1].kama = -8.0f;
    kamascreen::ComputeScales(bars, 1, 2, 300, scales);
    EXPECT_EQ(scales.volumeMax, 0);
    EXPECT_FLOAT_EQ(scales.kamaMax, 3.0f);
    // No visible bar (a window past the bars) changes nothing.
    scales.priceMax = 7.0;
    // Bars at a price of 50 can't produce a maximum of 7, so the marker survives only if the call
    // leaves the scales alone.
    kamascreen::ComputeScales(bars, 3, 60, 300, scales);
    EXPECT_EQ(scales.priceMax, 7.0);
}

TEST_F(KamaScreenSeriesTest, TheDonutSplitsTheCircleAtTheBuyShare) {
    std::vector<float> buy, sell;
    kamascreen::DonutArcs(0.0f, buy, sell);
    std::vector<float> whole;
    // The expected vertices come from BuildArcVertices too, so the test fixes the angles of the
    // sectors and not how an arc is cut into vertices.
    BuildArcVertices(whole, 0.0f, 360.0f);
    EXPECT_EQ(buy, whole);
    std::vector<float> none;
    BuildArcVertices(none, 360.0f, 360.0f);
    EXPECT_EQ(sell, none);

    // The share passed in is the sell side's: 25 percent takes the last 90 degrees and leaves the
    // buy sector 0 to 270. Both vectors still hold the arcs of the first call, so equality also
    // requires that DonutArcs replaces their contents.
    kamascreen::DonutArcs(25.0f, buy, sell);
    std::vector<float> expectBuy, expectSell;
    BuildArcVertices(expectBuy, 0.0f, 270.0f);
    BuildArcVertices(expectSell, 270.0f, 360.0f);
    EXPECT_EQ(buy, expectBuy);
    EXPECT_EQ(sell, expectSell);
    // A share that is not a number splits the circle in halves.
    kamascreen::DonutArcs(std::nanf(""), buy, sell);
    BuildArcVertices(expectBuy, 0.0f, 180.0f);
    EXPECT_EQ(buy, expectBuy);
}

TEST_F(KamaScreenSeriesTest, TheDonutCandleOfADayWithoutRangeStandsAtMidHeight) {
    const struct {
        const char* name;
        // The candle area runs from y 100 to 200 with the high at the top: 51 in a range of 48 to
        // 52 lies a quarter of the way down, at 125. A zero range has no such fraction and gives
        // the middle, 150, while prices outside the range stop at the edges.
        double high, low, open, last;
        float yOpen, yLast;
    } cases[] = {
        {"a day's range", 52.0, 48.0, 51.0, 49.0, 125.0f, 175.0f},
        {"locked at the limit", 55.0, 55.0, 55.0, 55.0, 150.0f, 150.0f},
        {"before the first trade", 0.0, 0.0, 0.0, 0.0, 150.0f, 150.0f},
        {"a price past the range", 52.0, 48.0, 60.0, 40.0, 100.0f, 200.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // -1 lies outside the candle area, so an output that is never written fails the check.
        float yOpen = -1.0f, yLast = -1.0f;
        kamascreen::DonutCandle(c.high, c.low, c.open, c.last, 100.0f, 100.0f, yOpen, yLast);
        EXPECT_FLOAT_EQ(yOpen, c.yOpen);
        EXPECT_FLOAT_EQ(yLast, c.yLast);
    }
}

TEST_F(KamaScreenSeriesTest, ThePointerPicksTheBodyOrTheBarLeftOfAGap) {
    // Bars 10 wide: bodies from 1.25 to 8.75, 11.25 to 18.75, ...
    const struct {
        // At 9 and 10 the pointer is in the gap after the first body and still picks slot 0, and
        // 0, left of that body, does too. The last of the five bodies ends at 48.75, and the gap
        // after it belongs to no bar: 48 picks slot 4 but 49 gives -1.
        int32_t x;
        int32_t slot;
    } cases[] = {{5, 0}, {0, 0}, {9, 0}, {10, 0}, {12, 1}, {35, 3}, {48, 4}, {49, -1}, {80, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(kamascreen::PickSlot(c.x, 5, 10.0f), c.slot) << c.x;
    // Without bars, or with a bar width of zero, there is no slot to compute, and the answer is -1
    // as well.
    EXPECT_EQ(kamascreen::PickSlot(5, 0, 10.0f), -1);
    EXPECT_EQ(kamascreen::PickSlot(5, 5, 0.0f), -1);
}

TEST_F(KamaScreenSeriesTest, AKamaCrossingZeroTurnsColourAtTheCrossingAndFadesThere) {
    // +2 then -2 on a pane of 100 with the scale ±2: the points are (5, 0) and (15, 100), the zero line 50.
    const kamascreen::KamaPath path = kamascreen::BuildKamaPath({2.0f, -2.0f}, 10.0f, 2.0f, -2.0f, 100.0f);
    // The vertices form pairs, one pair for each line piece. The single step from +2 to -2 is cut
    // at the zero line into (5, 0) to (10, 50) and (10, 50) to (15, 100), so that each piece has
    // one colour.
    ASSERT_EQ(path.segments.size(), 4u);
    // Leaves the opacity out, so that colours can be compared between vertices that fade
    // differently.
    auto colourOf = [](const ChartColoredVertex& v) { return std::array<uint8_t, 3>{v.r, v.g, v.b}; };
    const std::array<uint8_t, 3> red{palette::kRise.r, palette::kRise.g, palette::kRise.b};
    const std::array<uint8_t, 3> green{palette::kFall.r, palette::kFall.g, palette::kFall.b};
    EXPECT_FLOAT_EQ(path.segments[0].x, 5.0f);
    EXPECT_FLOAT_EQ(path.segments[0].y, 0.0f);
    EXPECT_FLOAT_EQ(path.segments[1].x, 10.0f);
    EXPECT_FLOAT_EQ(path.segments[1].y, 50.0f);
    EXPECT_EQ(colourOf(path.segments[0]), red);
    EXPECT_EQ(colourOf(path.segments[1]), red);
    EXPECT_EQ(colourOf(path.segments[2]), green);
    EXPECT_FLOAT_EQ(path.segments[3].y, 100.0f);
    EXPECT_EQ(colourOf(path.segments[3]), green);
    // The area passes through the crossing with no opacity, then reaches the point at half opacity.
    ASSERT_EQ(path.strip.size(), 4u);
    // The crossing appears twice in the strip, once in each colour and both times with opacity 0,
    // so the change from red to green can't be seen. The last two vertices are the point itself
    // and its foot on the zero line.
    EXPECT_FLOAT_EQ(path.strip[0].x, 10.0f);
    EXPECT_EQ(path.strip[0].a, 0);
    EXPECT_EQ(colourOf(path.strip[0]), red);
    EXPECT_EQ(path.strip[1].a, 0);
    EXPECT_EQ(colourOf(path.strip[1]), green);
    EXPECT_EQ(path.strip[2].a, 127);
    EXPECT_FLOAT_EQ(path.strip[3].y, 50.0f);
    EXPECT_EQ(path.strip[3].a, 0);

    // Missing values are passed over; no range or no room draws nothing.
    const kamascreen::KamaPath gaps =
        kamascreen::BuildKamaPath({1.0f, std::nanf(""), 1.0f}, 10.0f, 2.0f, -2.0f, 100.0f);
    // The missing middle value still occupies its slot: one line joins slot 0 to slot 2, whose
    // centre is 2.5 * 10 = 25.
    ASSERT_EQ(gaps.segments.size(), 2u);
    EXPECT_FLOAT_EQ(gaps.segments[1].x, 25.0f);
    EXPECT_TRUE(kamascreen::BuildKamaPath({1.0f, 2.0f}, 10.0f, 0.0f, 0.0f, 100.0f).segments.empty());
    EXPECT_TRUE(kamascreen::BuildKamaPath({1.0f, 2.0f}, 10.0f, 2.0f, -2.0f, 0.0f).segments.empty());
}

TEST_F(KamaScreenSeriesTest, TheChangeTextIsColouredBySignAndLeftOutAgainstAZeroClose) {
    std::string rise, fall;
    GetText(rise, 1);
    GetText(fall, 2);
    // The percentage is relative to the previous close: 1 / 50 is 2.00%. An unchanged price has
    // neither a sign nor the rise or fall text, and a previous close of zero, which can't be
    // divided by, gives an empty string.
    const struct {
        float close, previous;
        std::string text;
    } cases[] = {
        {51.0f, 50.0f, "<font color=\"#e13b3b\">+1.00(+2.00%)" + rise + "</font> "},
        {49.0f, 50.0f, "<font color=\"#31a931\">-1.00(-2.00%)" + fall + "</font> "},
        {50.0f, 50.0f, "<font color=\"#ffffff\">0.00(0.00%)</font> "},
        {50.0f, 0.0f, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kamascreen::ChangeText(c.close, c.previous), c.text) << c.close << " " << c.previous;
}

}  // namespace
}  // namespace analysedrexokamauiseriestest
