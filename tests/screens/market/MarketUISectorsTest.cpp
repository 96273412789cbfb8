// The overview's sector ranking: rows from the long then the short ranking, the two columns walking from each
// end with bars scaled to a quarter of the panel, the three value modes with their texts, a zero scale
// drawing no bar, and the click that opens a sector (row boundaries select nothing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "screens/market/OverviewPanelsFixture.h"

namespace {

using overviewtest::Fill;

struct SectorValues {
    const char* name;
    float netFlow, netRatio, spread;
};

class MarketUISectorsTest : public overviewtest::OverviewPanelsFixture {
protected:
    void SetRankings(const std::vector<SectorValues>& longList, const std::vector<SectorValues>& shortList) {
        for (auto [list, values] : {std::pair{&center.sectorLongRankingList, &longList},
                                    std::pair{&center.sectorShortRankingList, &shortList}}) {
            list->Clear();
            list->name = GameCenter::kMainSectorsKey;  // as the main sectors' reply names it
            for (const SectorValues& v : *values) {
                RefPtr<GameCenter::Industry> record = MakeRef<GameCenter::Industry>();
                record->key = v.name;
                record->value60 = v.netFlow;
                record->value68 = v.netRatio;
                record->value160 = v.spread;
                list->Add(record);
            }
        }
        overview->BuildSectorRows();
    }
    // Ten rows of 24 pixels.
    void TenRows() {
        overview->GetIndustryInfoPanel()->height = 10 * overview->GetIndustryNameLabel()->height;
    }
};

TEST_F(MarketUISectorsTest, EachColumnWalksFromItsEndAndTheLargestBarIsAQuarterOfThePanel) {
    TenRows();
    SetRankings({{"A", 3e8f, 0, 0}, {"B", 2e8f, 0, 0}, {"C", 1e8f, 0, 0}},
                {{"X", -0.5e8f, 0, 0}, {"Y", -1e8f, 0, 0}, {"Z", -4e8f, 0, 0}});
    // The first build chooses net flow.
    EXPECT_TRUE(overview->GetNetFlowButton()->down);
    EXPECT_FALSE(overview->GetNetFlowButton()->pickable);
    EXPECT_TRUE(overview->GetNetRatioButton()->pickable);
    ASSERT_EQ(overview->GetSectors().size(), 6u);
    EXPECT_EQ(overview->GetSectors().front().name, "A");
    EXPECT_EQ(overview->GetSectors().back().name, "Z");

    VisualComponent* panel = overview->GetIndustryInfoPanel();
    Paint(panel);
    const int32_t quarter = panel->width / 4;
    const int32_t rowHeight = overview->GetIndustryNameLabel()->height;
    const int32_t barHeight = rowHeight * 3 / 4;
    const int32_t barX = overview->GetIndustryNumLabel()->left;
    // Left: the three rising rows from the top, the falling ones after them left empty.
    const std::vector<Fill> red = FillsOf(palette::kRise);
    ASSERT_EQ(red.size(), 3u);
    const int32_t redWidths[] = {quarter, quarter * 2 / 3, quarter / 3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(red[i].x, barX);
        EXPECT_EQ(red[i].y, panel->top + i * rowHeight + (rowHeight - barHeight) / 2);
        EXPECT_EQ(red[i].height, barHeight);
        EXPECT_NEAR(red[i].width, redWidths[i], 1);
    }
    // Right: from the end, the largest fall first, a quarter long.
    const std::vector<Fill> green = FillsOf(palette::kFall);
    ASSERT_EQ(green.size(), 3u);
    const int32_t greenWidths[] = {quarter, quarter / 4, quarter / 8};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(green[i].x, barX + panel->width / 2);
        EXPECT_NEAR(green[i].width, greenWidths[i], 1);
    }
    for (const char* name : {"A", "B", "C", "X", "Y", "Z"})
        EXPECT_TRUE(Drew(name)) << name;
    // The labels are back in their layout places.
    EXPECT_EQ(overview->GetIndustryNameLabel()->top, panel->top);
}

