// The stock induction panel's requests against the service simulator: K-line rows, corporate rows and the
// Marrowin high/low marks one after another, the signal history 0.3 s after the first; a K-line list of 30
// records counts as asked short and is asked again, one of 31 is held; a 401 at any step renews that step's
// token and the same step is asked again, another error stops the chain until the next show; the history is
// asked every minute in trading hours and once outside them; a reply held back past a change of stock builds
// nothing of the old stock.
#include "screens/stock/AnalyseInductionUI.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "globalfunc/MarketRules.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace analyseinductionuichaintest {
namespace {

std::time_t& InductChainSeconds() {
    static std::time_t seconds = 0;
    return seconds;
}
std::time_t InductChainClock() {
    return InductChainSeconds();
}

class AnalyseInductionUIChainTest
    : public chaintest::AnalysisPanelChainFixture<AnalyseInductionUI, paneltest::StockProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        owner.SetStock("6902");
        // A trading day's morning unless a test says otherwise.
        PinClock(10, 0);
        center.isTradingDay = true;
    }
    void TearDown() override {
        AnalysisPanelChainFixture::TearDown();
        SetMarketClock(nullptr);
    }
    static void PinClock(int32_t hour, int32_t minute) {
        InductChainSeconds() = static_cast<std::time_t>(MarketEpochSeconds(2026, 12, 1, hour, minute, 0));
        SetMarketClock(&InductChainClock);
    }
    // Requests of the scope whose path names `part`, and the order of the first of each.
    int Asked(const std::string& part) { return Sent(part); }
    int FirstAt(const std::string& part) {
        const std::vector<replytest::LoggedRequest> logged = Logged();
        for (size_t i = 0; i < logged.size(); ++i)
            if (logged[i].path.find(part) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    }
    // The chain has asked its last step and the history has become rows.
    bool Settled(const std::string& stock) {
        return Asked("logic/highLow/" + stock) >= 1 && !panel->GetRows().empty();
    }
    void ClosePanel() {
        if (!panel)
            return;
        panel->Close();
        window.Update(0.0f);
        panel = nullptr;
    }
};

TEST_F(AnalyseInductionUIChainTest, TheStepsFollowEachOtherAndTheHistoryBecomesRows) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Settled("6902"); }));
    SettleFrames();
    const char* steps[] = {"BU1-10001a/6902", "BU1-10002a/6902", "logic/highLow/6902"};
    for (const char* step : steps)
        EXPECT_EQ(Asked(step), 1) << step;
    EXPECT_LT(FirstAt("BU1-10001a/6902"), FirstAt("BU1-10002a/6902"));
    EXPECT_LT(FirstAt("BU1-10002a/6902"), FirstAt("logic/highLow/6902"));
    EXPECT_LT(FirstAt("BU1-10001a/6902"), FirstAt("logic/history/6902"));
    EXPECT_EQ(Asked("logic/history/6902"), 1);
    // The chart of the stock's 31 days, its window ending at the newest.
    EXPECT_EQ(panel->GetBars().size(), 31u);
    EXPECT_EQ(panel->FirstVisibleBar() + panel->GetVisibleCount(), 31);
    // The stock's signals, newest first, each with its date and a price.
    const std::vector<InductionItem>& rows = panel->GetRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].dateText.size(), 10u);
        EXPECT_FALSE(rows[i].title.empty());
        EXPECT_FALSE(rows[i].valueText.empty());
        if (i > 0)
            EXPECT_GE(rows[i - 1].dateText + rows[i - 1].timeText, rows[i].dateText + rows[i].timeText);
    }
    EXPECT_TRUE(rows.front().firstOfDate);
}

// Without a stock nothing is asked, however long the panel shows.
TEST_F(AnalyseInductionUIChainTest, WithoutAStockNothingIsAsked) {
    owner.SetStock("");
    const size_t before = Logged().size();
    OpenPanel();
    int frames = 0;
    ASSERT_TRUE(RunFrames([&] { return ++frames > 60; }));
    panel->Update(AnalyseInductionUI::kHistoryRefresh);
    SettleFrames();
    EXPECT_EQ(Logged().size(), before);
    EXPECT_TRUE(panel->GetBars().empty());
    EXPECT_TRUE(panel->GetRows().empty());
}

