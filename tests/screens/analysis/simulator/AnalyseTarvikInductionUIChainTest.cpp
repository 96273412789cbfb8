// The Tarvik induction panel's request walk against the service simulator: K-line rows, the bull/bear icons,
// corporate rows, the EMA-23 series and the high/low match, then the bars; a 401 at any step renews its token
// (the data token or the Tarvik one) and the walk resumes at that step; the stock's long/short history
// becomes the trigger rows when the frame's strategy chain is done.
#include "screens/analysis/AnalyseTarvikInductionUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/VCScrollBar.h"
#include "datacenter/StrategyMarks.h"
#include "screens/analysis/AnalyseTarvikInductionUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace analysetarvikinductionuichaintest {
namespace {

class AnalyseTarvikInductionUIChainTest
    : public chaintest::AnalysisPanelChainFixture<tarvikinductiontest::TarvikProbe,
                                                  tarvikinductiontest::TarvikStock> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        ASSERT_TRUE(center.RequestTarvikToken("test"));
        ASSERT_TRUE(RunUntil([&] { return !center.roleTokenPending.tarvik && !center.tarvikToken.empty(); }));
        owner.SetRecordOf("2454");
    }
    // Requests of the scope whose path or body names `fragment`.
    int Asked(const std::string& fragment) {
        int n = 0;
        for (const auto& request : Logged())
            n += request.path.find(fragment) != std::string::npos ||
                 request.body.find(fragment) != std::string::npos;
        return n;
    }
    // The place of the first request naming `fragment` among the scope's requests; their count when none did.
    size_t FirstAsked(const std::vector<replytest::LoggedRequest>& logged, const std::string& fragment) {
        for (size_t i = 0; i < logged.size(); ++i)
            if (logged[i].path.find(fragment) != std::string::npos)
                return i;
        return logged.size();
    }
    bool Built() { return panel && !panel->bars_.empty(); }
};

// The walk's steps in their order, as the simulator logs their paths.
const char* const kTarvikWalkSteps[] = {"BU1-10001a", "cowbear/kline", "BU1-10002a", "ema/23",
                                        "highLow/match"};

TEST_F(AnalyseTarvikInductionUIChainTest, TheWalkAsksEachStepOnceInItsOrderAndBuildsTheBars) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    const std::vector<replytest::LoggedRequest> logged = Logged();
    size_t previous = 0;
    for (const char* step : kTarvikWalkSteps) {
        EXPECT_EQ(Asked(step), 1) << step;
        const size_t at = FirstAsked(logged, step);
        EXPECT_GE(at, previous) << step;
        previous = at;
    }
    // The service's EMA-23 on the bars of its dates, the icons sorted by their type, the dated marks on
    // their bars; the record without a key names none.
    const auto& bars = panel->bars_;
    EXPECT_TRUE(std::any_of(bars.begin(), bars.end(),
                            [](const TarvikInductionBar& bar) { return bar.ema23 > 0.0f; }));
    EXPECT_FALSE(panel->iconDates1_.empty());
    EXPECT_FALSE(panel->iconDates2_.empty());
    for (const std::string& date : panel->iconDates1_)
        EXPECT_EQ(date.size(), 8u) << date;
    ASSERT_FALSE(panel->highLowMarks_.empty());
    for (const TarvikHighLowMark& mark : panel->highLowMarks_)
        EXPECT_NE(mark.direction, 0.0f);
    EXPECT_EQ(panel->scrollBar0_->position + panel->stack_.VisibleCount(), static_cast<int32_t>(bars.size()));
}

