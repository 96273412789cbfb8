// The K-line analysis panel's request chains against the service simulator: the day chain asks once for each
// of its six series and builds the bars, and once its lists are loaded a new show asks for nothing; a day chart
// of 30 records (another screen's) is asked again in full; minute bars are polled again only in trading hours,
// while a failed minute request is asked again at any hour; two replies that each ask for a rebuild in one
// frame rebuild once; a 401 renews the data token and the link is asked again, another failure is asked again
// after the retry delay; another screen's reply to the same request moves nothing.
#include "screens/analysis/AnalyseKUI.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/VCButton.h"
#include "controls/VCScrollBar.h"
#include "globalfunc/MarketRules.h"
#include "screens/analysis/simulator/KLineRequestsFixture.h"

namespace {

using klinetest::kDayChain;
class AnalyseKUIRequestsTest : public klinetest::RequestsFixture<klinetest::PanelProbe> {
protected:
    void SetUp() override {
        RequestsFixture::SetUp();
        klinetest::g_now = klinetest::MarketTime(2026, 1, 2, 10, 0);
        SetMarketClock(&klinetest::PinnedClock);
    }
    void SelectMode(int32_t mode) {
        panel->SelectBarMode(panel->dateTimeButtons_[static_cast<size_t>(mode)], VCEventArgs{});
    }
};

TEST_F(AnalyseKUIRequestsTest, TheDayChainAsksOnceForEachSeriesAndALoadedChainSendsNothing) {
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return panel->bars_.size() > 300; }));
    Settle();
    for (const char* part : kDayChain)
        EXPECT_EQ(Sent(part), 1) << part;
    const size_t logged = Logged().size();
    EXPECT_EQ(logged, std::size(kDayChain));
    // The window ends at the newest bar, which the day chart's last record gives.
    EXPECT_EQ(panel->scrollBar0_->position + panel->stack_.VisibleCount(), static_cast<int32_t>(panel->bars_.size()));

    // Shown again, the panel empties its bars; every list is loaded, so the chain is skipped to the rebuild.
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(panel->bars_.empty());
    panel->Update(0.016f);
    EXPECT_TRUE(panel->bars_.empty()) << "the skipped chain asks for the rebuild of the next frame";
    panel->Update(0.016f);
    EXPECT_GT(panel->bars_.size(), 300u);
    Settle();
    EXPECT_EQ(Logged().size(), logged);
}

TEST_F(AnalyseKUIRequestsTest, ADayChartOfThirtyRecordsIsAskedAgainInFull) {
    ASSERT_TRUE(center.RequestCandleChart10001a("2330", 30, false, false, "AnalyseRealtimeChartUI"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCandleChart));
    ASSERT_EQ(center.candleChartList1.Size(), 30u);
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return panel->bars_.size() > 300; }));
    EXPECT_EQ(Sent("BU1-10001a/2330/999"), 1);
}

// The minute bars of the shown length are asked for when the mode opens and again 15 s after each reply only
// while the market clock is in the session of a trading day.
TEST_F(AnalyseKUIRequestsTest, MinuteBarsArePolledAgainOnlyInTradingHours) {
    struct Case {
        const char* name;
        int hour, minute;
        bool tradingDay;
        int asked;  // after the first request and 40 s more
    };
    const Case cases[] = {
        {"morning session", 10, 0, true, 3},
        {"at 13:31", 13, 31, true, 3},
        {"before the open", 8, 30, true, 1},
        {"after the close", 13, 45, true, 1},
        {"a day without trading", 10, 0, false, 1},
    };
    OpenPanel();
    Settle();  // the day chain of the show
    int asked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        klinetest::g_now = klinetest::MarketTime(2026, 1, 2, c.hour, c.minute);
        center.isTradingDay = c.tradingDay;
        SelectMode(0);
        ASSERT_TRUE(RunPanel([&] { return Sent("mkHistory/1/2330") == asked + 1; }));
        const KeepId minutes = panel->minuteSets_[0];
        for (int turn = 0; turn < 2; ++turn) {  // two more 15-second turns in the session
            ASSERT_TRUE(RunPanel([&] { return !center.Keeper().AwaitsReply(minutes); }));
            Frame(15.5f);
        }
        Settle();
        EXPECT_EQ(Sent("mkHistory/1/2330") - asked, c.asked);
        asked = Sent("mkHistory/1/2330");
        EXPECT_EQ(Sent("mkHistory/3/2330"), 0) << "only the shown length counts down";
    }
    EXPECT_FALSE(panel->bars_.empty());
    EXPECT_EQ(panel->GetBarMode(), 0);
}

