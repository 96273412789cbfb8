// The simulated trading screen against the simulator's back office and trade service: the refresh chain
// (pool, positions, account state) fills the tables once whenever the trade token comes, an expired or ended
// session renews the token, and a confirmed order reaches the service and its reply.
#include "screens/watchlists/TransactionUI.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/VCEdit.h"
#include "datacenter/MemberServiceFixture.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/watchlists/TransactionOrderUI.h"

namespace {

// No live feed in these tests: every subscription waits, the account topic brings nothing.
bool NoSubscription(const std::string&, std::string&) {
    return false;
}
std::vector<std::string> NoBodies(const std::string&) {
    return {};
}

class TransactionUISimulatorTest
    : public screenhost::ScreenSimulatorFixture<replytest::MemberServiceFixture> {
protected:
    void SetUp() override {
        ScreenSimulatorFixture::SetUp();
        TransactionUI::Feeds feeds;
        feeds.subscribeQuote = &NoSubscription;
        feeds.subscribeDepth = &NoSubscription;
        feeds.subscribeAccount = &NoSubscription;
        feeds.takeAccountBodies = &NoBodies;
        TransactionUI::SetFeeds(feeds);
    }
    void TearDown() override {
        ScreenSimulatorFixture::TearDown();
        TransactionUI::SetFeeds({});
    }
    TransactionUI* OpenTrading() {
        auto* made = new TransactionUI();
        made->SetOrderInput("2330", 0, 1010.0f);
        return OpenScreen(made);
    }
};

TEST_F(TransactionUISimulatorTest, TheChainFillsTheTablesAndAnOrderReachesTheService) {
    SignIn();
    TransactionUI* trading = OpenTrading();
    ASSERT_NE(trading, nullptr);
    // 314 -> 315 -> 316, each 0.1 s after the previous reply.
    ASSERT_TRUE(RunScreen([&] { return !trading->accountTopic.empty(); }));
    EXPECT_GE(window.Count(GameCenter::kMsgTboInventory), 1);
    EXPECT_GE(window.Count(GameCenter::kMsgTboPositions), 1);
    EXPECT_EQ(trading->accountTopic, "/topic/account." + center.memberInfo.broker_account);
    EXPECT_EQ(center.inventoryList.Size(), 6u);
    EXPECT_FALSE(trading->holdingRows.empty());
    EXPECT_EQ(trading->market, "tse");
    EXPECT_EQ(trading->priceEdit->text, "1010.00");
    EXPECT_EQ(trading->priceType, "L");

    trading->numberEdit->SetText("1");
    {
        // The dialog is made on first use, from the program's layouts.
        testsupport::ScopedFileSystem layouts(&uiFiles);
        trading->OnConfirm(nullptr);
    }
    TransactionOrderUI* dialog = trading->orderDialog.Peek();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsVisible());
    const int replies = window.Count(GameCenter::kMsgTboPlaceOrder);
    kit::Finish(dialog, kResultOk);
    EXPECT_TRUE(trading->orderPending);
    ASSERT_TRUE(RunScreen([&] { return window.Count(GameCenter::kMsgTboPlaceOrder) > replies; }));
    EXPECT_FALSE(trading->orderPending);
    EXPECT_EQ(center.requestCheckList.Size(), 1u);
}

