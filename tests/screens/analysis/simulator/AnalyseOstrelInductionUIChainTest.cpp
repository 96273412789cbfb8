// The Ostrel induction panel against the service simulator: K-line rows, corporate rows, the weekly
// share-holding distribution, the high/low marks of the match request and the Veldran history one after
// another; the bars take their week's top-level share and the history becomes the stock's rows; a 401 at a
// step renews the data token and asks that step again; a second history reply and a change of stock leave one
// set of the new stock's rows.
#include "screens/analysis/AnalyseOstrelInductionUI.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace analyseostrelinductionuichaintest {
namespace {

constexpr const char* kOstrelChainHistory = "VeldranApi";
constexpr const char* kOstrelChainMarks = "highLow/match";

class AnalyseOstrelInductionUIChainTest
    : public chaintest::AnalysisPanelChainFixture<AnalyseOstrelInductionUI, paneltest::StockProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        owner.SetStock("2454");
    }
    int FirstAt(const std::string& route) {
        const std::vector<replytest::LoggedRequest> logged = Logged();
        for (size_t i = 0; i < logged.size(); ++i)
            if (logged[i].path.find(route) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    }
    bool Settled() { return !panel->GetBars().empty() && !panel->GetRows().empty(); }
    void ClosePanel() {
        if (!panel)
            return;
        panel->Close();
        window.Update(0.0f);
        panel = nullptr;
    }
    // Each row once: its day, type and title.
    static std::set<std::string> RowKeys(const std::vector<InductionItem>& rows) {
        std::set<std::string> keys;
        for (const InductionItem& row : rows)
            keys.insert(row.dateText + " " + row.key + " " + row.title);
        return keys;
    }
};

TEST_F(AnalyseOstrelInductionUIChainTest, TheStepsFollowEachOtherAndTheBarsTakeTheirWeeksShare) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Settled(); }));
    SettleFrames();
    const char* steps[] = {"BU1-10001a/2454", "BU1-10002a/2454", "BU1-10013a/2454", kOstrelChainMarks,
                           kOstrelChainHistory};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i]);
        EXPECT_EQ(Sent(steps[i]), 1);
        if (i > 0)
            EXPECT_LT(FirstAt(steps[i - 1]), FirstAt(steps[i]));
    }
    // The weekly distribution reaches back a year: the bars of its weeks carry a share (four or five trading
    // days a week), the bars older than its oldest week none.
    const std::vector<AnalyseInductionUI::InductionBar>& bars = panel->GetBars();
    const size_t weeks = center.shareHoldingDistributionList.Size();
    ASSERT_GT(weeks, 10u);
    const std::string oldest = center.shareHoldingDistributionList.At(weeks - 1)->keyText.substr(0, 8);
    size_t withShare = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        const float share = panel->TopLevelShare(i);
        EXPECT_LE(share, 100.0f);
        if (!(share > 0.0f))
            continue;
        ++withShare;
        // A bar of the oldest week may lie a few days before the record's own day.
        EXPECT_GE(bars[i].date, std::to_string(std::stoi(oldest) - 7)) << bars[i].date;
    }
    EXPECT_GE(withShare, 4 * (weeks - 2));
    // The stock's signals, newest day first, each named by one of the signal kinds.
    const std::vector<InductionItem>& rows = panel->GetRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].dateText.size(), 10u);
        EXPECT_NE(rows[i].titleColour, 0u) << rows[i].title;
        if (i > 0)
            EXPECT_GE(rows[i - 1].dateText, rows[i].dateText);
    }
}

// With the lists held, a second show asks only the match marks and the history again.
TEST_F(AnalyseOstrelInductionUIChainTest, HeldListsPassOnAtOnce) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Settled(); }));
    SettleFrames();
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(RunFrames([&] { return Sent(kOstrelChainHistory) == 2; }));
    SettleFrames();
    EXPECT_EQ(Sent("BU1-10001a/2454"), 1);
    EXPECT_EQ(Sent("BU1-10002a/2454"), 1);
    EXPECT_EQ(Sent("BU1-10013a/2454"), 1);
    EXPECT_EQ(Sent(kOstrelChainMarks), 2);
}

TEST_F(AnalyseOstrelInductionUIChainTest, A401AtAStepRenewsTheDataTokenAndAsksThatStepAgain) {
    const char* routes[] = {"BU1-10001a", "BU1-10002a", "BU1-10013a", kOstrelChainMarks};
    for (const char* route : routes) {
        SCOPED_TRACE(route);
        ClosePanel();
        center.ClearStockLists();
        const int before = Sent(route);
        const int historyBefore = Sent(kOstrelChainHistory);
        const std::string dataToken = center.dataToken;
        AddRule(std::string(R"("route":")") + route + R"(","status":401,"times":1)");
        OpenPanel();
        ASSERT_TRUE(RunFrames([&] { return Sent(kOstrelChainHistory) > historyBefore && Settled(); }));
        SettleFrames();
        EXPECT_EQ(Sent(route) - before, 2);
        EXPECT_NE(center.dataToken, dataToken);
        EXPECT_FALSE(panel->GetBars().empty());
    }
}

// The history list keeps what it held: a second history reply for the stock adds no row twice, and another
// stock's rows replace the first stock's.
TEST_F(AnalyseOstrelInductionUIChainTest, TwoHistoriesAndAStockChangeLeaveOneSetOfTheNewStocksRows) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Settled(); }));
    SettleFrames();
    const std::set<std::string> first = RowKeys(panel->GetRows());
    ASSERT_EQ(first.size(), panel->GetRows().size());
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(RunFrames([&] { return Sent(kOstrelChainHistory) == 2 && Settled(); }));
    SettleFrames();
    EXPECT_EQ(RowKeys(panel->GetRows()), first);
    EXPECT_EQ(panel->GetRows().size(), first.size());

    // As the page's model does on another stock: the per-stock lists are emptied, then the panels told.
    owner.SetStock("2303");
    center.ClearStockLists();
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_TRUE(panel->GetRows().empty());
    ASSERT_TRUE(RunFrames([&] { return Sent(kOstrelChainHistory) == 3 && Settled(); }));
    SettleFrames();
    const std::set<std::string> second = RowKeys(panel->GetRows());
    EXPECT_EQ(second.size(), panel->GetRows().size());
    EXPECT_EQ(center.strategyHistoryList1.name, "2303");
    for (size_t i = 0; i < center.strategyHistoryList1.Size(); ++i)
        EXPECT_EQ(center.strategyHistoryList1.At(i)->symbol, "2303");
}

}  // namespace
}  // namespace analyseostrelinductionuichaintest