// A failed minute request is asked again after the retry delay at any hour; only the refresh after a reply waits
// for the session.
TEST_F(AnalyseKUIRequestsTest, AFailedMinuteRequestIsAskedAgainOutsideTradingHours) {
    OpenPanel();
    Settle();  // the day chain of the show
    klinetest::g_now = klinetest::MarketTime(2026, 1, 2, 15, 0);
    AddRule(R"("route":"mkHistory/1/2330","status":500,"times":1)");
    SelectMode(0);
    const KeepId minutes = panel->minuteSets_[0];
    ASSERT_TRUE(RunPanel([&] { return Sent("mkHistory/1/2330") == 1 && !center.Keeper().AwaitsReply(minutes); }));
    Frame(5.1f);
    Settle();
    EXPECT_EQ(Sent("mkHistory/1/2330"), 2);
    Frame(15.5f);
    Settle();
    EXPECT_EQ(Sent("mkHistory/1/2330"), 2) << "no refresh after the close";
}

TEST_F(AnalyseKUIRequestsTest, TwoRebuildRequestsInOneFrameRebuildOnce) {
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return panel->bars_.size() > 300; }));
    Settle();
    // The calendar's and the week candles' replies both end a chain, which asks for the rebuild.
    panel->OnStepAnswered(AnalyseKUI::kCalendarStep);
    panel->OnStepAnswered(AnalyseKUI::kWeekCandleStep);
    panel->bars_.back().close = -1.0f;  // a mark that only a rebuild rewrites
    panel->Update(0.016f);
    ASSERT_GT(panel->bars_.back().close, 0.0f) << "rebuilt in the next frame";
    panel->bars_.back().close = -1.0f;
    panel->Update(0.016f);
    EXPECT_EQ(panel->bars_.back().close, -1.0f) << "and not again";
}

// A 401 renews the token and the link that met it is asked again with the new one; another failure, which
// stopped the chain before, is asked again after the retry delay.
struct FailedLink {
    int status;
};

class AnalyseKUIFailedLinkTest : public AnalyseKUIRequestsTest, public ::testing::WithParamInterface<FailedLink> {};

TEST_P(AnalyseKUIFailedLinkTest, TheFailedLinkIsAskedAgainAndTheChainGoesOn) {
    const FailedLink c = GetParam();
    AddRule(R"("route":"BU1-10021a","status":)" + std::to_string(c.status) + R"(,"times":1)");
    const std::string firstToken = center.dataToken;
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return panel->bars_.size() > 300; }));
    Settle();
    EXPECT_EQ(Sent("BU1-10021a/2330/999"), 2);
    EXPECT_EQ(Sent("BU1-10001a/2330/999"), 1) << "the link before is not asked again";
    EXPECT_EQ(Sent("BU1-10036a/2330"), 1);
    EXPECT_EQ(center.dataToken != firstToken, c.status == 401);
}

INSTANTIATE_TEST_SUITE_P(Statuses, AnalyseKUIFailedLinkTest, ::testing::Values(FailedLink{401}, FailedLink{500}),
                         [](const ::testing::TestParamInfo<FailedLink>& info) {
                             return "Status" + std::to_string(info.param.status);
                         });

// The same institutional rows asked by another screen, answered while the panel's own request is on its way, do
// not take the chain on to the indicator rows.
TEST_F(AnalyseKUIRequestsTest, AnotherScreensReplyToTheSameRequestMovesNothing) {
    AddRule(R"("route":"BU1-10002a","delayMs":1000,"times":1)");
    OpenPanel();
    const KeepId corporate = panel->stepSets_[AnalyseKUI::kCorporateStep];
    ASSERT_TRUE(RunPanel([&] { return center.Keeper().AwaitsReply(corporate); }));
    const int before = window.Count(GameCenter::kMsgCorporateData);
    ASSERT_TRUE(center.RequestCorporateData10002a("2330", 999, false, "OtherScreen"));
    ASSERT_TRUE(RunPanel([&] { return window.Count(GameCenter::kMsgCorporateData) > before; }));
    ASSERT_TRUE(center.Keeper().AwaitsReply(corporate)) << "the panel's own reply came first";
    EXPECT_GT(center.corporateList1.Size(), 0u);
    EXPECT_EQ(Sent("BU1-12189a"), 0);

    ASSERT_TRUE(RunPanel([&] { return panel->bars_.size() > 300; }));
    Settle();
    EXPECT_EQ(Sent("BU1-10002a/2330/999"), 2);
    EXPECT_EQ(Sent("BU1-12189a/2330/999"), 1);
}

}  // namespace