// Shown without a trade token, the chain runs once: the token comes while the pool is on its way, and the
// orders are asked again once it is held, so no second account state chooses the stock again and empties the
// price the opener handed in.
TEST_F(TransactionUISimulatorTest, ShownWithoutATradeTokenTheChainRunsOnceAndKeepsTheOpenersPrice) {
    SignIn();
    ASSERT_TRUE(center.tessivoToken.empty());
    AddRule(R"("txid":"TBO_O_07","delayMs":1500,"times":1)");
    // The trade service's own token call: its path, as the data token's call is "auth" too.
    const std::string rule = testsupport::Simulator::Control(
        "POST", "/service/rule", R"({"path":")" + scope + R"(trade/","route":"auth","delayMs":300,"times":1})");
    ASSERT_NE(rule.find("\"rule\""), std::string::npos) << rule;
    TransactionUI* trading = OpenTrading();
    ASSERT_NE(trading, nullptr);
    // Settled: the tables built, no step waiting and nothing on its way.
    ASSERT_TRUE(RunScreen([&] {
        return !trading->accountTopic.empty() && trading->inventoryCountdown <= 0.0f &&
               trading->positionsCountdown <= 0.0f && trading->ordersCountdown <= 0.0f &&
               connection.TransferCount() == 0;
    }));
    EXPECT_EQ(Logged("TBO_O_07").size(), 1u);
    EXPECT_EQ(Logged("TBO_O_08").size(), 1u);
    EXPECT_FALSE(center.tessivoToken.empty());
    EXPECT_EQ(trading->priceEdit->text, "1010.00");
    EXPECT_EQ(trading->priceType, "L");
    EXPECT_FALSE(trading->holdingRows.empty());
}

TEST_F(TransactionUISimulatorTest, ATokenExpiringMidChainIsRenewedAndTheOrdersAreAskedAgain) {
    SignIn();
    ASSERT_TRUE(center.RequestTessivoToken(false, ""));
    ASSERT_TRUE(RunUntil([&] { return !center.tessivoToken.empty(); }));
    const std::string expired = center.tessivoToken;
    TransactionUI* trading = OpenTrading();
    ASSERT_NE(trading, nullptr);
    ASSERT_TRUE(RunScreen([&] { return window.Count(GameCenter::kMsgTboPositions) >= 1; }));
    // The trade service's token stops being accepted before the account state is asked for.
    testsupport::Simulator::Control("POST", "/service/expire", R"({"path":")" + scope + R"("})");
    ASSERT_TRUE(RunScreen([&] { return !trading->accountTopic.empty(); }));
    EXPECT_EQ(window.Count(GameCenter::kMsgTradeAccountState), 2);  // the refused one, then the good one
    EXPECT_FALSE(center.tessivoToken.empty());
    EXPECT_NE(center.tessivoToken, expired);
    EXPECT_EQ(Logged("TBO_O_07").size(), 1u);  // the pool is not asked again
    EXPECT_EQ(Logged("TBO_O_10").size(), 2u);
    EXPECT_FALSE(trading->holdingRows.empty());
    EXPECT_EQ(trading->priceEdit->text, "1010.00");
}

// The back office's answer that the trading session has ended drops the trade token and asks for a new one;
// the chain ends there until the window is shown again.
TEST_F(TransactionUISimulatorTest, AnEndedTradingSessionRenewsTheTokenAndEndsTheChain) {
    SignIn();
    ASSERT_TRUE(center.RequestTessivoToken(false, ""));
    ASSERT_TRUE(RunUntil([&] { return !center.tessivoToken.empty(); }));
    const std::string ended = center.tessivoToken;
    AddRule(R"("txid":"TBO_O_08","times":1,"result":"912","message":"session ended")");
    TransactionUI* trading = OpenTrading();
    ASSERT_NE(trading, nullptr);
    ASSERT_TRUE(RunScreen([&] {
        return window.Count(GameCenter::kMsgTboPositions) >= 1 && !center.tessivoToken.empty() &&
               center.tessivoToken != ended;
    }));
    EXPECT_EQ(static_cast<int64_t>(Message(GameCenter::kMsgTboPositions).p1), 912);
    for (int frame = 0; frame < 20; ++frame)
        RunScreen([] { return true; });
    EXPECT_TRUE(Logged("TBO_O_10").empty());
    EXPECT_TRUE(trading->accountTopic.empty());

    trading->SetVisible(false);
    trading->SetVisible(true);
    ASSERT_TRUE(RunScreen([&] { return !trading->accountTopic.empty(); }));
    EXPECT_EQ(Logged("TBO_O_08").size(), 2u);
}

}  // namespace