// A list of 30 K-line records was asked short by another screen; one of 31 is held and passed at once.
TEST_F(AnalyseTarvikInductionUIChainTest, AListOfThirtyRecordsIsAskedAgainOneOfThirtyOneIsHeld) {
    const struct {
        const char* stock;
        int candlesAfterSecondShow;
    } cases[] = {
        {"6902", 0},
        {"6901", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        owner.SetRecordOf(c.stock);
        center.candleChartList1.Clear();
        if (!panel)
            OpenPanel();
        panel->SetVisible(false);
        panel->SetVisible(true);
        ASSERT_TRUE(RunFrames([&] { return Built(); }));
        SettleFrames();
        const int before = Asked(std::string("BU1-10001a/") + c.stock);
        panel->SetVisible(false);
        panel->SetVisible(true);
        ASSERT_TRUE(panel->bars_.empty());
        ASSERT_TRUE(RunFrames([&] { return Built(); }));
        SettleFrames();
        EXPECT_EQ(Asked(std::string("BU1-10001a/") + c.stock) - before, c.candlesAfterSecondShow);
    }
}

// Each step's 401 renews its own token and asks the same step again: the walk neither skips the steps after
// a bull/bear 401 nor stalls after a data-token one.
TEST_F(AnalyseTarvikInductionUIChainTest, A401AtAnyStepRenewsItsTokenAndTheWalkResumesThere) {
    const struct {
        const char* route;
        bool tarvik;
    } cases[] = {
        {"BU1-10001a", false}, {"cowbear/kline", true},  {"BU1-10002a", false},
        {"ema/23", true},      {"highLow/match", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        if (panel) {
            panel->Close();
            window.Update(0.0f);
            panel = nullptr;
        }
        // Nothing of the stock held yet.
        center.candleChartList1.Clear();
        center.corporateList1.Clear();
        center.ema23List.Clear();
        center.cowbearKLineList.Clear();
        center.dataHighLowList.Clear();
        std::vector<int> before;
        for (const char* step : kTarvikWalkSteps)
            before.push_back(Asked(step));
        const std::string firstToken = c.tarvik ? center.tarvikToken : center.dataToken;
        AddRule(std::string(R"("route":")") + c.route + R"(","status":401,"times":1)");
        OpenPanel();
        ASSERT_TRUE(RunFrames([&] { return Built(); }));
        SettleFrames();
        EXPECT_NE(c.tarvik ? center.tarvikToken : center.dataToken, firstToken);
        for (size_t k = 0; k < std::size(kTarvikWalkSteps); ++k) {
            const std::string step = kTarvikWalkSteps[k];
            EXPECT_EQ(Asked(step) - before[k], step == c.route ? 2 : 1) << step;
        }
        EXPECT_FALSE(panel->iconDates1_.empty());
    }
}

TEST_F(AnalyseTarvikInductionUIChainTest, TheStocksLongShortHistoryBecomesTheTriggerRowsNewestFirst) {
    // The service's history of the day holds only the signals traded so far, none in the session's first
    // minutes: this history of two days, out of order, holds whatever the clock says.
    std::string history;
    for (const char* at : {"202612140921", "202612150905", "202612141002", "202612150931"}) {
        history += std::string(history.empty() ? "" : ",") + R"({"datetime":")" + at +
                   R"(","symbol":"2454","id":"903","name":"Tarvik 903","price":"1200.00","change":"5.00",)"
                   R"("change_range":"0.42","attack_m":"1.5","volume_p":"1.1","current_match":"Y"})";
    }
    AddRule(R"("route":"strategyLongShort/history/symbol/2454","override":{"data":[)" + history + "]}");
    OpenPanel();
    ASSERT_TRUE(center.RequestTarvikLongShortHistoryBySymbol("2454", false, "test"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgTarvikLongShortHistoryBySymbol, 1));
    ASSERT_EQ(center.strategyHistoryList1.Size(), 4u);
    owner.Notify(SelectedStock::Change::kStrategyChainDone);
    const std::vector<InductionItem>& rows = panel->triggerRows_;
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(rows.front().firstOfDate);
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1].dateText + rows[i - 1].timeText, rows[i].dateText + rows[i].timeText) << i;
    // Another stock selected: its rows wait for its own history.
    owner.SetRecordOf("2330");
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_TRUE(panel->triggerRows_.empty());
}

}  // namespace
}  // namespace analysetarvikinductionuichaintest
