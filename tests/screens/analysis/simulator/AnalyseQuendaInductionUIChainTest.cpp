// The rule commentary's request chain against the service simulator: the eleven requests of a stock in order,
// each sent once and none again for held data, a loading notice until the commentary is built at the end with
// the escaped profile; an ETF's holdings in place of the chain; 30 daily bars asked again and 31 taken;
// holders of the other request asked again; a 401 renews the token and the chain goes on; replies while
// hidden change nothing.
#include "screens/analysis/AnalyseQuendaInductionUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/KLineRecords.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

class AnalyseQuendaInductionUIChainTest
    : public chaintest::AnalysisPanelChainFixture<AnalyseQuendaInductionUI, paneltest::StockProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        owner.SetStock("2330");
    }
    bool Built() { return !panel->GetStateSections().empty(); }
    // The data service's requests of the chain for `stock`, in chain order.
    std::vector<std::string> Routes(const std::string& stock) {
        return {"BU1-10001a/" + stock + "/999", "BU1-12181a/" + stock + "/999",
                "BU1-12179a/" + stock + "/999", "BU25-15027a/" + stock + "/999",
                "BU1-10011a/" + stock + "/99",  "BU25-15026a/" + stock + "/999",
                "BU1-10038a/" + stock + "/99",  "BU25-15031a/" + stock,
                "BU1-10020a/" + stock + "/10",  "BU25-14681a/" + stock + "/999"};
    }
    std::string Joined(const char* viewer) {
        std::string text;
        for (const std::string& line : dynamic_cast<VCHTMLViewer*>(panel->Find(viewer))->source)
            text += line;
        return text;
    }
    void FillDailyBars(size_t count) {
        GuardedListLock lock(center.candleChartList1);
        center.candleChartList1.Clear();
        for (size_t i = 0; i < count; ++i) {
            RefPtr<datacenter::CandleChartData> bar = MakeRef<datacenter::CandleChartData>();
            bar->date = std::to_string(20260101 + i);
            bar->close = 100.0f;
            center.candleChartList1.Add(bar);
        }
        center.candleChartList1.name = "2330";
    }
};

TEST_F(AnalyseQuendaInductionUIChainTest, TheChainAsksEachListOnceAndBuildsTheCommentary) {
    OpenPanel();
    // Until the last list is in, the panel says it loads; then the commentary takes the notice's place.
    VisualComponent* notice = panel->Find("NoneLabel");
    ASSERT_TRUE(RunFrames([&] { return notice->visible; }));
    std::string loading;
    EXPECT_EQ(dynamic_cast<VCLabel*>(notice)->caption, GetText(loading, 87));
    EXPECT_FALSE(Built());
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    EXPECT_FALSE(notice->visible);
    EXPECT_EQ(SentTx("KSV_O_86"), 1);
    for (const std::string& route : Routes("2330"))
        EXPECT_EQ(Sent(route), 1) << route;
    // The start step asked for the stock's signals as well.
    EXPECT_EQ(SentTx("KSV_O_104"), 1);
    EXPECT_FALSE(panel->GetIntroSections().empty());
    EXPECT_TRUE(panel->Find("StateListPanel")->visible);
    // The company's texts are shown as text.
    const std::string profile = Joined("BasicViewer");
    EXPECT_NE(profile.find("&lt;晶圓&gt; &amp; 封測"), std::string::npos) << profile;
    EXPECT_NE(profile.find("魏&amp;董事長"), std::string::npos) << profile;
    EXPECT_EQ(profile.find("<IC>"), std::string::npos) << profile;

    // Shown again with every list held: nothing more is asked, and the commentary is there again.
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    for (const std::string& route : Routes("2330"))
        EXPECT_EQ(Sent(route), 1) << route;
    EXPECT_EQ(SentTx("KSV_O_86"), 1);
}

TEST_F(AnalyseQuendaInductionUIChainTest, SignalsAndPriceLevelsCarryTheStocksOwnFigures) {
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built() && !panel->GetTriggerRows().empty(); }));
    // Each signal shows the close of its day from the same day bars the chain took, and a signed change.
    for (const InductionItem& row : panel->GetTriggerRows()) {
        SCOPED_TRACE(row.dateText);
        std::string day = row.dateText;
        day.erase(std::remove(day.begin(), day.end(), '/'), day.end());
        RefPtr<datacenter::CandleChartData> bar;
        for (size_t i = 0; i < center.candleChartList1.Size(); ++i) {
            const RefPtr<datacenter::CandleChartData> at = center.candleChartList1.At(i);
            if (at && at->date <= day && (!bar || at->date > bar->date))
                bar = at;
        }
        ASSERT_TRUE(bar);
        std::string close;
        EXPECT_EQ(row.valueText, GetText(close, 9, static_cast<double>(bar->close)));
        EXPECT_NE(row.changeText, "-");
    }
    // The valuation levels rise from the first to the fifth and the price lies among them.
    const float* levels = panel->GetPeLevels();
    EXPECT_GT(levels[0], 0.0f);
    for (int k = 1; k < 5; ++k)
        EXPECT_GT(levels[k], levels[k - 1]) << k;
    const RefPtr<datacenter::CandleChartData> newest =
        center.candleChartList1.At(center.candleChartList1.Size() - 1);
    ASSERT_TRUE(newest);
    EXPECT_LT(levels[0], newest->close);
    EXPECT_GT(levels[4], newest->close);
}

