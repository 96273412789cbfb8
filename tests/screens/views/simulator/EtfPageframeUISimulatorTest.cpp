// The ETF page against the service simulator, one request family at a time: the ETF list and the first hot
// ETF's holdings and compositions, the captain's choice with an industry-less holding and a single composition,
// compositions sent newest first, the fund-holding page's strategy list and the ETFs holding a stock, the
// strategy page's ETFs and constituents, and an expired token renewed without an error box.
#include "screens/views/EtfPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "datacenter/DataApiFixture.h"
#include "foundation/EtfPreset.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/Screens.h"
#include "screens/lists/ViewStockUI.h"
#include "support/TestFileSystems.h"
#include "ui/TextIds.h"

namespace etfsimulatortest {
namespace {

class EtfPageframeUISimulatorTest : public screenhost::ScreenSimulatorFixture<replytest::DataApiFixture> {
protected:
    void SetUp() override {
        ScreenSimulatorFixture::SetUp();
        testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        testsupport::ScopedFileSystem useMedia(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        EtfPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(EtfPreset::LoadDefault());
        RegisterScreens();
    }
    void TearDown() override {
        ScreenSimulatorFixture::TearDown();
        EtfPreset::Table().Clear();
    }
    void OpenFrame() { ASSERT_NE(frame = OpenScreen(new EtfPageframeUI()), nullptr); }
    bool RunPage(const std::function<bool()>& done) { return RunScreen(done, 0.02f); }
    void Press(int32_t page) { frame->OnFuncButton(frame->GetFuncButton(page), VCEventArgs{}); }
    std::vector<std::string> Codes() const {
        std::vector<std::string> codes;
        for (const etf::EtfCell& cell : frame->GetCells())
            codes.push_back(cell.code);
        return codes;
    }
    static std::string Name(const std::string& stockNo) {
        auto* preset = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName(stockNo));
        return preset ? preset->Name + " " + stockNo : stockNo;
    }
    bool ErrorShown() const {
        UI* box = frame->GetBindings().messageBox;
        return (box && box->IsVisible()) || !frame->GetPendingMessageBoxes().empty();
    }

    EtfPageframeUI* frame = nullptr;
};

TEST_F(EtfPageframeUISimulatorTest, TheHotListLeadsToTheFirstEtfsHoldingsAndCompositionChanges) {
    OpenFrame();
    ASSERT_TRUE(RunPage([&] { return !frame->GetCells().empty(); }));
    EXPECT_EQ(Codes(), (std::vector<std::string>{"0050", "0056", "00878", "006208", "00692"}));
    EXPECT_EQ(frame->GetCurrentCode(), "0050");
    ASSERT_TRUE(RunPage([&] { return !frame->GetRows().empty(); }));
    // Every holding of the one date a count of 1 asks for; the biggest weight first, industries from
    // column 4.
    EXPECT_GT(frame->GetRows().size(), 10u);
    EXPECT_EQ(frame->GetRows().size(), center.etfShareHoldingList.Size());
    EXPECT_EQ(frame->GetRows()[0].code, "2330");
    EXPECT_EQ(frame->GetRows()[0].name, "台積電");
    ASSERT_GT(frame->GetSlices().size(), 5u);
    EXPECT_EQ(frame->GetSlices()[0].name, "半導體業");
    frame->OnElementButton(frame->GetElementButton(1), VCEventArgs{});
    ASSERT_TRUE(RunPage([&] { return !frame->GetChangeListBox()->items.empty(); }));
    EXPECT_EQ(frame->GetChangeListBox()->items,
              (std::vector<std::string>{Name("2454"), texts::Of(EtfPageframeUI::kTextAdded), Name("2330"),
                                        texts::Of(EtfPageframeUI::kTextRemoved), Name("2317"),
                                        texts::Of(EtfPageframeUI::kTextRemoved)}));
    EXPECT_FALSE(ErrorShown());
}

TEST_F(EtfPageframeUISimulatorTest, TheCaptainsChoiceFoldsAnIndustrylessHoldingAndOneCompositionShowsNoChange) {
    OpenFrame();
    // The first ETF's holdings are in before the page changes: their reply cannot land after the captain's.
    ASSERT_TRUE(RunPage([&] { return !frame->GetCells().empty() && !frame->GetRows().empty(); }));
    frame->OnElementButton(frame->GetElementButton(1), VCEventArgs{});
    Press(EtfPageframeUI::kCaptainPage);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"00632R", "00713", "00850"}));
    ASSERT_TRUE(RunPage([&] { return frame->GetRows().size() == 4 && frame->GetNoChangeLabel()->visible; }))
        << frame->GetRows().size() << " rows, " << center.etfEquityList.Size() << " compositions, "
        << center.etfShareHoldingList.Size() << " holdings of " << center.etfShareHoldingList.name;
    ASSERT_EQ(frame->GetSlices().size(), 2u);
    EXPECT_EQ(frame->GetSlices()[0].name, "半導體業");
    EXPECT_FLOAT_EQ(frame->GetSlices()[0].share, 0.4f);
    EXPECT_EQ(frame->GetSlices()[1].name, "金融保險業");
    EXPECT_FLOAT_EQ(frame->GetSlices()[1].share, 0.2f);
    EXPECT_EQ(frame->GetRows()[0].code, "2317");  // the industry-less 40 % leads by weight
    EXPECT_TRUE(frame->GetChangeListBox()->items.empty());
}

