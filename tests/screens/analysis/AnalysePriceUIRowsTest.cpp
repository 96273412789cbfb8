// The price distribution's rows and lists: the grid of levels with taller rows where a band's tick is wider,
// today's volume on its level, the period's levels below the day low and off the grid, the shares and bar
// widths (none with no volume), the owner's 10000-entry table at its end, and the distribution list's marks.
#include "screens/analysis/AnalysePriceUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "screens/stock/SelectedStock.h"

namespace {

constexpr float kPriceChartHeight = 160.0f;
constexpr float kPriceChartWidth = 500.0f;

std::vector<int32_t> PriceTicks(std::initializer_list<std::pair<size_t, int32_t>> entries) {
    std::vector<int32_t> ticks(SelectedStock::kTickSlots, 0);
    for (const auto& [index, volume] : entries)
        ticks[index] = volume;
    return ticks;
}

// A period level as the panel files it from the reply.
PriceLevelRow PriceLevelPeriod(float price, int32_t volume) {
    PriceLevelRow row;
    row.price = price + 0.000005f;
    row.todayVolume = volume;
    return row;
}

std::vector<std::string> PriceTexts(const std::vector<PriceLevelRow>& rows) {
    std::vector<std::string> texts;
    for (const PriceLevelRow& row : rows)
        texts.push_back(row.priceText);
    return texts;
}

struct PriceGridCase {
    const char* name;
    float low;
    float high;
    std::vector<std::string> prices;  // highest first
    std::vector<float> heights;       // in units of the chart height over the grid's steps
    float unit;
};

TEST(AnalysePriceUIRowsTest, TheGridRunsDownFromTheHighWithTallerRowsWhereTheTickIsWider) {
    const PriceGridCase cases[] = {
        {"9.95 to 10.10",
         9.95f,
         10.10f,
         {"10.10", "10.05", "10.00", "9.99", "9.98", "9.97", "9.96", "9.95"},
         {5, 5, 1, 1, 1, 1, 1, 1},
         kPriceChartHeight / 16.0f},
        {"49.90 to 50.20",
         49.90f,
         50.20f,
         {"50.20", "50.10", "50.00", "49.95", "49.90"},
         {2, 2, 1, 1, 1},
         kPriceChartHeight / 7.0f},
        {"a day whose high is its low", 10.0f, 10.0f, {"10.00"}, {1}, kPriceChartHeight},
    };
    for (const PriceGridCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PriceLevelChart chart = AnalysePriceUI::BuildLevelRows(c.high, c.low, PriceTicks({}), nullptr,
                                                                     kPriceChartHeight, kPriceChartWidth);
        ASSERT_TRUE(chart.ranged);
        EXPECT_EQ(PriceTexts(chart.rows), c.prices);
        float y = 0.0f;
        for (size_t i = 0; i < chart.rows.size() && i < c.heights.size(); ++i) {
            EXPECT_NEAR(chart.rows[i].height, c.heights[i] * c.unit, 1e-3f) << i;
            EXPECT_NEAR(chart.rows[i].y, y, 1e-3f) << i;
            y += chart.rows[i].height;
        }
        // The rows fill the chart, and the scale runs from the first row to the last.
        EXPECT_NEAR(y, kPriceChartHeight, 1e-3f);
        EXPECT_NEAR(chart.topPrice, c.high, 1e-4f);
        EXPECT_NEAR(chart.bottomPrice, c.low, 1e-4f);
        EXPECT_NEAR(chart.lastRowHeight, chart.rows.back().height, 1e-6f);
    }
}

TEST(AnalysePriceUIRowsTest, TodaysVolumeLandsOnItsLevelAndSharesScaleTheBars) {
    // Entries count from 9.95 in steps of 0.01; 10.02 lies off the grid above 10.00 and has no row.
    const std::vector<int32_t> ticks = PriceTicks({{0, 3}, {5, 4}, {7, 9}, {10, 6}, {15, 2}});
    const PriceLevelChart chart =
        AnalysePriceUI::BuildLevelRows(10.10f, 9.95f, ticks, nullptr, kPriceChartHeight, kPriceChartWidth);
    ASSERT_EQ(chart.rows.size(), 8u);
    const int32_t today[] = {2, 6, 4, 0, 0, 0, 0, 3};
    const float shares[] = {2 * 100.0f / 15, 6 * 100.0f / 15, 4 * 100.0f / 15, 0, 0, 0, 0, 3 * 100.0f / 15};
    for (size_t i = 0; i < chart.rows.size(); ++i) {
        EXPECT_EQ(chart.rows[i].todayVolume, today[i]) << chart.rows[i].priceText;
        EXPECT_EQ(chart.rows[i].periodVolume, 0);
        EXPECT_NEAR(chart.rows[i].share, shares[i], 1e-4f) << chart.rows[i].priceText;
        // The largest share spans the chart's width.
        EXPECT_NEAR(chart.rows[i].barWidth, shares[i] * kPriceChartWidth / shares[1], 1e-3f);
    }
}

TEST(AnalysePriceUIRowsTest, PeriodLevelsWidenTheRangeAndAnOffGridPriceGetsARowOfItsOwn) {
    const std::vector<int32_t> ticks = PriceTicks({{0, 1}, {1, 1}, {2, 1}});  // 9.90, 9.91, 9.92

    // Below the day low: the range reaches the period's lowest price, whose row carries only its volume.
    const std::vector<PriceLevelRow> below = {PriceLevelPeriod(9.91f, 7), PriceLevelPeriod(9.88f, 5)};
    PriceLevelChart chart =
        AnalysePriceUI::BuildLevelRows(9.92f, 9.90f, ticks, &below, kPriceChartHeight, kPriceChartWidth);
    ASSERT_EQ(PriceTexts(chart.rows), (std::vector<std::string>{"9.92", "9.91", "9.90", "9.89", "9.88"}));
    EXPECT_EQ(chart.rows[4].todayVolume, 0);
    EXPECT_EQ(chart.rows[4].periodVolume, 5);
    EXPECT_EQ(chart.rows[1].todayVolume, 1);
    EXPECT_EQ(chart.rows[1].periodVolume, 7);
    EXPECT_NEAR(chart.bottomPrice, 9.88f, 1e-4f);

    // The period's highest and lowest prices bound the range, whichever rows of the reply hold them.
    const std::vector<PriceLevelRow> unsorted = {PriceLevelPeriod(9.91f, 1), PriceLevelPeriod(9.87f, 1),
                                                 PriceLevelPeriod(9.95f, 1)};
    chart =
        AnalysePriceUI::BuildLevelRows(9.92f, 9.90f, ticks, &unsorted, kPriceChartHeight, kPriceChartWidth);
    EXPECT_NEAR(chart.topPrice, 9.95f, 1e-4f);
    EXPECT_NEAR(chart.bottomPrice, 9.87f, 1e-4f);

    // A price off the grid: a row of no height after the grid, counted in the shares; it ends the scale.
    const std::vector<PriceLevelRow> offGrid = {PriceLevelPeriod(9.905f, 4)};
    chart =
        AnalysePriceUI::BuildLevelRows(9.92f, 9.90f, ticks, &offGrid, kPriceChartHeight, kPriceChartWidth);
    ASSERT_EQ(chart.rows.size(), 4u);
    const PriceLevelRow& extra = chart.rows.back();
    EXPECT_EQ(extra.priceText, "9.91");  // its own band's two decimals
    EXPECT_EQ(extra.height, 0.0f);
    EXPECT_EQ(extra.periodVolume, 4);
    EXPECT_NEAR(extra.share, 4 * 100.0f / 7, 1e-4f);
    EXPECT_NEAR(chart.bottomPrice, 9.905f, 1e-4f);
    EXPECT_EQ(chart.lastRowHeight, 0.0f);
}

TEST(AnalysePriceUIRowsTest, NoVolumeGivesNoSharesNorBarsAndNoRangeGivesNoRows) {
    const PriceLevelChart quiet = AnalysePriceUI::BuildLevelRows(9.92f, 9.90f, PriceTicks({}), nullptr,
                                                                 kPriceChartHeight, kPriceChartWidth);
    ASSERT_EQ(quiet.rows.size(), 3u);
    for (const PriceLevelRow& row : quiet.rows) {
        EXPECT_EQ(row.share, 0.0f);
        EXPECT_EQ(row.barWidth, 0.0f);
    }
    // A stock with no trades yet and no period: no range at all.
    const PriceLevelChart none = AnalysePriceUI::BuildLevelRows(0.0f, 0.0f, PriceTicks({}), nullptr,
                                                                kPriceChartHeight, kPriceChartWidth);
    EXPECT_FALSE(none.ranged);
    EXPECT_TRUE(none.rows.empty());
    // Not-a-number prices are no range either.
    const PriceLevelChart broken = AnalysePriceUI::BuildLevelRows(
        std::nanf(""), 10.0f, PriceTicks({}), nullptr, kPriceChartHeight, kPriceChartWidth);
    EXPECT_FALSE(broken.ranged);
}

TEST(AnalysePriceUIRowsTest, LevelsPastTheOwnersTableHaveNoVolumeToday) {
    // 5.00 to 105.00 is 10000 steps of 0.01 above the low: one more than the table holds.
    std::vector<int32_t> ticks = PriceTicks({{0, 1}, {9950, 7}});
    const PriceLevelChart chart =
        AnalysePriceUI::BuildLevelRows(105.0f, 5.0f, ticks, nullptr, 10000.0f, kPriceChartWidth);
    ASSERT_FALSE(chart.rows.empty());
    EXPECT_EQ(chart.rows.front().priceText, "105.00");
    EXPECT_EQ(chart.rows.front().todayVolume, 0);
    int64_t total = 0;
    for (const PriceLevelRow& row : chart.rows) {
        total += row.todayVolume;
        if (row.priceText == "104.50")
            EXPECT_EQ(row.todayVolume, 7);
    }
    EXPECT_EQ(total, 8);
    // A table shorter than the day's range is read only as far as it goes.
    ticks.resize(100);
    const std::vector<std::string> cells =
        AnalysePriceUI::BuildDistribCells({5.0f, 105.0f, 5.0f, 105.0f, 5.0f}, ticks);
    EXPECT_EQ(cells.size(), 4u);
}

TEST(AnalysePriceUIRowsTest, TheDistributionListMarksTheDaysPricesHighestFirst) {
    AnalysePriceUI::DayPrices day;
    day.open = 10.00f;
    day.high = day.last = 10.02f;
    day.low = 9.99f;
    day.reference = 10.00f;
    const std::vector<std::string> cells =
        AnalysePriceUI::BuildDistribCells(day, PriceTicks({{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
    // clang-format off
    const std::vector<std::string> expected = {
        "0101", "r10.02", "n4", "40.000%",  // the high that is also the last price
        "0000", "r10.01", "n3", "30.000%",
        "1000", "n10.00", "n2", "20.000%",
        "0010", "g9.99",  "n1", "10.000%",
    };
    // clang-format on
    EXPECT_EQ(cells, expected);
    // No volume at all: no level is listed, nothing is divided.
    EXPECT_TRUE(AnalysePriceUI::BuildDistribCells(day, PriceTicks({})).empty());
}

}  // namespace