TEST_F(MarketUISectorsTest, TheModesSortAndWriteTheirValues) {
    TenRows();
    SetRankings({{"A", 1, 1.25f, -3}, {"Z", 2, 0.0f, 5}}, {{"B", 3, -0.5f, 0}});
    // Net ratio: A, Z, B; the left shows A and the zero, the right B and the zero.
    overview->GetNetRatioButton()->CallHandler(kHandlerClick, VCEventArgs{});
    EXPECT_TRUE(overview->GetNetRatioButton()->down);
    EXPECT_FALSE(overview->GetNetRatioButton()->pickable);
    EXPECT_FALSE(overview->GetNetFlowButton()->down);
    EXPECT_TRUE(overview->GetNetFlowButton()->pickable);
    ASSERT_EQ(overview->GetSectors().size(), 3u);
    EXPECT_EQ(overview->GetSectors()[0].name, "A");
    EXPECT_EQ(overview->GetSectors()[2].name, "B");
    EXPECT_FLOAT_EQ(overview->GetSectorScaleTop(), 1.25f);
    EXPECT_FLOAT_EQ(overview->GetSectorScaleBottom(), 0.5f);
    Paint(overview->GetIndustryInfoPanel());
    EXPECT_TRUE(Drew("+1.25%"));
    EXPECT_TRUE(Drew("-0.50%"));
    EXPECT_TRUE(Drew("0.00"));
    EXPECT_EQ(FillsOf(palette::kRise).size(), 1u);
    EXPECT_EQ(FillsOf(palette::kFall).size(), 1u);

    // Spread: Z 5, B 0, A -3; a new reply keeps the mode.
    overview->GetSpreadButton()->CallHandler(kHandlerClick, VCEventArgs{});
    overview->BuildSectorRows();
    EXPECT_TRUE(overview->GetSpreadButton()->down);
    EXPECT_EQ(overview->GetSectors()[0].name, "Z");
    EXPECT_EQ(overview->GetSectors()[2].name, "A");
    Paint(overview->GetIndustryInfoPanel());
    EXPECT_TRUE(Drew("+5.00%"));
    EXPECT_TRUE(Drew("-3.00%"));
}

// A column whose end value is 0 has no scale: its zero rows draw no bar (rather than dividing by 0), the
// other column still draws.
TEST_F(MarketUISectorsTest, AZeroScaleDrawsNoBar) {
    TenRows();
    SetRankings({{"A", 0, 0, 0}}, {{"B", -2e8f, 0, 0}});
    EXPECT_FLOAT_EQ(overview->GetSectorScaleTop(), 0.0f);
    Paint(overview->GetIndustryInfoPanel());
    EXPECT_TRUE(FillsOf(palette::kRise).empty());
    ASSERT_EQ(FillsOf(palette::kFall).size(), 1u);
    EXPECT_EQ(FillsOf(palette::kFall)[0].width, overview->GetIndustryInfoPanel()->width / 4);
    EXPECT_TRUE(Drew("A"));
    // Nothing at all without rows.
    SetRankings({}, {});
    Paint(overview->GetIndustryInfoPanel());
    EXPECT_TRUE(fills.empty());
    EXPECT_TRUE(drawn.empty());
}

TEST_F(MarketUISectorsTest, AClickOpensTheSectorOfItsRowAndRowBoundariesSelectNothing) {
    TenRows();
    SetRankings({{"A", 3, 0, 0}, {"B", 2, 0, 0}}, {{"C", -1, 0, 0}});
    VisualComponent* panel = overview->GetIndustryInfoPanel();
    const int32_t r = overview->GetIndustryNameLabel()->height;
    const int32_t right = panel->width / 2 + 10;
    struct Case {
        int32_t x, y;
        const char* opened;  // null: nothing
    };
    const Case cases[] = {
        {10, r / 2, "A"},    {10, r + 1, "B"},        {10, 2 * r + 1, "C"},  // a skipped row still opens
        {right, r / 2, "C"}, {right, 2 * r + 1, "A"}, {10, 0, nullptr},
        {10, r, nullptr},    {right, 2 * r, nullptr}, {10, 3 * r + 1, nullptr},  // past the rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        panelHost.calls.clear();
        Press(panel, c.x, c.y);
        if (c.opened)
            EXPECT_EQ(panelHost.calls, std::vector<std::string>{std::string("industry ") + c.opened});
        else
            EXPECT_TRUE(panelHost.calls.empty());
    }
}

}  // namespace
