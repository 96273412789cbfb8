// The simulated trading screen against the simulator's back office and trade service: the refresh chain
// (pool, positions, account state) fills the tables, and a confirmed order reaches the service and its reply.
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

TEST_F(TransactionUISimulatorTest, ATokenExpiringMidChainIsRenewedAndTheChainRunsAgain) {
    SignIn();
    TransactionUI* trading = OpenTrading();
    ASSERT_NE(trading, nullptr);
    ASSERT_TRUE(RunScreen([&] { return window.Count(GameCenter::kMsgTboPositions) >= 1; }));
    // The trade service's token stops being accepted before the account state is asked for.
    testsupport::Simulator::Control("POST", "/service/expire", R"({"path":")" + scope + R"("})");
    ASSERT_TRUE(RunScreen([&] { return !trading->accountTopic.empty(); }));
    EXPECT_GE(window.Count(GameCenter::kMsgTradeAccountState), 2);  // the refused one, then the good one
    EXPECT_GE(window.Count(GameCenter::kMsgTessivoToken), 1);
    EXPECT_GE(window.Count(GameCenter::kMsgTboInventory), 2);  // the chain ran again from its start
    EXPECT_FALSE(trading->holdingRows.empty());
}

}  // namespace
