// The futures chips page against the service simulator: the index bars, the futures chips and the net profit
// asked for in that order and joined by date (the chips' Saturday and a day without net profit left out where
// they have no partner), the four institutional series beside them; a failed series asks all four again; the
// same replies asked for by another screen, or for another symbol, leave the page as it was; a series past
// the int range gets a whole axis.
#include "screens/strategy/TopLegalChipsUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/VCListBox.h"
#include "datacenter/StrategyFixture.h"
#include "screens/ScreenHostFixture.h"
#include "support/RecordingDisplay.h"

namespace {

class ToplegalChipsUISimulatorTest : public replytest::StrategyFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }

    void SetUp() override {
        StrategyFixture::SetUp();
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
        testsupport::Simulator::Control("POST", "/service/marketChips",
                                        R"({"path":")" + scope + R"(","on":true})");
        testsupport::ScopedFileSystem layouts(&uiFiles);
        page = new ToplegalChipsUI();  // its manager deletes it once it closes
        ASSERT_TRUE(page->Open(false));
        page->RequestResize(1600, 760);
    }
    void TearDown() override {
        if (page)
            page->Close();
        window.Update(0.0f);
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        StrategyFixture::TearDown();
    }

    // Frames of the page and the kept sets, the replies handed to the page, until `done` holds.
    bool RunPage(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        return RunUntil([&] {
            page->Update(0.016f);
            center.UpdateKeptSets(0.016f);
            window.Pump();
            for (; seen < window.messages.size(); ++seen) {
                bool handled = false;
                page->OnMessage(window.messages[seen], &handled);
            }
            return done();
        });
    }
    bool Complete() const {
        for (int32_t series = 0; series < ToplegalChipsUI::kSeriesCount; ++series)
            if (page->GetFlowDays(series).empty())
                return false;
        return !page->GetDays().empty() && std::any_of(page->GetDays().begin(), page->GetDays().end(),
                                                       [](const ChipsDay& d) { return d.hasPer; });
    }
    int Count(const std::string& step) {
        int n = 0;
        for (const replytest::LoggedRequest& request : Logged())
            n += request.path.find(step) != std::string::npos;
        return n;
    }
    std::vector<std::string> DaySteps() {
        std::vector<std::string> out;
        for (const replytest::LoggedRequest& request : Logged())
            for (const char* step : {"BU1-10001a/IX0001/60", "BU1-10012a/TXF/60", "BU1-10017a/IX0001/60"})
                if (request.path.find(step) != std::string::npos)
                    out.push_back(step);
        return out;
    }
    static std::vector<double> Values(const std::vector<ChipsFlowDay>& days) {
        std::vector<double> out;
        for (const ChipsFlowDay& day : days)
            out.push_back(day.value);
        return out;
    }
    void ShowAndComplete() {
        page->SetVisible(true);
        ASSERT_TRUE(RunPage([&] { return Complete(); }));
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    ToplegalChipsUI* page = nullptr;
};

TEST_F(ToplegalChipsUISimulatorTest, TheChainJoinsTheDaysByDateAndTheFourSeriesComeBeside) {
    ShowAndComplete();
    EXPECT_EQ(DaySteps(), (std::vector<std::string>{"BU1-10001a/IX0001/60", "BU1-10012a/TXF/60",
                                                    "BU1-10017a/IX0001/60"}));
    const std::vector<ChipsDay>& days = page->GetDays();
    // Sixty index bars and sixty chips rows, one of them a Saturday: 59 days, oldest first, the newest last.
    EXPECT_EQ(days.size(), 59u);
    EXPECT_TRUE(std::is_sorted(days.begin(), days.end(),
                               [](const ChipsDay& a, const ChipsDay& b) { return a.key < b.key; }));
    EXPECT_EQ(days.back().key, "20261130");
    for (const ChipsDay& day : days) {
        EXPECT_NE(day.key, "20261128");
        EXPECT_TRUE(center.marketChartList1.Find(day.key)) << day.key;
        EXPECT_EQ(day.hasPer, static_cast<bool>(center.netProfileList.Find(day.key))) << day.key;
    }
    // The net profile leaves one of these days out.
    EXPECT_EQ(std::count_if(days.begin(), days.end(), [](const ChipsDay& d) { return !d.hasPer; }), 1);
    EXPECT_FALSE(page->GetRatioAxis().labels.empty());
    EXPECT_FALSE(page->GetPerAxis().labels.empty());
    EXPECT_EQ(page->GetFigureList()->items.size(), 12u);

    for (int32_t series = 0; series < ToplegalChipsUI::kSeriesCount; ++series) {
        SCOPED_TRACE(ToplegalChipsUI::kSeriesSymbols[series]);
        const std::vector<ChipsFlowDay>& flow = page->GetFlowDays(series);
        ASSERT_EQ(flow.size(), 7u);
        EXPECT_EQ(flow.back().date, "1130");
        for (const ChipsFlowDay& day : flow)
            EXPECT_LE(std::abs(day.value), static_cast<double>(page->GetFlowHalfRange(series)));
    }
}

