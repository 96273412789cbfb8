// The rate map checked by hand: the squarified layout of Bruls, Huizing and van Wijk's own example, one
// weight, two equal weights, the 4 % cut of each walk, rows without a sign, the ten-thousands of Sort 0,
// proportions and containment of a longer ranking, the colours by rank, the hit test and when a tile gets a
// label.
#include "screens/industry/IndustryRateMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

uint32_t Packed(int r, int g, int b) {
    return static_cast<uint32_t>(r + g * 256 + b * 65536);
}

void ExpectTile(const RateTile& tile, double x0, double y0, double x1, double y1, double within = 1e-9) {
    EXPECT_NEAR(tile.x0, x0, within);
    EXPECT_NEAR(tile.y0, y0, within);
    EXPECT_NEAR(tile.x1, x1, within);
    EXPECT_NEAR(tile.y1, y1, within);
}

TEST(SquarifiedTreemapTest, ThePapersExampleIsLaidOutStripByStrip) {
    // Weights 6 6 4 3 2 2 1 in a 6 x 4 rectangle: a column of the two 6s, a row of 4 and 3 at the top of the
    // rest, then columns of 2 and 2 and a last row of 1.
    std::vector<SquarifiedTreemap::Weight> weights;
    int32_t tag = 0;
    for (double v : {6.0, 6.0, 4.0, 3.0, 2.0, 2.0, 1.0})
        weights.push_back({v, tag++});
    const std::vector<RateTile> tiles = SquarifiedTreemap::Layout(weights, 0, 0, 6, 4, true);
    ASSERT_EQ(tiles.size(), 7u);
    const double third = 7.0 / 3.0;
    const struct {
        double x0, y0, x1, y1;
    } expected[] = {
        {0, 0, 3, 2},       {0, 2, 3, 4},         {3, 0, 3 + 12.0 / 7, third}, {3 + 12.0 / 7, 0, 6, third},
        {3, third, 4.2, 4}, {4.2, third, 5.4, 4}, {5.4, third, 6, 4}};
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles[i].row, static_cast<int32_t>(i));
        ExpectTile(tiles[i], expected[i].x0, expected[i].y0, expected[i].x1, expected[i].y1);
    }
}

TEST(SquarifiedTreemapTest, NoWeightsOrNoAreaGiveNoTiles) {
    EXPECT_TRUE(SquarifiedTreemap::Layout({}, 0, 0, 10, 10, true).empty());
    EXPECT_TRUE(SquarifiedTreemap::Layout({{1.0, 0}}, 0, 0, 0, 10, true).empty());
    // A zero or non-finite weight would make a strip of no thickness: nothing is laid out.
    EXPECT_TRUE(SquarifiedTreemap::Layout({{1.0, 0}, {0.0, 1}}, 0, 0, 10, 10, true).empty());
    EXPECT_TRUE(SquarifiedTreemap::Layout({{NAN, 0}}, 0, 0, 10, 10, true).empty());
}

