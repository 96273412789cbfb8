// GameCenter's minute-bar and snapshot requests against the simulator: paths, the lists kept when not
// delivered, the registry hand-over, and the snapshot readers' own envelope (never invalid JSON handed on).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"
#include "net/LumeriStockRegistry.h"

namespace {

using replytest::DataApiFixture;
using replytest::LoggedRequest;
using replytest::Status;

class GameCenterMinuteBarsTest : public DataApiFixture {};

// A number outside the simulator's stock table: its bars are fixed, where a listed stock's follow the day so far.
constexpr const char* kUnlisted = "9999";

TEST_F(GameCenterMinuteBarsTest, HistoryKeptInItsPeriodsListOrDelivered) {
    ASSERT_TRUE(center.RequestMinuteKLineHistory(5, kUnlisted, false, false, "K"));
    ASSERT_TRUE(RunUntilMessage(200));
    EXPECT_EQ(Status(Last(200)), 0);
    EXPECT_EQ(Last(200).p2, 5u);
    GuardedList<datacenter::MinK>* list = center.MinuteKLineList(5);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->name, kUnlisted);
    ASSERT_EQ(list->Size(), 4u);
    EXPECT_EQ(list->At(0)->time, "202611300905");
    EXPECT_EQ(list->At(3)->time, "202611300920");
    EXPECT_EQ(Logged().back().path, std::string("nyrel2-api/api/stock/mkHistory/5/") + kUnlisted);

    // Delivered: the list stays, the registry gets the raw body under the minute-bar destination.
    ASSERT_TRUE(center.RequestMinuteKLineHistory(5, "0050", false, true, "K"));
    ASSERT_TRUE(RunUntilMessage(200, 2));
    EXPECT_EQ(list->name, kUnlisted);
    EXPECT_TRUE(LumeriStockRegistry::Instance().Find("0050"));

    // A period outside the table changes no list and still answers.
    ASSERT_TRUE(center.RequestMinuteKLineHistory(2, kUnlisted, false, false, "K"));
    ASSERT_TRUE(RunUntilMessage(200, 3));
    EXPECT_EQ(Last(200).p2, 2u);
    EXPECT_EQ(list->Size(), 4u);
}

TEST_F(GameCenterMinuteBarsTest, SnapshotReadersCheckTheirBodies) {
    struct Case {
        const char* name;
        std::string rule;
        int32_t status;
    };
    const Case cases[] = {
        {"404", R"("route":"stock/mk/","status":404,"times":1)", 404},
        {"401", R"("route":"stock/mk/","status":401,"times":1)", 401},
        {"503", R"("route":"stock/mk/","status":503,"times":1)", 9038},
        {"dropped", R"("route":"stock/mk/","truncate":0,"times":1)", 9038},
        {"notJson", R"("route":"stock/mk/","body":"[{\"date\":","times":1)", 9037},
        {"empty", R"("route":"stock/mk/","body":"","times":1)", 9037},
        {"good", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.rule.empty())
            AddRule(c.rule);
        int before = window.Count(199);
        ASSERT_TRUE(center.RequestMinuteKLine("00632R", false, "K"));
        ASSERT_TRUE(RunUntilMessage(199, before + 1));
        EXPECT_EQ(Status(Last(199)), c.status);
    }
    EXPECT_EQ(Logged().back().path, "nyrel2-api/api/stock/mk/00632R");
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().Find("00632R");
    ASSERT_TRUE(record);

    // A failed or unreadable sell/buy snapshot is reported with 197; a good one is announced by the registry.
    AddRule(R"("route":"stock/sellBuy/","body":"{oops","times":1)");
    ASSERT_TRUE(center.RequestSellBuyOfSymbol("2330", false, "K"));
    ASSERT_TRUE(RunUntilMessage(197));
    EXPECT_EQ(Status(Last(197)), 9037);
    ASSERT_TRUE(center.RequestMatchDetailsTag("2330", "TSE", false, "K"));
    ASSERT_TRUE(RunUntilMessage(LumeriStockRegistry::kMsgHistoryPage));
    EXPECT_EQ(window.Count(198), 0);
}

TEST_F(GameCenterMinuteBarsTest, SellBuyMinutesPostsItsBodyAndFillsTheList) {
    ASSERT_TRUE(center.RequestSellBuyMinutes("20261130", "20261130", kUnlisted, false, false, "K"));
    ASSERT_TRUE(RunUntilMessage(203));
    EXPECT_EQ(Status(Last(203)), 0);
    LoggedRequest sent = Logged().back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "nyrel2-api/api/velquor/sellBuyMinutes");
    EXPECT_EQ(sent.body, R"({"dateFrom":"20261130","dateTo":"20261130","symbol":"9999"})");
    ASSERT_EQ(center.sellBuyMinuteList.Size(), 3u);
    EXPECT_EQ(center.sellBuyMinuteList.name, kUnlisted);  // the stock the flow is of
    EXPECT_EQ(center.sellBuyMinuteList.At(0)->time, "202611300902");
    EXPECT_NE(center.sellBuyMinuteList.At(0)->figure1, 0.0);

    ASSERT_TRUE(center.RequestTxfMinuteKLineHistory(15, "TXF", false, false, "K"));
    ASSERT_TRUE(RunUntilMessage(201));
    EXPECT_EQ(Status(Last(201)), 0);
    EXPECT_EQ(Last(201).p2, 15u);
    EXPECT_EQ(Logged().back().path, "nyrel2-api/api/futures/txfMkHistory/15");
    EXPECT_FALSE(center.RequestSellBuyMinutes("a", "b", "", false, false, "K"));
}

}  // namespace