TEST_F(ToplegalChipsUISimulatorTest, AnExpiredTokenIsRenewedAndTheChainGoesOn) {
    const std::string token = center.dataToken;
    ExpireTokens();
    ShowAndComplete();
    EXPECT_NE(center.dataToken, token);
    // The index bars were refused once and asked again with the new token.
    EXPECT_GE(Count("BU1-10001a/IX0001/60"), 2);
    // The chain went on after them: its last step was asked after the index bars' last asking. (The futures
    // step, refused too, may be asked again beside it.)
    const std::vector<std::string> steps = DaySteps();
    const auto lastOf = [&](const char* step) {
        return std::find(steps.rbegin(), steps.rend(), step).base() - steps.begin();
    };
    EXPECT_GT(lastOf("BU1-10017a/IX0001/60"), lastOf("BU1-10001a/IX0001/60"));
}

TEST_F(ToplegalChipsUISimulatorTest, AFailedSeriesAsksAllFourAgainAndKeepsTheCharts) {
    ShowAndComplete();
    const std::vector<double> credit = Values(page->GetFlowDays(2));
    const int foreignAsked = Count("BU1-10003a/Y9999/7");
    AddRule(R"("route":"BU1-10003a/X9999","status":500,"times":1)");
    page->SetVisible(false);
    page->SetVisible(true);
    // The failure arms the four countdowns at 5.5 to 5.65 seconds.
    ASSERT_TRUE(RunPage([&] {
        for (int32_t slot = ToplegalChipsUI::kForeign; slot < ToplegalChipsUI::kCountdowns; ++slot)
            if (page->GetCountdown(slot) < 5.0f)
                return false;
        return true;
    }));
    EXPECT_EQ(Values(page->GetFlowDays(2)), credit);
    page->Update(5.7f);
    ASSERT_TRUE(RunPage([&] { return Count("BU1-10003a/Y9999/7") == foreignAsked + 2; }));
    ASSERT_TRUE(RunPage([&] { return Count("BU1-10003a/X9999/7") == 3; }));
}

TEST_F(ToplegalChipsUISimulatorTest, RepliesAskedForByAnotherScreenAreNotTaken) {
    ShowAndComplete();
    const std::vector<double> foreign = Values(page->GetFlowDays(0));
    const size_t days = page->GetDays().size();
    // Another screen's institutional rows for the foreign series, and for a symbol of no series.
    AddRule(
        R"("route":"BU1-10003a/Y9999","times":1,"override":{"Data":[["20261130","Y9999","x","1","1","99900","1"]]})");
    ASSERT_TRUE(center.RequestMarketCorporate10003a("Y9999", 7, false, "OtherUI"));
    ASSERT_TRUE(RunPage([&] { return center.marketInstitutionalLists[0].Size() == 1; }));
    ASSERT_TRUE(center.RequestMarketCorporate10003a("R901", 7, false, "OtherUI"));
    // Another screen's index bars of a stock refill the shared list without the page rebuilding its days.
    ASSERT_TRUE(center.RequestMarketChart10001a("2330", 5, false, false, "OtherUI"));
    ASSERT_TRUE(RunPage([&] { return center.marketChartList1.Size() == 5; }));
    ASSERT_TRUE(RunPage([&] { return window.Count(GameCenter::kMsgMarketCorporate) >= 6; }));
    EXPECT_EQ(Values(page->GetFlowDays(0)), foreign);
    EXPECT_EQ(page->GetDays().size(), days);
}

TEST_F(ToplegalChipsUISimulatorTest, ASeriesPastTheIntRangeGetsAWholeAxis) {
    AddRule(
        R"("route":"BU1-10003a/GB999","times":1,"override":{"Data":[)"
        R"(["20261130","GB999","x","1","1","300000000000","1"],["20261127","GB999","x","1","1","-150000","1"]]})");
    ShowAndComplete();
    const std::vector<double> bank = Values(page->GetFlowDays(1));
    EXPECT_EQ(bank, (std::vector<double>{-1500.0, 3.0e9}));
    const int64_t m = page->GetFlowHalfRange(1);
    EXPECT_GE(static_cast<double>(m), 3.0e9);
    EXPECT_LT(static_cast<double>(m), 3.0e10);
}

}  // namespace