TEST_F(AnalyseInductionUIChainTest, AListOfThirtyRecordsIsAskedAgainOneOfThirtyOneIsHeld) {
    const struct {
        const char* stock;
        int candlesAfterSecondShow;
    } cases[] = {
        {"6902", 1},
        {"6901", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        owner.SetStock(c.stock);
        center.ClearStockLists();  // as the page's model does for another stock
        if (!panel)
            OpenPanel();
        panel->SetVisible(false);
        panel->SetVisible(true);
        const std::string route = std::string("BU1-10001a/") + c.stock;
        const int before = Asked(route);
        ASSERT_TRUE(RunFrames([&] { return Settled(c.stock); }));
        SettleFrames();
        const int highLow = Asked(std::string("logic/highLow/") + c.stock);
        panel->SetVisible(false);
        panel->SetVisible(true);
        ASSERT_TRUE(panel->GetRows().empty());
        ASSERT_TRUE(RunFrames([&] { return Asked(std::string("logic/highLow/") + c.stock) > highLow; }));
        SettleFrames();
        EXPECT_EQ(Asked(route) - before, c.candlesAfterSecondShow);
    }
}

TEST_F(AnalyseInductionUIChainTest, A401AtAnyStepRenewsItsTokenAndAsksThatStepAgain) {
    const struct {
        const char* route;
        bool marrowin;  // the step travels with the Marrowin token, else with the data token
    } cases[] = {
        {"BU1-10001a", false},
        {"BU1-10002a", false},
        {"logic/highLow/", true},
        {"logic/history/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        ClosePanel();
        // Nothing of the stock held yet.
        center.candleChartList1.Clear();
        center.corporateList1.Clear();
        const int before = Asked(c.route);
        const int highLowBefore = Asked("logic/highLow/6902");
        // A token to expire: the first case's chain asks for the Marrowin token itself.
        const std::string dataToken = center.dataToken;
        const std::string marrowinToken = center.marrowinToken;
        AddRule(std::string(R"("route":")") + c.route + R"(","status":401,"times":1)");
        OpenPanel();
        ASSERT_TRUE(RunFrames(
            [&] { return Asked("logic/highLow/6902") > highLowBefore && !panel->GetRows().empty(); }));
        SettleFrames();
        EXPECT_EQ(Asked(c.route) - before, 2);
        if (c.marrowin) {
            EXPECT_NE(center.marrowinToken, marrowinToken);
            EXPECT_EQ(center.dataToken, dataToken);
        } else {
            EXPECT_NE(center.dataToken, dataToken);
        }
    }
}

// Another error stops the chain at its step, which is not asked again on its own; showing the panel again
// starts the chain afresh.
TEST_F(AnalyseInductionUIChainTest, AnErrorStopsTheChainUntilTheNextShow) {
    AddRule(R"("route":"BU1-10002a","status":500,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Asked("BU1-10002a/6902") == 1 && !panel->GetRows().empty(); }));
    // Longer than the keeper's usual wait before it asks a failed set again.
    int frames = 0;
    ASSERT_TRUE(RunFrames([&] { return ++frames > 400; }));
    EXPECT_EQ(Asked("BU1-10002a/6902"), 1);
    EXPECT_EQ(Asked("logic/highLow/6902"), 0);
    EXPECT_TRUE(panel->GetBars().empty());
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(RunFrames([&] { return Settled("6902"); }));
    SettleFrames();
    EXPECT_EQ(Asked("BU1-10002a/6902"), 2);
    EXPECT_EQ(panel->GetBars().size(), 31u);
}

// Asked on a trading day between 09:00 and 13:35, the history is asked again a minute later; asked at 13:36,
// before 09:00 or on another day, it is asked once, even when the clock has reached the session since.
TEST_F(AnalyseInductionUIChainTest, TheHistoryRepeatsEveryMinuteOnlyInTradingHours) {
    const struct {
        const char* name;
        bool tradingDay;
        int32_t hour, minute;            // when the panel is shown
        int32_t laterHour, laterMinute;  // the clock a minute on
        int expected;
    } cases[] = {
        {"morning", true, 10, 0, 10, 1, 2},
        {"after the close", true, 13, 36, 13, 37, 1},
        {"holiday", false, 10, 0, 10, 1, 1},
        {"before the open", true, 8, 59, 9, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClosePanel();
        center.isTradingDay = c.tradingDay;
        PinClock(c.hour, c.minute);
        const int before = Asked("logic/history/6902");
        OpenPanel();
        ASSERT_TRUE(RunFrames([&] { return Settled("6902"); }));
        SettleFrames();
        ASSERT_EQ(Asked("logic/history/6902") - before, 1);
        PinClock(c.laterHour, c.laterMinute);
        panel->Update(AnalyseInductionUI::kHistoryRefresh);
        SettleFrames();
        EXPECT_EQ(Asked("logic/history/6902") - before, c.expected);
    }
}

// A reply held back until another stock is shown moves nothing of the old stock on: the old stock's chain
// stops there, the new one's runs to its end and its rows are its own.
TEST_F(AnalyseInductionUIChainTest, AReplyHeldBackPastAStockChangeBuildsOnlyTheNewStock) {
    const struct {
        const char* route;
        const char* oldNext;  // the step the old stock's reply would have asked
    } cases[] = {
        {"BU1-10001a", "BU1-10002a/6902"},
        {"logic/history", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        ClosePanel();
        owner.SetStock("6902");
        center.candleChartList1.Clear();
        center.corporateList1.Clear();
        const int oldNext = c.oldNext ? Asked(c.oldNext) : 0;
        const int newHighLow = Asked("logic/highLow/6901");
        AddRule(std::string(R"("route":")") + c.route + R"(","delayMs":800,"times":1)");
        OpenPanel();
        ASSERT_TRUE(RunFrames([&] { return Asked(std::string(c.route) + "/6902") >= 1; }));
        // As the page's model does on another stock: the per-stock lists are emptied, then the panels told.
        owner.SetStock("6901");
        center.ClearStockLists();
        owner.Notify(SelectedStock::Change::kStock);
        ASSERT_TRUE(
            RunFrames([&] { return Asked("logic/highLow/6901") > newHighLow && !panel->GetRows().empty(); }));
        SettleFrames();
        if (c.oldNext)
            EXPECT_EQ(Asked(c.oldNext), oldNext);
        // Every row is a signal of the new stock: the list the rows came from is filed under it.
        EXPECT_EQ(center.strategyHistoryList1.name, "6901");
        EXPECT_EQ(panel->GetRows().size(), center.strategyHistoryList1.Size());
        EXPECT_EQ(panel->GetBars().size(), 30u);
    }
}

// The history list is shared: another service's signals of the stock that land in it between the ask and the
// Marrowin reply (the page frame's Tarvik history, say) are not listed as Marrowin signals.
TEST_F(AnalyseInductionUIChainTest, OnlyTheMarrowinSignalsOfTheSharedListBecomeRows) {
    ASSERT_TRUE(center.RequestTarvikToken("test"));
    ASSERT_TRUE(RunUntil([&] { return !center.tarvikToken.empty(); }));
    AddRule(R"("route":"logic/history","delayMs":800,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Asked("logic/history/6902") == 1; }));
    ASSERT_TRUE(center.RequestTarvikLongShortHistoryBySymbol("6902", false, "frame"));
    ASSERT_TRUE(RunFrames([&] { return Settled("6902"); }));
    SettleFrames();
    size_t marrowin = 0, others = 0;
    for (size_t i = 0; i < center.strategyHistoryList1.Size(); ++i) {
        const bool own = center.strategyHistoryList1.At(i)->origin == datacenter::HistoryOrigin::kMarrowin;
        ++(own ? marrowin : others);
    }
    ASSERT_GT(others, 0u) << "the Tarvik signals landed in the list";
    EXPECT_EQ(panel->GetRows().size(), marrowin);
    for (const InductionItem& row : panel->GetRows())
        EXPECT_TRUE(row.key != "903" && row.key != "905") << row.key;  // the Tarvik strategies
}

// The list is emptied before each ask: a signal held from an earlier ask that the service no longer sends is
// not listed again.
TEST_F(AnalyseInductionUIChainTest, EachHistoryAskStartsFromAnEmptyList) {
    {
        GuardedListLock lock(center.strategyHistoryList1);
        center.strategyHistoryList1.name = "6902";
        RefPtr<datacenter::StrategyHistory> stale = MakeRef<datacenter::StrategyHistory>();
        stale->key = "2020010109006902";
        stale->origin = datacenter::HistoryOrigin::kMarrowin;
        stale->symbol = "6902";
        stale->id = "A101";
        center.strategyHistoryList1.Add(stale);
    }
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Settled("6902"); }));
    SettleFrames();
    for (const InductionItem& row : panel->GetRows())
        EXPECT_NE(row.dateText, "2020/01/01");
    EXPECT_EQ(panel->GetRows().size(), center.strategyHistoryList1.Size());
}

}  // namespace
}  // namespace analyseinductionuichaintest
