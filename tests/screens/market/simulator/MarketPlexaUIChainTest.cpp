// The market chart's data chain against the service simulator: the surprise index, the market K-line and the
// net profile asked for in that order, joined into the days all three lists hold; a second showing asks for the
// net profile alone; a step that fails, or meets an expired token, is asked again and the chain goes on.
#include "screens/market/MarketPlexaUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "datacenter/StrategyFixture.h"
#include "screens/ScreenHostFixture.h"
#include "support/RecordingDisplay.h"

namespace {

class MarketPlexaUIChainTest : public replytest::StrategyFixture {
protected:
    void SetUp() override {
        StrategyFixture::SetUp();
        center.memberInfo.memberToken = "mt-test";
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
    }
    void TearDown() override {
        if (chart)
            chart->Close();
        window.Update(0.0f);
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        StrategyFixture::TearDown();
    }
    bool RunChart(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        return RunUntil([&] {
            chart->Update(0.016f);
            center.UpdateKeptSets(0.016f);
            window.Pump();
            for (; seen < window.messages.size(); ++seen) {
                bool handled = false;
                chart->OnMessage(window.messages[seen], &handled);
            }
            return done();
        });
    }
    // The chain's requests in the order they arrived.
    std::vector<std::string> ChainSteps() {
        std::vector<std::string> out;
        for (const replytest::LoggedTrans& request : LoggedTransRequests())
            if (request.txid == "KSV_O_58")
                out.push_back("KSV_O_58");
        for (const replytest::LoggedRequest& request : Logged()) {
            for (const char* step : {"BU1-10001a/IX0001/999", "BU1-10017a/IX0001/999"})
                if (request.path.find(step) != std::string::npos)
                    out.push_back(step);
        }
        return out;
    }

    void OpenChart() {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        chart = new MarketPlexaUI();  // its manager deletes it once it closes
        ASSERT_TRUE(chart->Open(false));
        chart->RequestResize(1600, 800);
    }
    int Count(const std::string& step) {
        const std::vector<std::string> steps = ChainSteps();
        return static_cast<int>(std::count(steps.begin(), steps.end(), step));
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    MarketPlexaUI* chart = nullptr;
};

TEST_F(MarketPlexaUIChainTest, TheChainJoinsTheDaysAllThreeListsHoldAndAShowingRefetchesOnlyTheNetProfile) {
    {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        chart = new MarketPlexaUI();  // its manager deletes it once it closes
        ASSERT_TRUE(chart->Open(false));
    }
    chart->RequestResize(1600, 800);
    chart->SetVisible(true);
    ASSERT_TRUE(RunChart([&] { return !chart->GetPoints().empty(); }));
    EXPECT_EQ(ChainSteps(), (std::vector<std::string>{"KSV_O_58", "BU1-10001a/IX0001/999", "BU1-10017a/IX0001/999"}));
    ASSERT_EQ(center.surpriseIndexList.Size(), 999u);
    ASSERT_EQ(center.marketChartList1.Size(), 999u);
    // The simulator's net profile leaves out eleven days; the chart leaves them out too.
    const size_t profitDays = center.netProfileList.Size();
    ASSERT_LT(profitDays, 999u);
    const std::vector<MarketDayPoint>& points = chart->GetPoints();
    EXPECT_EQ(points.size(), profitDays);
    for (const MarketDayPoint& point : points)
        EXPECT_TRUE(center.netProfileList.Find(point.date)) << point.date;
    // 999 trading days of the market calendar, its holidays left out, end on 2026-11-30.
    EXPECT_EQ(points.front().date, "20221026");
    EXPECT_EQ(points.back().date, "20261130");
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end(),
                               [](const MarketDayPoint& a, const MarketDayPoint& b) { return a.date < b.date; }));
    // The newest 120 days in the window; amounts of hundreds of hundred millions, ratios of the market.
    EXPECT_EQ(chart->FirstDay(), static_cast<int32_t>(points.size()) - MarketPlexaUI::kWindowDays);
    EXPECT_GT(points.back().amountHundredMillions, 100.0f);
    EXPECT_GT(points.back().ratio, 5.0f);
    EXPECT_NE(points.back().deviation, 0.0f);

    // A second showing: the net profile again, the other two lists kept.
    chart->SetVisible(false);
    chart->SetVisible(true);
    EXPECT_TRUE(chart->GetPoints().empty());
    ASSERT_TRUE(RunChart([&] { return !chart->GetPoints().empty(); }));
    EXPECT_EQ(ChainSteps(), (std::vector<std::string>{"KSV_O_58", "BU1-10001a/IX0001/999", "BU1-10017a/IX0001/999",
                                                      "BU1-10017a/IX0001/999"}));
    EXPECT_EQ(chart->GetPoints().size(), profitDays);
}

// The K-line step fails once (a server error, or the expired data token the data centre renews): the chart's
// set asks again, after its retry delay or with the new token, and the chain goes on to the net profile.
TEST_F(MarketPlexaUIChainTest, AStepThatFailsIsAskedAgainAndTheChainGoesOn) {
    struct Case {
        const char* what;
        bool expire;
        const char* rule;
    };
    const Case cases[] = {
        {"server error", false, R"("route":"BU1-10001a/IX0001","status":500,"times":1)"},
        {"expired token", true, nullptr},
    };
    OpenChart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        center.marketChartList1.Clear();  // the chain asks for the K-line again
        const int before = Count("BU1-10001a/IX0001/999");
        const std::string token = center.dataToken;
        if (c.rule)
            AddRule(c.rule);
        if (c.expire)
            ExpireTokens();
        chart->SetVisible(true);
        ASSERT_TRUE(RunChart([&] {
            return Count("BU1-10001a/IX0001/999") == before + 1 &&
                   !center.Keeper().AwaitsReply(chart->GetKLineSet());
        }));
        EXPECT_TRUE(chart->GetPoints().empty());
        if (!c.expire)
            center.UpdateKeptSets(5.0f);  // the retry delay
        ASSERT_TRUE(RunChart([&] { return !chart->GetPoints().empty(); }));
        EXPECT_EQ(Count("BU1-10001a/IX0001/999"), before + 2);
        EXPECT_EQ(center.dataToken != token, c.expire);
        EXPECT_EQ(chart->GetPoints().size(), center.netProfileList.Size());
        chart->SetVisible(false);
    }
}

}  // namespace
