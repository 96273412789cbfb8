// The sector ranking page against the service simulator: the ranking chain (long, short, the rows), a sector
// chosen on the list handing its listed members to the stock list, the flat sector left out of the rate map,
// and a concept list refused for an expired token asked again once the token is renewed, its first concept's
// stocks in the list.
#include "screens/industry/IndustryPageframeUI.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "datacenter/DataApiFixture.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/Screens.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/StockInfo.h"

namespace industrysimulatortest {
namespace {

class IndustryPageframeUISimulatorTest
    : public screenhost::ScreenSimulatorFixture<replytest::DataApiFixture> {
protected:
    void SetUp() override {
        ScreenSimulatorFixture::SetUp();
        RegisterScreens();
    }
    void OpenFrame() {
        ASSERT_NE(frame = OpenScreen(new IndustryPageframeUI()), nullptr);
        window.Update(0.0f);
    }
    std::vector<std::string> Stocks() {
        std::vector<std::string> stocks;
        if (ViewStockUI* panel = frame->GetStockPanel())
            for (const MyStockInfo* row : panel->GetRows())
                stocks.push_back(row->stockNo);
        return stocks;
    }
    int32_t RowOf(const std::string& key) const {
        for (size_t i = 0; i < frame->GetRows().size(); ++i)
            if (frame->GetRows()[i].key == key)
                return static_cast<int32_t>(i);
        return -1;
    }

    IndustryPageframeUI* frame = nullptr;
};

TEST_F(IndustryPageframeUISimulatorTest, AChosenSectorHandsItsMembersToTheStockList) {
    OpenFrame();
    ASSERT_TRUE(RunScreen([&] { return frame->GetRows().size() == 13 && !Stocks().empty(); }))
        << frame->GetRows().size() << " rows";
    EXPECT_EQ(Sent("mainSectorLongRanking"), 1);
    EXPECT_EQ(Sent("mainSectorShortRanking"), 1);
    // The first row is chosen at first; the rows run from the largest turnover down.
    EXPECT_EQ(frame->GetTopLabel()->caption, frame->GetRows().front().key);
    for (size_t i = 1; i < frame->GetRows().size(); ++i)
        EXPECT_GE(frame->GetRows()[i - 1].sortValue, frame->GetRows()[i].sortValue);
    // The flat sector (all its values 0) has no tile.
    const int32_t flat = RowOf("電機機械");
    ASSERT_GE(flat, 0);
    for (const auto* tiles : {&frame->GetRateMap().GetRising(), &frame->GetRateMap().GetFalling()})
        for (const RateTile& tile : *tiles)
            EXPECT_NE(tile.row, flat);

    // A press and release on 通信網路業 in the left column asks for its members under the encoded name.
    const int32_t row = RowOf("通信網路業");
    ASSERT_GE(row, 0);
    VCEventArgs at;
    at.x = frame->GetListPanel()->width / 4;
    at.y = frame->GetRows()[static_cast<size_t>(row)].top +
           frame->GetRows()[static_cast<size_t>(row)].height / 2;
    frame->OnListDown(frame->GetListPanel(), at);
    frame->OnListUp(frame->GetListPanel(), at);
    EXPECT_EQ(frame->GetTopLabel()->caption, "通信網路業");
    const std::vector<std::string> expected = {"2412", "3045", "4904"};
    ASSERT_TRUE(RunScreen([&] { return Stocks() == expected; })) << Stocks().size() << " stocks";
    EXPECT_EQ(Sent("mainSectorStock/%E9%80%9A%E4%BF%A1%E7%B6%B2%E8%B7%AF%E6%A5%AD"), 1);
}

TEST_F(IndustryPageframeUISimulatorTest, AConceptListRefusedForTheTokenIsAskedAgainOnceItIsRenewed) {
    ExpireTokens();
    OpenFrame();
    ASSERT_TRUE(RunScreen([&] { return frame->GetConceptItems().size() == 2; }))
        << Sent("api/sc/concept") << " concept requests";
    EXPECT_EQ(Sent("api/sc/concept"), 2);
    EXPECT_EQ(frame->GetConceptItems()[0].name, "AI伺服器");

    frame->OnTypeButton(frame->GetTypeButton(1), VCEventArgs{});
    EXPECT_EQ(frame->GetTopLabel()->caption, "AI伺服器");
    // 0050, the third member, is not in the program's stock table: it is left out.
    const std::vector<std::string> expected = {"2330", "2317"};
    ASSERT_TRUE(RunScreen([&] { return Stocks() == expected; })) << Stocks().size() << " stocks";
}

// The main-sector and sector rankings fill the same lists. Another screen's main-sector reply read while the
// page shows every sector is not taken for the page's: a rebuild (a sort button) leaves those rows out and
// asks for the page's own family again.
TEST_F(IndustryPageframeUISimulatorTest, AnotherScreensMainSectorRankingIsNotTakenForEverySector) {
    OpenFrame();
    ASSERT_TRUE(RunScreen([&] { return frame->GetRows().size() == 13; }));
    std::set<std::string> mainKeys;
    for (const IndustryRow& row : frame->GetRows())
        mainKeys.insert(row.key);
    frame->OnFuncButton(frame->GetFuncButton(IndustryPageframeUI::kSectors), VCEventArgs{});
    ASSERT_TRUE(
        RunScreen([&] { return Sent("api/realtime/sectorShortRanking") == 1 && !frame->GetRows().empty(); }));
    ASSERT_TRUE(RunScreen([&] { return connection.TransferCount() == 0; }));
    std::set<std::string> sectorKeys;
    for (const IndustryRow& row : frame->GetRows())
        sectorKeys.insert(row.key);
    const size_t sectorRows = frame->GetRows().size();
    ASSERT_NE(sectorKeys, mainKeys);

    ASSERT_TRUE(center.RequestMainSectorLongRanking(false, "MarketUI"));
    ASSERT_TRUE(RunScreen([&] {
        return GameCenter::SectorListIsFor(center.sectorLongRankingList, GameCenter::kMainSectorsKey);
    }));
    const int longAsks = Sent("api/realtime/sectorLongRanking");
    frame->OnSortButton(frame->GetSortButton(1), VCEventArgs{});
    for (const IndustryRow& row : frame->GetRows())
        EXPECT_EQ(sectorKeys.count(row.key), 1u) << row.key << " is not a sector of the page's family";
    ASSERT_TRUE(RunScreen([&] {
        return Sent("api/realtime/sectorLongRanking") == longAsks + 1 && connection.TransferCount() == 0 &&
               frame->GetRows().size() == sectorRows;
    }));
    for (const IndustryRow& row : frame->GetRows())
        EXPECT_EQ(sectorKeys.count(row.key), 1u) << row.key;
}

}  // namespace
}  // namespace industrysimulatortest