TEST_F(AnalyseQuendaInductionUIChainTest, ThirtyDailyBarsAreAskedAgainAndThirtyOneAreTaken) {
    const struct {
        size_t bars;
        int asked;
    } cases[] = {{30, 1}, {31, 0}};
    for (const auto& c : cases) {
        const int before = Sent("BU1-10001a/2330/999");
        FillDailyBars(c.bars);
        if (!panel)
            OpenPanel();
        else {
            panel->SetVisible(false);
            panel->SetVisible(true);
        }
        ASSERT_TRUE(RunFrames([&] { return Built(); }));
        SettleFrames();
        EXPECT_EQ(Sent("BU1-10001a/2330/999") - before, c.asked) << c.bars;
    }
}

TEST_F(AnalyseQuendaInductionUIChainTest, HoldersOfTheOtherRequestAreAskedAgain) {
    ASSERT_TRUE(center.RequestShareHolder10016a("2330", false, "other"));
    ASSERT_TRUE(RunUntil([&] { return center.shareHolderList.Size() > 0; }));
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    EXPECT_EQ(Sent("BU1-10020a/2330/10"), 1);
}

TEST_F(AnalyseQuendaInductionUIChainTest, A401RenewsTheTokenAndTheChainGoesOn) {
    const std::string firstToken = center.dataToken;
    AddRule(R"("route":"BU1-10011a","status":401,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    SettleFrames();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(Sent("BU1-10001a/2330/999"), 1);
    EXPECT_EQ(Sent("BU1-10011a/2330/99"), 2);
    EXPECT_EQ(Sent("BU25-14681a/2330/999"), 1);
}

TEST_F(AnalyseQuendaInductionUIChainTest, AnEtfGetsItsHoldingsInsteadOfTheChain) {
    owner.SetStock("0052");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return !panel->GetEtfCompanies().empty(); }));
    SettleFrames();
    EXPECT_EQ(Sent("BU1-10010a/0052/1"), 1);
    EXPECT_EQ(SentTx("KSV_O_86"), 0);
    EXPECT_EQ(Sent("BU1-10001a/0052"), 0);
    EXPECT_EQ(SentTx("KSV_O_104"), 0);
    // Two industries; the holding of no weight is listed but makes no sector.
    ASSERT_EQ(panel->GetEtfIndustries().size(), 2u);
    EXPECT_EQ(panel->GetEtfIndustries()[0].name, "半導體業");
    EXPECT_FLOAT_EQ(panel->GetEtfIndustries()[0].share, 0.85f);
    EXPECT_EQ(panel->GetEtfCompanies().size(), 4u);
    EXPECT_EQ(panel->GetEtfCompanies().back().weight, 0.0f);
    EXPECT_TRUE(panel->GetStateSections().empty());
}

TEST_F(AnalyseQuendaInductionUIChainTest, AStockChangedInMidChainDropsTheReplyOfTheStockLeft) {
    AddRule(R"("route":"BU1-10001a/2330","delayMs":1500,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Sent("BU1-10001a/2330/999") == 1; }));
    // The frame selects another stock: it empties the stock's lists, then the model tells its panels.
    owner.SetStock("2317");
    for (auto* list : {&center.candleChartList1, &center.candleChartList2, &center.candleChartList3})
        list->Clear();
    center.performanceList.Clear();
    center.basicDataList.Clear();
    const int replies = window.Count(GameCenter::kMsgCandleChart);
    owner.Notify(SelectedStock::Change::kStock);
    ASSERT_TRUE(
        RunFrames([&] { return Built() && Joined("BasicViewer").find("鴻海") != std::string::npos; }));
    const std::string profile = Joined("BasicViewer");
    const size_t sections = panel->GetStateSections().size();
    // The late daily bars of 2330 land after 2317's: the commentary stays 2317's and nothing is asked again.
    ASSERT_TRUE(RunFrames([&] { return window.Count(GameCenter::kMsgCandleChart) >= replies + 4; }));
    SettleFrames();
    EXPECT_EQ(Joined("BasicViewer"), profile);
    EXPECT_EQ(panel->GetStateSections().size(), sections);
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("BU25-14681a/2317/999"), 1);
    EXPECT_EQ(Sent("BU1-10001a/2330/999"), 1);
}

TEST_F(AnalyseQuendaInductionUIChainTest, RepliesWhileHiddenChangeNothing) {
    AddRule(R"("route":"BU1-10001a","delayMs":400,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return Sent("BU1-10001a/2330/999") == 1; }));
    panel->SetVisible(false);
    // The daily bars land while the panel is hidden: the chain goes no further.
    ASSERT_TRUE(RunFrames([&] { return center.candleChartList1.Size() > 0; }));
    SettleFrames();
    EXPECT_EQ(Sent("BU1-12181a/2330"), 0);
    EXPECT_TRUE(panel->GetStateSections().empty());
    // Shown again, it starts over from what is held.
    panel->SetVisible(true);
    ASSERT_TRUE(RunFrames([&] { return Built(); }));
    EXPECT_EQ(Sent("BU1-10001a/2330/999"), 1);
}

}  // namespace
