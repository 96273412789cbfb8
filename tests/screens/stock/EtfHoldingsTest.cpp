// The ETF page's models: the slice palette, folding holdings into slices and constituents, sorting, the holdings
// panel's geometry and hit test, the cell grid, column widths from a hint and composition changes.
#include "screens/stock/EtfHoldings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using etf::Colour;

// Takes the component index into the message, and EXPECT does not stop the test, so a wrong colour
// reports each differing component along with the caller's description.
void EtfExpectColour(const Colour& actual, const Colour& expected, const std::string& what) {
    for (size_t k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(actual[k], expected[k]) << what << " component " << k;
}

// The angles (clockwise from 12 o'clock) of a fan's first and last rim points.
std::pair<float, float> EtfFanSpan(const std::vector<float>& outline) {
    // Swapping the usual atan2 arguments and taking y downwards puts 0 at 12 o'clock and counts
    // clockwise: the point (1, 0.5) gives atan2(0.5, 0), 90 degrees. The -0.01 margin keeps a
    // point that rounding left a hair before 12 o'clock near 0 instead of near 360.
    auto angle = [](float x, float y) {
        float degrees = std::atan2(x - 0.5f, 0.5f - y) * 180.0f / 3.14159265f;
        return degrees < -0.01f ? degrees + 360.0f : degrees;
    };
    // The outline is a flat run of x, y pairs with the centre first, so it needs at least the
    // centre and one rim point; an empty outline must not be passed in.
    const size_t n = outline.size();
    float last = angle(outline[n - 2], outline[n - 1]);
    // A fan that closes the circle ends where the first one starts, so an end angle near 0 is read
    // as the full 360.
    if (last < 0.5f)
        last = 360.0f;
    return {angle(outline[2], outline[3]), last};
}

// The 384 entries are six runs of 64, each moving one component by 1/64 a step. Blue rises over 0
// to 63, red falls over 64 to 127, green rises, blue falls, red rises and green falls back to pure
// red at 383. Entry 95 is the 32nd step of the second run, so red is 1 - 32/64 = 0.5.
TEST(EtfHoldingsTest, PaletteRunsRoundTheWheelInExactSixtyFourthSteps) {
    const std::vector<Colour> palette = etf::BuildSlicePalette();
    ASSERT_EQ(palette.size(), 384u);
    const struct {
        size_t entry;
        Colour colour;
    } cases[] = {{0, {1, 0, 1.0f / 64, 1}},   {63, {1, 0, 1, 1}},     {19, {1, 0, 20.0f / 64, 1}},
                 {64, {63.0f / 64, 0, 1, 1}}, {95, {0.5f, 0, 1, 1}},  {128, {0, 1.0f / 64, 1, 1}},
                 {192, {0, 1, 63.0f / 64, 1}}, {256, {1.0f / 64, 1, 0, 1}}, {383, {1, 0, 0, 1}}};
    for (const auto& c : cases)
        EtfExpectColour(palette[c.entry], c.colour, "entry " + std::to_string(c.entry));
}

// The fifth field is the weight that is folded. The weights total 100: industry A gathers 30 + 10
// = 40 and spans 144 degrees, B's 20 spans the next 72 up to 216. The 40 without an industry still
// counts in the total, so the circle stays open from 216 to 360, and its row remains among the
// constituents.
TEST(EtfHoldingsTest, IndustriesFoldIntoSlicesAndAnEmptyIndustryLeavesAGap) {
    const std::vector<etf::HoldingInput> rows = {{"1101", "A1", "A", 1, 30, 0.5f},
                                                 {"1102", "B1", "B", 2, 20, -0.5f},
                                                 {"1103", "A2", "A", 3, 10, 0},
                                                 {"1104", "N1", "", 4, 40, 1}};
    const std::vector<Colour> palette = etf::BuildSlicePalette();
    std::vector<etf::IndustrySlice> slices;
    std::vector<etf::ConstituentRow> constituents;
    etf::FoldHoldings(rows, palette, slices, constituents);
    ASSERT_EQ(slices.size(), 2u);
    ASSERT_EQ(constituents.size(), 4u);
    EXPECT_EQ(constituents[3].code, "1104");

    const struct {
        const char* name;
        float value, share;
        int32_t index;
        // The palette entry expected for the slice: the second slice takes entry 19, not the
        // neighbouring entry 1.
        size_t entry;
        float from, to;
    } expected[] = {{"A", 40, 0.4f, 0, 0, 0, 144}, {"B", 20, 0.2f, 1, 19, 144, 216}};
    for (size_t i = 0; i < 2; ++i) {
        const auto& e = expected[i];
        const etf::IndustrySlice& slice = slices[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(slice.name, e.name);
        EXPECT_FLOAT_EQ(slice.value, e.value);
        EXPECT_FLOAT_EQ(slice.share, e.share);
        EXPECT_EQ(slice.index, e.index);
        EtfExpectColour(slice.colour, palette[e.entry], "slice colour");
        EXPECT_FLOAT_EQ(slice.outline[0], 0.5f);  // the centre first
        const auto [from, to] = EtfFanSpan(slice.outline);
        EXPECT_NEAR(from, e.from, 0.01f);
        EXPECT_NEAR(to, e.to, 0.01f);
    }
}

TEST(EtfHoldingsTest, NoPositiveTotalGivesEmptySectorsAndBadWeightsCountAsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::vector<etf::HoldingInput> rows;
        // With a weight that is not a number counted as 0, the total is 10 and the first slice
        // must hold 10/10 = 1, so the slice with nothing in it may not lead the list.
        float shareOfFirst;
    } cases[] = {
        {"zero total", {{"1", "a", "A", 0, 0, 0}, {"2", "b", "B", 0, 0, 0}}, 0.0f},
        {"negative total", {{"1", "a", "A", 0, -5, 0}}, 0.0f},
        {"a weight that is not a number", {{"1", "a", "A", 0, nan, 0}, {"2", "b", "B", 0, 10, 0}}, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<etf::IndustrySlice> slices;
        std::vector<etf::ConstituentRow> rows;
        etf::FoldHoldings(c.rows, etf::BuildSlicePalette(), slices, rows);
        // Slices are still listed when the total is not positive; the assertion also guards the
        // access to slices[0].
        ASSERT_FALSE(slices.empty());
        EXPECT_FLOAT_EQ(slices[0].share, c.shareOfFirst);
        for (const etf::IndustrySlice& slice : slices) {
            // Checked apart from the outline, because a NaN share is not <= 0 and would pass the
            // next check whenever a fan had been built for it.
            EXPECT_TRUE(std::isfinite(slice.share));
            EXPECT_EQ(slice.outline.empty(), slice.share <= 0.0f) << slice.name;
        }
    }
}

// A change that is not a number ("c") goes last in both directions; comparing it directly would
// break the strict ordering a sort relies on. An unknown column (7) or direction (5) leaves the
// rows as they came.
TEST(EtfHoldingsTest, ConstituentsSortByTheChosenColumnAndDirection) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<etf::ConstituentRow> rows = {
        {"a", "a", 3, 10, -1}, {"b", "b", 1, 30, 2}, {"c", "c", 2, 20, nan}, {"d", "d", 4, 5, 0}};
    const struct {
        int32_t column, direction;
        std::string order;
    } cases[] = {{etf::kSortWeight, etf::kDescending, "bcad"}, {etf::kSortWeight, etf::kAscending, "dacb"},
                 {etf::kSortValue, etf::kDescending, "dacb"},  {etf::kSortChange, etf::kDescending, "bdac"},
                 {etf::kSortChange, etf::kAscending, "adbc"},  {7, etf::kDescending, "abcd"},
                 {etf::kSortValue, 5, "abcd"}};
    for (const auto& c : cases) {
        std::vector<etf::ConstituentRow> sorted = rows;
        etf::SortConstituents(sorted, c.column, c.direction);
        std::string order;
        for (const etf::ConstituentRow& row : sorted)
            order += row.code;
        EXPECT_EQ(order, c.order) << "column " << c.column << " direction " << c.direction;
    }
}

// Pie 200, industry header 30, company header 40, rows 20: the painter, the click test and the range read these.
etf::HoldingsLayout EtfSampleLayout(int32_t slices, int32_t rows) {
    etf::HoldingsLayout layout;
    layout.pieHeight = 200;
    layout.industryHeaderHeight = 30;
    layout.companyHeaderHeight = 40;
    layout.rowHeight = 20;
    layout.slices = slices;
    layout.rows = rows;
    return layout;
}

// Each position adds up what lies above it: the second slice row is at 200 + 30 + 20 = 250, the
// company header at 200 + 30 + 2 * 20 = 270, and the fourth company row at 270 + 40 + 3 * 20 =
// 370. The content ends at 390, and the range is what exceeds the view, never below 0.
TEST(EtfHoldingsTest, TheLayoutPlacesTheTablesAndGivesTheScrollRange) {
    const etf::HoldingsLayout layout = EtfSampleLayout(2, 4);
    EXPECT_EQ(layout.SliceRowTop(1), 250);
    EXPECT_EQ(layout.CompanyHeaderTop(), 270);
    EXPECT_EQ(layout.CompanyRowTop(3), 370);
    EXPECT_EQ(layout.ScrollRange(300), 390 - 300);
    EXPECT_EQ(layout.ScrollRange(1000), 0);
    // Without slices the constituent header sits right below the pie, for painting and clicks alike.
    const etf::HoldingsLayout bare = EtfSampleLayout(0, 4);
    // The industry header's 30 pixels go too when there are no slices, so the content ends at 200
    // + 40 + 4 * 20 = 320.
    EXPECT_EQ(bare.CompanyHeaderTop(), 200);
    EXPECT_EQ(bare.ScrollRange(100), 320 - 100);
}

// The scroll is added to y before the test: y 210 scrolled by 100 is 310, which still belongs to
// the header as both its edges count. Rows exclude their edges, so 330 and anything past 390 find
// nothing.
TEST(EtfHoldingsTest, APressFindsTheHeaderOrARowButNoRowBoundary) {
    const etf::HoldingsLayout layout = EtfSampleLayout(2, 4);
    // The header spans 270..310; rows follow every 20 pixels.
    const struct {
        int32_t scroll, y;
        etf::HoldingsHit::Kind kind;
        int32_t row;
    } cases[] = {{0, 269, etf::HoldingsHit::kNothing, -1}, {0, 270, etf::HoldingsHit::kHeader, -1},
                 {0, 310, etf::HoldingsHit::kHeader, -1},  {0, 311, etf::HoldingsHit::kRow, 0},
                 {0, 310 + 50, etf::HoldingsHit::kRow, 2},  // 2.5 rows below the header
                 {0, 330, etf::HoldingsHit::kNothing, -1},  // the line between rows 0 and 1
                 {0, 389, etf::HoldingsHit::kRow, 3},       {0, 391, etf::HoldingsHit::kNothing, -1},
                 {100, 210, etf::HoldingsHit::kHeader, -1}, {100, 260, etf::HoldingsHit::kRow, 2}};
    for (const auto& c : cases) {
        const etf::HoldingsHit hit = etf::HitHoldings(layout, c.scroll, c.y);
        EXPECT_EQ(hit.kind, c.kind) << "y " << c.y << " scroll " << c.scroll;
        EXPECT_EQ(hit.row, c.row) << "y " << c.y << " scroll " << c.scroll;
    }
    // The press at 280 lies inside the header, yet with no rows to sort it counts as nothing.
    EXPECT_EQ(etf::HitHoldings(EtfSampleLayout(2, 0), 0, 280).kind, etf::HoldingsHit::kNothing);
}

// The widths put the column edges at 100, 150, 200 and 250. Sort columns count from 0 after the
// name column, and a press exactly on an edge chooses none.
TEST(EtfHoldingsTest, HeaderColumnsBeyondTheNameChooseTheSortColumn) {
    const std::vector<int32_t> widths = {100, 50, 50, 50};
    const struct {
        int32_t x, column;
    } cases[] = {{50, -1}, {100, -1}, {101, 0}, {149, 0}, {150, -1}, {175, 1}, {225, 2}, {250, -1}, {400, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(etf::SortColumnAt(widths, c.x), c.column) << "x " << c.x;
    EXPECT_EQ(etf::SortColumnAt({100}, 120), -1);
}

// The grid has three cells to a row: 7 cells need 3 rows, 180 pixels, which exceed the 100 pixel
// panel by 80. A part-filled row counts as a whole one.
TEST(EtfHoldingsTest, TheGridScrollsItsRowsPastThePanelAndEdgesHitNoCell) {
    const struct {
        size_t cells;
        int32_t range;
    } ranges[] = {{7, 80}, {6, 20}, {3, 0}, {0, 0}};
    for (const auto& c : ranges)
        EXPECT_EQ(etf::GridScrollRange(c.cells, 60, 100), c.range) << c.cells << " cells";

    // Cells 100 x 60 from x = 10, scrolled by 30.
    const struct {
        // With the scroll added, y 29 becomes 59, still in the first row, while 30 becomes 60, the
        // edge between rows. At (250, 60) the position would be cell 5, but only cells 0 to 4
        // exist.
        int32_t x, y, cell;
    } hits[] = {{50, 0, 0}, {50, -30, -1}, {110, 10, -1}, {111, 10, 1}, {250, 29, 2}, {250, 30, -1},
                {50, 31, 3}, {150, 60, 4}, {250, 60, -1}, {150, 100, -1}};
    for (const auto& c : hits)
        EXPECT_EQ(etf::CellAt(5, 10, 100, 60, 30, c.x, c.y), c.cell) << c.x << "," << c.y;
    // A cell width of 0 must give no cell, not a division by zero.
    EXPECT_EQ(etf::CellAt(5, 10, 0, 60, 0, 50, 10), -1);
}

// Columns the hint does not name share the remaining width equally: "0.5" of 400 gives 200, then
// 100 for each of the other two. A negative share counts as 0, and shares beyond the column count
// are ignored.
TEST(EtfHoldingsTest, AHintDividesAListsWidthAmongItsColumns) {
    const struct {
        const char* hint;
        int32_t width;
        size_t columns;
        std::vector<int32_t> widths;
    } cases[] = {{"0.25 0.75", 400, 2, {100, 300}},  {"0.5", 400, 3, {200, 100, 100}},
                 {"", 300, 3, {100, 100, 100}},      {"-1 0.5", 200, 3, {0, 100, 100}},
                 {"0.5 0.5 0.5", 100, 2, {50, 50}},  {"0.3", 100, 0, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(etf::ColumnWidthsFromHint(c.hint, c.width, c.columns), c.widths) << '"' << c.hint << '"';
}

// The composition sorting first is the earlier state, so going from "1" to "2" adds 2454 and
// removes 2317, and 2330, held by both, appears in neither list.
TEST(EtfHoldingsTest, CompositionsCompareInSortOrderWhicheverOrderTheyCame) {
    const etf::Composition one{"1", {"2330", "2317"}};
    const etf::Composition two{"2", {"2330", "2454"}};
    for (const auto& compositions : {std::vector<etf::Composition>{one, two}, std::vector<etf::Composition>{two, one}}) {
        const etf::CompositionChange change = etf::CompareCompositions(compositions);
        EXPECT_EQ(change.added, std::vector<std::string>{"2454"});
        EXPECT_EQ(change.removed, std::vector<std::string>{"2317"});
    }
    // Sorts as numbers when both are ("10" after "9"), and one composition alone changes nothing.
    const etf::CompositionChange numeric =
        etf::CompareCompositions({{"10", {"2881"}}, {"9", {"2330"}}});
    // Compared as text, "10" would come before "9" and 2330 would be reported as added instead.
    EXPECT_EQ(numeric.added, std::vector<std::string>{"2881"});
    const etf::CompositionChange single = etf::CompareCompositions({one});
    EXPECT_TRUE(single.added.empty() && single.removed.empty());
}

}  // namespace