TEST(IndustryRateMapTest, WeightsColoursAndRowsOfSmallRankings) {
    const uint32_t firstRising = Packed(181, 18, 36);
    const struct Case {
        const char* what;
        std::vector<float> values;
        int32_t sort;
        std::vector<RateTile> rising;
        std::vector<RateTile> falling;
    } cases[] = {
        {"one weight covers the left half", {5.0f}, 1, {{0, firstRising, 0, 0, 100, 100}}, {}},
        {"two equal weights: top and bottom half",
         {3.0f, 3.0f},
         1,
         {{0, firstRising, 0, 0, 100, 50}, {1, Packed(122, 9, 18), 0, 50, 100, 100}},
         {}},
        {"one falling weight covers the right half",
         {-2.0f},
         2,
         {},
         {{0, Packed(10, 169, 10), 0, 0, 100, 100}}},
        // Rising walk: 100 (all), 50 (1/3), then 2 of 152 is under 4 %; falling walk: -30, then -1 of 31 is.
        {"the 4 % cut of each walk",
         {100.0f, 50.0f, 2.0f, 1.0f, -1.0f, -30.0f},
         1,
         {{0, firstRising, 0, 0, 100, 200.0 / 3}, {1, Packed(122, 9, 18), 0, 200.0 / 3, 100, 100}},
         {{5, Packed(10, 169, 10), 0, 0, 100, 100}}},
        {"rows of 0 give no tile", {0.0f, 0.0f}, 1, {}, {}},
        {"no rows", {}, 0, {}, {}},
        {"a non-finite value counts as 0", {NAN, INFINITY}, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IndustryRateMap map;
        map.Build(c.values, c.sort, 200, 100);
        for (const auto& [got, want] :
             {std::pair{&map.GetRising(), &c.rising}, std::pair{&map.GetFalling(), &c.falling}}) {
            ASSERT_EQ(got->size(), want->size());
            for (size_t i = 0; i < got->size(); ++i) {
                EXPECT_EQ((*got)[i].row, (*want)[i].row) << i;
                EXPECT_EQ((*got)[i].colour, (*want)[i].colour) << i;
                ExpectTile((*got)[i], (*want)[i].x0, (*want)[i].y0, (*want)[i].x1, (*want)[i].y1);
            }
        }
    }
}

TEST(IndustryRateMapTest, SortZerosTenThousandsGiveTheSameTiles) {
    const std::vector<float> values = {52000.0f, 31000.0f, 20000.0f, 9000.0f, -15000.0f, -40000.0f};
    IndustryRateMap amounts, ratios;
    amounts.Build(values, 0, 640, 300);
    ratios.Build(values, 1, 640, 300);
    ASSERT_EQ(amounts.GetRising().size(), ratios.GetRising().size());
    ASSERT_EQ(amounts.GetFalling().size(), ratios.GetFalling().size());
    for (const auto& [a, b] : {std::pair{&amounts.GetRising(), &ratios.GetRising()},
                               std::pair{&amounts.GetFalling(), &ratios.GetFalling()}})
        for (size_t i = 0; i < a->size(); ++i) {
            EXPECT_EQ((*a)[i].row, (*b)[i].row);
            // The same up to the single-precision rounding of the division.
            ExpectTile((*a)[i], (*b)[i].x0, (*b)[i].y0, (*b)[i].x1, (*b)[i].y1, 1e-4);
        }
}

TEST(IndustryRateMapTest, TilesStayInTheirHalfWithAreasInProportionAndFadingColours) {
    const std::vector<float> values = {90, 70, 55, 40, 33, 21, 18, 12, 9, -5, -8, -14, -26, -60};
    IndustryRateMap map;
    map.Build(values, 1, 641, 301);  // odd sizes: each half is 320 wide
    for (const bool rising : {true, false}) {
        const std::vector<RateTile>& tiles = rising ? map.GetRising() : map.GetFalling();
        ASSERT_GE(tiles.size(), 3u);
        double weights = 0.0, area = 0.0;
        for (const RateTile& tile : tiles) {
            weights += std::fabs(values[static_cast<size_t>(tile.row)]);
            area += (tile.x1 - tile.x0) * (tile.y1 - tile.y0);
            EXPECT_GE(tile.x0, -1e-9);
            EXPECT_GE(tile.y0, -1e-9);
            EXPECT_LE(tile.x1, 320 + 1e-9);
            EXPECT_LE(tile.y1, 301 + 1e-9);
            EXPECT_EQ(values[static_cast<size_t>(tile.row)] > 0, rising);
        }
        EXPECT_NEAR(area, 320.0 * 301.0, 1e-6);
        uint32_t lastRed = 256, lastGreen = 256;
        for (size_t i = 0; i < tiles.size(); ++i) {
            const RateTile& tile = tiles[i];
            // Rising tile i is row i, falling tile i row N - 1 - i.
            EXPECT_EQ(tile.row,
                      rising ? static_cast<int32_t>(i) : static_cast<int32_t>(values.size() - 1 - i));
            const double share = std::fabs(values[static_cast<size_t>(tile.row)]) / weights;
            EXPECT_NEAR((tile.x1 - tile.x0) * (tile.y1 - tile.y0), share * 320.0 * 301.0, 1e-6);
            const uint32_t red = tile.colour & 0xffu, green = (tile.colour >> 8) & 0xffu;
            EXPECT_LE(rising ? red : green, rising ? lastRed : lastGreen);
            lastRed = red;
            lastGreen = green;
        }
    }
}

TEST(IndustryRateMapTest, APressHitsTheTileStrictlyInsideItsEdges) {
    IndustryRateMap map;
    map.Build({3.0f, 3.0f, -4.0f}, 1, 200, 100);
    // Rising: row 0 on (0,0)-(100,50), row 1 on (0,50)-(100,100); falling: row 2 on the right half.
    const struct {
        int32_t x, y, row;
    } cases[] = {{50, 25, 0},  {50, 75, 1},   {150, 50, 2}, {0, 25, -1},
                 {50, 50, -1}, {100, 50, -1}, {250, 50, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(map.TileRowAt(c.x, c.y, 200), c.row) << c.x << "," << c.y;
    map.Clear();
    EXPECT_EQ(map.TileRowAt(50, 25, 200), -1);
}

TEST(IndustryRateMapTest, ALabelGoesOnlyWhereItsTextFits) {
    const struct {
        double w, h;
        int32_t textW, textH;
        bool fits;
    } cases[] = {
        {120, 40, 80, 20, true}, {80, 20, 80, 20, true}, {79.5, 40, 80, 20, false}, {120, 19, 80, 20, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IndustryRateMap::LabelFits(c.w, c.h, c.textW, c.textH), c.fits) << c.w << "x" << c.h;
}

}  // namespace
