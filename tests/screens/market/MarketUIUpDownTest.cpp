// The overview's advance/decline panels: buckets read by name into counts and the four minute series (points
// outside 09:00-13:30 left out), the trend axis top, the bars with each bucket on its own side and the ratio
// strip, the bucket clicks' page texts, the crosshair after a double click and the two view buttons.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "screens/market/OverviewPanelsFixture.h"

namespace {

using Points = std::vector<std::pair<int32_t, int32_t>>;

class MarketUIUpDownTest : public overviewtest::OverviewPanelsFixture {
protected:
    void AddBucket(const std::string& key, int32_t count, const Points& trend = {}) {
        RefPtr<GameCenter::UpDown> bucket = MakeRef<GameCenter::UpDown>();
        bucket->key = bucket->label = key;
        bucket->count = count;
        bucket->trend = trend;
        center.upDownList.Add(bucket);
    }
};

TEST_F(MarketUIUpDownTest, BucketsAddIntoTheirSeriesByMinute) {
    AddBucket("down8", 3, {{901, 2}});
    AddBucket("down4", 5, {{901, 1}, {1330, 6}});
    AddBucket("down2", 7, {{902, 4}});
    AddBucket("up2", 11,
              {{901, 9}, {859, 50}, {1331, 50}});  // before the open and after the close: no minute
    AddBucket("up8", 13, {{901, 30}, {1000, 7}});
    AddBucket("up10", 99, {{901, 99}});  // not one of the twelve
    overview->ReadUpDownData();
    const std::vector<UpDownBucket> expected = {{0, 3}, {2, 5}, {3, 7}, {8, 11}, {11, 13}};
    ASSERT_EQ(overview->GetUpDownBuckets().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(overview->GetUpDownBuckets()[i].bucketIndex, expected[i].bucketIndex);
        EXPECT_EQ(overview->GetUpDownBuckets()[i].count, expected[i].count);
    }
    EXPECT_EQ(overview->GetMaxBucketCount(), 13);
    // Minute 1 of the falls: down8 + down4 (+ down2 at minute 2); strong falls without down2.
    ASSERT_GE(overview->GetFallSeries().size(), 271u);
    EXPECT_EQ(overview->GetFallSeries()[1], 3);
    EXPECT_EQ(overview->GetFallSeries()[2], 4);
    EXPECT_EQ(overview->GetFallSeries()[270], 6);  // 13:30 is the chart's right edge
    EXPECT_EQ(overview->GetStrongFallSeries()[1], 3);
    EXPECT_EQ(overview->GetStrongFallSeries().size(), 271u);
    EXPECT_EQ(overview->GetRiseSeries()[1], 39);
    EXPECT_EQ(overview->GetRiseSeries().size(), 61u);
    EXPECT_EQ(overview->GetStrongRiseSeries()[60], 7);
    EXPECT_EQ(overview->GetTrendScaleMax(), 40);  // the largest point is 39
}

// With the falling buckets missing, the rising ones stay on the rising side: the bars are red and the ratio
// strip is red all along.
TEST_F(MarketUIUpDownTest, BarsTakeTheSideOfTheirOwnBucket) {
    AddBucket("up0", 10);
    AddBucket("up4", 20);
    AddBucket("up8", 40);
    overview->ReadUpDownData();
    VisualComponent* panel = overview->GetUdPanel();
    Paint(panel);
    const std::vector<overviewtest::Fill> red = FillsOf(palette::kRise);
    ASSERT_EQ(red.size(), 4u);  // three bars and the strip
    EXPECT_TRUE(FillsOf(palette::kFall).empty() || FillsOf(palette::kFall).front().width == 0);
    const VCLabel* up8 = overview->GetUdLabel(11);
    EXPECT_EQ(red[2].x, up8->left + up8->width * 3 / 8);
    EXPECT_EQ(red[2].height, panel->height);
    EXPECT_EQ(red[2].y, panel->top);
    EXPECT_EQ(red[0].height, panel->height / 4);
    EXPECT_EQ(red[3].width, overview->GetRatePanel()->width);
    EXPECT_TRUE(Drew("40"));
    EXPECT_TRUE(Drew(overview->GetBullLabel()->hint + "70"));
    EXPECT_TRUE(Drew(overview->GetBearLabel()->hint + "0"));

    // Both sides: the strip splits by the falling share.
    center.upDownList.Clear();
    AddBucket("down8", 25);
    AddBucket("up8", 75);
    overview->ReadUpDownData();
    Paint(panel);
    ASSERT_FALSE(FillsOf(palette::kFall).empty());
    EXPECT_EQ(FillsOf(palette::kFall).back().width, overview->GetRatePanel()->width / 4);

    // All counts 0: nothing.
    center.upDownList.Clear();
    AddBucket("down8", 0);
    overview->ReadUpDownData();
    EXPECT_EQ(overview->GetMaxBucketCount(), 0);
    EXPECT_EQ(overview->GetTrendScaleMax(), 4);
    Paint(panel);
    EXPECT_TRUE(fills.empty());
}

TEST_F(MarketUIUpDownTest, ABucketClickOpensTheRiseFallPageOfItsCaption) {
    const std::pair<const char*, const char*> texts[] = {
        {"+8", "up8"}, {"-2", "down2"}, {"0", "0"}, {"", ""}};
    for (const auto& [caption, text] : texts)
        EXPECT_EQ(MarketUI::BucketPageText(caption), text) << caption;

    for (const char* key :
         {"down8", "down6", "down4", "down2", "down1", "down0", "up0", "up1", "up2", "up4", "up6", "up8"})
        AddBucket(key, 5);
    overview->ReadUpDownData();
    VisualComponent* panel = overview->GetUdPanel();
    struct Case {
        int32_t label;  // the label whose middle is clicked; -1 for its left edge
        const char* page;
    };
    for (const Case& c : {Case{11, "up8"}, Case{3, "down2"}, Case{0, "down8"}, Case{6, "up0"}}) {
        SCOPED_TRACE(c.page);
        panelHost.calls.clear();
        const VCLabel* label = overview->GetUdLabel(c.label);
        Press(panel, label->left - panel->left + label->width / 2, 10);
        EXPECT_EQ(panelHost.calls, std::vector<std::string>{std::string("risefall ") + c.page});
    }
    // A label's own edge is no label's.
    panelHost.calls.clear();
    Press(panel, overview->GetUdLabel(1)->left - panel->left, 10);
    EXPECT_TRUE(panelHost.calls.empty());
}

// With a bucket left out of the reply, each bucket is still hit on its own label: the last one opens its page
// and the missing one's label opens none.
TEST_F(MarketUIUpDownTest, ABucketMissingFromTheReplyMovesNoOtherBucketsLabel) {
    for (const char* key :
         {"down8", "down6", "down4", "down2", "down1", "down0", "up0", "up1", "up2", "up4", "up8"})
        AddBucket(key, 5);  // no "up6"
    overview->ReadUpDownData();
    ASSERT_EQ(overview->GetUpDownBuckets().size(), 11u);
    VisualComponent* panel = overview->GetUdPanel();
    const auto click = [&](int32_t index) {
        panelHost.calls.clear();
        const VCLabel* label = overview->GetUdLabel(index);
        Press(panel, label->left - panel->left + label->width / 2, 10);
        return panelHost.calls;
    };
    EXPECT_EQ(click(11), std::vector<std::string>{"risefall up8"});
    EXPECT_EQ(click(9), std::vector<std::string>{"risefall up4"});
    EXPECT_TRUE(click(10).empty());

    // An empty reply leaves the first label its page.
    center.upDownList.Clear();
    overview->ReadUpDownData();
    EXPECT_EQ(click(0), std::vector<std::string>{"risefall down8"});
    EXPECT_TRUE(click(1).empty());
}

TEST_F(MarketUIUpDownTest, TheCrosshairFollowsThePointerOnlyAfterADoubleClick) {
    AddBucket("up2", 1, {{901, 3}, {1000, 8}});
    AddBucket("up8", 1, {{1000, 2}});
    AddBucket("down2", 1, {{1000, 5}});
    overview->ReadUpDownData();
    VisualComponent* trend = overview->GetUdTrendPanel();
    const std::string hint = overview->GetInfoViewer()->hint;
    const float step = trend->width / 270.0f;
    const int32_t atTen = static_cast<int32_t>(60 * step);
    Press(trend, atTen, 10, kHandlerMouseMove);
    EXPECT_FALSE(overview->IsTrendHovered());
    EXPECT_EQ(overview->GetTrendHoverIndex(), 0);

    Press(trend, atTen, 10, kHandlerDoubleClick);
    EXPECT_TRUE(overview->IsTrendHovered());
    EXPECT_EQ(overview->GetTrendHoverIndex(), 60);
    EXPECT_FLOAT_EQ(overview->GetTrendHoverX(), step * 60);
    EXPECT_EQ(overview->GetXLabel()->caption, "10:00");
    std::string info;
    for (const std::string& line : overview->GetInfoViewer()->source)
        info += line;
    EXPECT_NE(info.find(">10<"), std::string::npos) << info;  // up 2 %: 8 + 2
    EXPECT_NE(info.find(">5<"), std::string::npos) << info;

    Press(trend, static_cast<int32_t>(1 * step), 10, kHandlerMouseMove);
    EXPECT_EQ(overview->GetTrendHoverIndex(), 1);
    EXPECT_EQ(overview->GetXLabel()->caption, "09:01");

    Press(trend, atTen, 10, kHandlerDoubleClick);
    EXPECT_FALSE(overview->IsTrendHovered());
    EXPECT_EQ(overview->GetInfoViewer()->source, std::vector<std::string>{hint});

    // The trend line: minute 0 is not drawn, minute 60 at its x, the value from the top of the axis.
    const auto line = overview->TrendLine(overview->GetRiseSeries(), 0, 0, 270, 100);
    ASSERT_EQ(line.size(), 2u);
    EXPECT_FLOAT_EQ(line[0].x, 1.0f);
    EXPECT_FLOAT_EQ(line[1].x, 60.0f);
    EXPECT_FLOAT_EQ(line[1].y, (12.0f - 10.0f) * 100.0f / 12.0f);
}

TEST_F(MarketUIUpDownTest, TheViewButtonsSwitchBetweenBarsAndTrend) {
    EXPECT_TRUE(overview->GetUdPanel()->visible);
    EXPECT_FALSE(overview->GetUdTrendPanel()->visible);
    Press(overview->GetTypeButton(1), 5, 5, kHandlerMouseUp);
    EXPECT_TRUE(overview->GetTypeButton(1)->down);
    EXPECT_FALSE(overview->GetTypeButton(0)->down);
    EXPECT_TRUE(overview->GetUdTrendPanel()->visible);
    EXPECT_TRUE(overview->GetInfoViewer()->visible);
    EXPECT_FALSE(overview->GetUdPanel()->visible);
    EXPECT_FALSE(overview->GetUdLabel(5)->visible);
    Press(overview->GetTypeButton(0), 5, 5, kHandlerMouseUp);
    EXPECT_TRUE(overview->GetUdPanel()->visible);
    EXPECT_TRUE(overview->GetUdLabel(5)->visible);
    EXPECT_FALSE(overview->GetUdTrendPanel()->visible);
    EXPECT_FALSE(overview->GetInfoViewer()->visible);
}

}  // namespace
