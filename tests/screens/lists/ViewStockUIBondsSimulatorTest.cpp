// The list panel's bond rows against the service simulator: the bond list of a scope with bonds expiring this
// second and one second ago (both clocks pinned to the same second) gives the rows their unexpired bonds, whose
// last trades the panel asks for and shows; the Brannic strategy's matches of the day become rows with their
// bond lines, the stale one kept but hidden unless all are shown.
#include "screens/lists/ViewStockUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ConvertibleBondPreset.h"
#include "screens/lists/ListPanelSimulatorFixture.h"

namespace {

std::vector<std::string> RowBondNumbers(const MyStockInfo& row) {
    std::vector<std::string> out;
    for (const BondEntry& bond : row.bonds)
        out.push_back(bond.bondNo);
    return out;
}

class ViewStockUIBondsSimulatorTest : public listsim::ListPanelSimulatorFixture {};

TEST_F(ViewStockUIBondsSimulatorTest, RowsGetTheirUnexpiredBondsAndTheirLastTrades) {
    testsupport::Simulator::Control("POST", "/service/bonds", R"({"path":")" + scope + R"(","expiring":true})");
    ASSERT_NO_FATAL_FAILURE(LoadBondTable());
    ASSERT_NE(ConvertibleBondPreset::Table().FindByName("23173"), nullptr);  // in the table, expired
    OpenPanel();
    panel->SetStockList({"2317", "2330"});
    panel->RequestSymbolQuotes();
    // 23172 expires this very second and stays; 23173 expired a second ago.
    ASSERT_NE(RowOf("2317"), nullptr);
    EXPECT_EQ(RowBondNumbers(*RowOf("2317")), (std::vector<std::string>{"23172", "23174"}));
    EXPECT_EQ(RowBondNumbers(*RowOf("2330")), std::vector<std::string>{"23301"});
    EXPECT_TRUE(RowOf("2317")->bonds[0].flag);  // listed since January
    EXPECT_EQ(RowOf("2317")->bonds[0].priceText, "101.5");  // the list's last close until a trade arrives
    EXPECT_EQ(panel->GetMatchSymbols(), R"({"symbols":["23172","23174","23301"]})");

    window.messages.clear();
    ASSERT_TRUE(RunPanel([&] { return window.Count(GameCenter::kMsgStockMatchKind4) >= 1; }));
    EXPECT_EQ(replytest::Status(Last(GameCenter::kMsgStockMatchKind4)), 0);
    bool asked = false;
    for (const replytest::LoggedRequest& request : Logged())
        asked = asked || (request.path.find("api/stock/match") != std::string::npos &&
                          request.body == R"({"symbols":["23172","23174","23301"]})");
    EXPECT_TRUE(asked);
    // Each line shows its bond's last trade, one decimal as the list's prices.
    for (const std::string stockNo : {"2317", "2330"}) {
        for (const BondEntry& bond : RowOf(stockNo)->bonds) {
            RefPtr<GameCenter::Match> match = center.matchList4.Find(bond.bondNo);
            ASSERT_TRUE(match) << bond.bondNo;
            BondEntry expected = bond;
            SetBondPriceText(expected, match->matchText);
            EXPECT_EQ(bond.priceText, expected.priceText) << bond.bondNo;
            EXPECT_NE(bond.priceText, "-") << bond.bondNo;
        }
    }
}

TEST_F(ViewStockUIBondsSimulatorTest, BrannicMatchesOfTheDayBecomeRowsWithTheirBondLines) {
    ASSERT_NO_FATAL_FAILURE(LoadBondTable());
    ObtainToken(&GameCenter::RequestHollinToken, &GameCenter::hollinToken);
    ASSERT_TRUE(center.RequestHollinToday("S12", "T", false));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgHollinToday));
    ASSERT_EQ(replytest::Status(Last(GameCenter::kMsgHollinToday)), 0);
    OpenPanel();
    // 2330's bond matches now, 2454's no longer; 2317's bond 23171 is not in the bond list: no row.
    for (bool showAll : {false, true}) {
        SCOPED_TRACE(showAll ? "all" : "matching");
        panel->FillFromBrannicStrategy(showAll);
        ASSERT_EQ(panel->GetRows().size(), 2u);
        const MyStockInfo* matching = RowOf("2330");
        ASSERT_NE(matching, nullptr);
        EXPECT_EQ(matching->rowKey, "23301");
        EXPECT_EQ(matching->signalDate, "2026/12/01");
        EXPECT_FLOAT_EQ(matching->signalPrice, 105.5f);
        EXPECT_EQ(RowBondNumbers(*matching), std::vector<std::string>{"23301"});
        EXPECT_TRUE(matching->shown);
        const MyStockInfo* stale = RowOf("2454");
        ASSERT_NE(stale, nullptr);
        EXPECT_TRUE(stale->dimmed);
        EXPECT_EQ(stale->shown, showAll);
        EXPECT_EQ(RowBondNumbers(*stale), std::vector<std::string>{"24541"});
    }
}

}  // namespace