TEST_F(EtfPageframeUISimulatorTest, CompositionsSentNewestFirstCompareAsThoseSentInOrder) {
    OpenFrame();
    // The first ETF's own compositions answered first, so none lands in the list after the request below.
    ASSERT_TRUE(RunPage([&] { return !frame->GetChangeListBox()->items.empty(); }));

    center.etfEquityList.Clear();
    const int replies = window.Count(GameCenter::kMsgEtfEquity);
    ASSERT_TRUE(center.RequestEtfEquity("0056", "test", false));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgEtfEquity, replies + 1));
    ASSERT_EQ(center.etfEquityList.Size(), 2u);
    EXPECT_EQ(center.etfEquityList.name, "0056");
    EXPECT_EQ(center.etfEquityList.At(0)->sort, "2");
    frame->SelectStock("0056", "");
    frame->RebuildChangeList();
    EXPECT_EQ(frame->GetChangeListBox()->items,
              (std::vector<std::string>{Name("2454"), texts::Of(EtfPageframeUI::kTextAdded), Name("2330"),
                                        texts::Of(EtfPageframeUI::kTextRemoved), Name("2317"),
                                        texts::Of(EtfPageframeUI::kTextRemoved)}));
}

TEST_F(EtfPageframeUISimulatorTest, TheFundPageListsTheStrategysStocksAndTheEtfsHoldingTheSelectedOne) {
    OpenFrame();
    Press(EtfPageframeUI::kFundHoldingPage);
    ViewStockUI* panel = frame->GetStockPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(RunPage([&] { return center.strategy10030bList.Size() > 0 && !panel->GetRows().empty(); }));
    frame->SelectStock("2317", "");
    ASSERT_TRUE(RunPage([&] { return !frame->GetFundsListBox()->items.empty(); }));
    // The two ETFs of the ETF table, not the fund that is none.
    const std::vector<std::string>& items = frame->GetFundsListBox()->items;
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0], "元大台灣50");
    EXPECT_EQ(items[1], "1520");
    EXPECT_EQ(items[4], "元大高股息");
    EXPECT_EQ(frame->GetTitleLabel()->caption, frame->GetFuncButton(1)->hint + "(2)");
}

TEST_F(EtfPageframeUISimulatorTest, TheStrategyPageListsTheEtfsConstituentsInTheStockList) {
    OpenFrame();
    Press(EtfPageframeUI::kStrategyPage);
    ASSERT_TRUE(RunPage([&] { return !frame->GetCells().empty() || frame->GetNoDataLabel()->visible; }));
    ASSERT_FALSE(frame->GetCells().empty());
    const std::string first = frame->GetCells()[0].code;
    EXPECT_EQ(frame->GetCurrentCode(), first);
    ViewStockUI* panel = frame->GetStockPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(RunPage([&] { return !panel->GetRows().empty(); }));
    EXPECT_EQ(frame->GetCells()[0].code, "3711");  // 00632R of the strategy list is not in the stock table
    // The list panel holds the reply's constituents (column 2), as many as the reply has rows. Opening the
    // first of them empties the per-stock lists, so the same reply is asked for again to compare.
    std::vector<std::string> listed, constituents;
    panel->CollectStockNumbers(listed);
    const int replies = window.Count(GameCenter::kMsgEtfShareHolding);
    ASSERT_TRUE(center.RequestEtfShareHolding10010a(first, 1, "test", false));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgEtfShareHolding, replies + 1));
    GuardedListLock lock(center.etfShareHoldingList);
    for (size_t i = 0; i < center.etfShareHoldingList.Size(); ++i)
        constituents.push_back(center.etfShareHoldingList.At(i)->text3);
    std::sort(listed.begin(), listed.end());
    std::sort(constituents.begin(), constituents.end());
    EXPECT_EQ(listed, constituents);
}

TEST_F(EtfPageframeUISimulatorTest, AnExpiredTokenIsRenewedAndTheListAskedAgainWithoutAnErrorBox) {
    ExpireTokens();
    OpenFrame();
    ASSERT_TRUE(RunPage([&] { return !frame->GetCells().empty(); }));
    EXPECT_FALSE(ErrorShown());
    std::vector<std::string> asked;
    for (const replytest::LoggedRequest& request : Logged())
        if (request.path == "nyrel2-api/api/sc/etf")
            asked.push_back(request.path);
    EXPECT_EQ(asked.size(), 2u);  // refused once, then answered
}

}  // namespace
}  // namespace etfsimulatortest
