// The shared feed slots: a fake put in a slot stands in for the feed call until null puts the real client
// call back, and each feed call keeps its own slot.
#include <gtest/gtest.h>

#include <string>

#include "screens/stock/FeedSlots.h"

namespace feedslotstest {

namespace {

bool SubscribeNothing(const std::string&, std::string&) {
    return false;
}

}  // namespace

TEST(FeedSlotsTest, AFakeStandsInForItsFeedCallUntilNullPutsTheRealCallBack) {
    kit::StockSubscribeSlot::Set(&SubscribeNothing);
    EXPECT_EQ(kit::StockSubscribeSlot::Current(), &SubscribeNothing);
    EXPECT_EQ(kit::FutureSubscribeSlot::Current(), &LumeriFutureStomp::SubscribeTopic);
    EXPECT_EQ(kit::IndexSubscribeSlot::Current(), &NyrelExponentStompClient::SubscribeIndex);

    kit::StockSubscribeSlot::Set(nullptr);
    EXPECT_EQ(kit::StockSubscribeSlot::Current(), &LumeriStockStomp::SubscribeSymbol);
}

}  // namespace feedslotstest
