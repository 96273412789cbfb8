// The Tarvik signal rows against the service simulator: an empty bull/bear match is kept as the 11-character
// {"data":[]}, so the kept quote reply decides, and its day volumes pass the gate from 300 lots on; a quote
// without a close still gives its row.
#include "screens/lists/ViewStockUI.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "screens/lists/ListPanelSimulatorFixture.h"

namespace {

class ViewStockUITarvikSimulatorTest : public listsim::ListPanelSimulatorFixture {};

TEST_F(ViewStockUITarvikSimulatorTest, TheQuoteReplyDecidesWhenTheMatchReplyIsEmpty) {
    ObtainToken(&GameCenter::RequestTarvikToken, &GameCenter::tarvikToken);
    ASSERT_TRUE(center.RequestTarvikCowbearMatch(R"({"symbols":[]})", true, false, "T"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgTarvikCowbearMatch));
    ASSERT_EQ(replytest::Status(Last(GameCenter::kMsgTarvikCowbearMatch)), 0);
    EXPECT_EQ(center.cowbearMatchText, R"({"data":[]})");
    ASSERT_TRUE(center.RequestStockQuote(R"({"symbols":["9910","9921","9941"]})", true, false, "T"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgStockQuote));
    ASSERT_EQ(replytest::Status(Last(GameCenter::kMsgStockQuote)), 0);

    for (const char* number : {"9910", "9921", "9941"}) {
        auto record = MakeRef<GameCenter::StrategyHistory>();
        record->key = std::string("202612090930") + number;
        record->symbol = number;
        record->id = "901";
        record->current_match = true;
        center.strategyHistoryList2.Add(record);
    }
    auto shortKey = MakeRef<GameCenter::StrategyHistory>();
    shortKey->key = "2026120909";  // shorter than its stamp: no row, no crash
    center.strategyHistoryList2.Add(shortKey);

    OpenPanel();
    panel->FillFromTarvikSignalJson();
    std::set<std::string> listed;
    for (const MyStockInfo* row : panel->GetRows())
        listed.insert(row->stockNo);
    // 299 lots stay under the gate, 300 pass; 9941's quote has no close but its volume passes.
    EXPECT_EQ(listed, (std::set<std::string>{"9921", "9941"}));
    ASSERT_NE(RowOf("9921"), nullptr);
    EXPECT_EQ(RowOf("9921")->signalDate, "2026/12/09");
    EXPECT_EQ(RowOf("9921")->strategyCode, "901");
}

}  // namespace
