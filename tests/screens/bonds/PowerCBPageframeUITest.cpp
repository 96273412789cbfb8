// The broker-strategy frame with a queued data centre: the strategy of the pressed button asked for on every
// showing, the reply's symbols in the stock list, a missing or expired token renewed and the request
// repeated, other failures shown, and a hidden frame left alone.
#include "screens/bonds/PowerCBPageframeUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BondStageFixture.h"
#include "controls/VCButton.h"
#include "datacenter/DataKeeper.h"
#include "screens/lists/ViewStockUI.h"

namespace {

class PowerCBPageframeUITest : public bondstagetest::BondStageFixture {
protected:
    static std::vector<std::string> ListedStocks(PowerCBPageframeUI* frame) {
        std::vector<std::string> stocks;
        if (ViewStockUI* panel = frame->GetStockPanel())
            panel->CollectStockNumbers(stocks);
        return stocks;
    }
    // The reply to the frame's latest strategy request.
    void Reply(int32_t status) {
        Answer("api/logic/broker/strategy/", GameCenter::kMsgOrvathBrokerStrategy, status);
    }
};

TEST_F(PowerCBPageframeUITest, EachShowingAsksForTheCurrentStrategyAndTheReplyFillsTheList) {
    LoadStocks({"3008", "2603", "2330"});
    auto* frame = OpenPage<PowerCBPageframeUI>();
    Frames(frame, 1);
    ASSERT_EQ(connection.Count("api/logic/broker/strategy/"), 1);
    EXPECT_NE(connection.urls.back().find("api/logic/broker/strategy/D103"), std::string::npos);
    // Empty pieces name no stock; the order is the reply's.
    center.strategySymbols = "3008,,2603,";
    Reply(0);
    EXPECT_EQ(ListedStocks(frame), (std::vector<std::string>{"3008", "2603"}));
    // Another button asks for its own id; the list keeps its stocks until the reply.
    frame->SelectStrategy(frame->GetStrategyButton(3));
    EXPECT_NE(connection.urls.back().find("api/logic/broker/strategy/D106"), std::string::npos);
    EXPECT_TRUE(frame->GetStrategyButton(3)->down);
    EXPECT_FALSE(frame->GetStrategyButton(0)->down);
    EXPECT_EQ(ListedStocks(frame).size(), 2u);
    center.strategySymbols.clear();
    Reply(0);
    EXPECT_TRUE(ListedStocks(frame).empty()) << "a reply without symbols empties the list";
    // Showing again asks for the current strategy once more.
    frame->SetVisible(false);
    frame->SetVisible(true);
    Frames(frame, 1);
    EXPECT_EQ(connection.Count("api/logic/broker/strategy/D106"), 2);
    frame->Close();
}

TEST_F(PowerCBPageframeUITest, AMissingOrExpiredTokenIsRenewedAndTheRequestRepeatedWithIt) {
    LoadStocks({"3008"});
    center.orvathToken.clear();
    auto* frame = OpenPage<PowerCBPageframeUI>();
    Frames(frame, 1);
    EXPECT_EQ(connection.Count("api/logic/broker/strategy/"), 0);
    ASSERT_EQ(connection.urls.size(), 1u) << "the token request";
    center.orvathToken = "orvath-token";
    center.roleTokenPending.orvath = false;
    center.UpdateKeptSets(DataKeeper::kNotSentDelay + 0.01f);
    EXPECT_EQ(connection.Count("api/logic/broker/strategy/D103"), 1);
    // A 401 renews the token, and the request goes again once it is there.
    Reply(401);
    EXPECT_TRUE(center.roleTokenPending.orvath);
    center.UpdateKeptSets(0.01f);
    EXPECT_EQ(connection.Count("api/logic/broker/strategy/D103"), 1);
    center.orvathToken = "orvath-renewed";
    center.roleTokenPending.orvath = false;
    center.UpdateKeptSets(0.01f);
    EXPECT_EQ(connection.Count("api/logic/broker/strategy/D103"), 2);
    // Another status is shown; the list stays.
    Reply(500);
    EXPECT_TRUE(ErrorShown(*frame));
    frame->Close();
}

TEST_F(PowerCBPageframeUITest, AHiddenFrameLeavesItsListAlone) {
    LoadStocks({"3008", "2603"});
    auto* frame = OpenPage<PowerCBPageframeUI>();
    Frames(frame, 1);
    center.strategySymbols = "3008";
    Reply(0);
    frame->SelectStrategy(frame->GetStrategyButton(2));
    frame->SetVisible(false);
    center.strategySymbols = "2603";
    Reply(0);
    EXPECT_EQ(ListedStocks(frame), (std::vector<std::string>{"3008"}));
    frame->Close();
}

}  // namespace
