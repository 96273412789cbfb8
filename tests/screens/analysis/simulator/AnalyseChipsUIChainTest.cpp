// The chips panel's request chain against the service simulator: shown, it asks once for the period's top-15
// lists, the candles, the institutional and the indicator rows and the first buyer's days, and fills its
// board and lists; each day button asks for its own lists once and a held pair sends nothing; a day count the
// service keeps no lists for sends no top-15 request; a picked range asks with its dates; a 401 renews the
// token once and the lists are asked again; a failed link is asked again after the retry delay; the answer
// for a stock no longer shown is dropped; another screen's reply to the same request moves nothing.
#include "screens/analysis/AnalyseChipsUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "screens/analysis/AnalyseChipsUIFixture.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"

namespace {

class AnalyseChipsUIChainTest
    : public chaintest::AnalysisPanelChainFixture<chipstest::PanelProbe, chipstest::OwnerProbe> {
protected:
    void SetUp() override {
        AnalysisPanelChainFixture::SetUp();
        owner.SetStock("2330");
    }
    void Settle() { SettleFrames(); }
    void Press(int32_t dateButton) {
        panel->OnDateButtonClick(panel->dateTimeButtons_[static_cast<size_t>(dateButton)], VCEventArgs{});
    }
};

TEST_F(AnalyseChipsUIChainTest, ShownThePanelAsksOnceForEachLinkAndFillsBoardListsAndBars) {
    OpenPanel();
    Settle();
    for (const char* part : {"buysellTop15/2330", "BU1-10001a/2330/999", "BU1-10002a/2330/999",
                             "BU1-12189a/2330/999", "dailyByBroker/2330"})
        EXPECT_EQ(Sent(part), 1) << part;
    EXPECT_EQ(Sent("buysellTop15/2330", "days=1"), 1);
    EXPECT_EQ(Logged().size(), 5u);

    ASSERT_EQ(panel->bars_.size(), 100u);
    // One day: 12 buyers beside 15 sellers; the first buyer is the chosen broker, asked for by its id.
    ASSERT_EQ(panel->brokerRows_.size(), 15u);
    EXPECT_TRUE(panel->brokerRows_[14].buy.id.empty());
    EXPECT_EQ(panel->top15BuyListBox_->items.size(), 60u);
    EXPECT_EQ(panel->detailNameLabel_->caption, panel->brokerRows_[0].buy.id);
    EXPECT_EQ(Sent("dailyByBroker/2330", "brokerId=" + panel->brokerRows_[0].buy.id), 1);
    EXPECT_EQ(panel->rangeEnd_, panel->bars_.back().bar.date);
    EXPECT_EQ(panel->rangeStart_, panel->rangeEnd_);
    EXPECT_TRUE(panel->bars_.back().inRange);
    EXPECT_FALSE(panel->bars_[98].inRange);
    EXPECT_EQ(panel->chipsViewer_->items.size(), 5u);
    EXPECT_FALSE(panel->updateLabel_->caption.empty());
    EXPECT_FALSE(panel->foreignLabel_->caption.empty());
}

TEST_F(AnalyseChipsUIChainTest, EachDayCountAsksOnceAndHeldListsSendNothing) {
    OpenPanel();
    Settle();
    const size_t first = Logged().size();
    const int32_t counts[] = {1, 2, 3, 4, 5, 10, 20, 60, 100};
    for (int32_t i = 1; i < AnalyseChipsUI::kDateButtonCount; ++i) {
        SCOPED_TRACE(counts[i]);
        Press(i);
        Settle();
        EXPECT_EQ(Sent("buysellTop15/2330", "days=" + std::to_string(counts[i])), 1);
        EXPECT_EQ(panel->periodDays_, counts[i]);
        // The period covers its count of the newest bars.
        const size_t inRange = static_cast<size_t>(std::count_if(
            panel->bars_.begin(), panel->bars_.end(), [](const ChipsBar& day) { return day.inRange; }));
        EXPECT_EQ(inRange, static_cast<size_t>(std::min(counts[i], 100)));
    }
    // Only the top-15 lists were asked for: candles, institutional and indicator rows are held.
    EXPECT_EQ(Logged().size(), first + 8);
    for (int32_t i = 0; i < AnalyseChipsUI::kDateButtonCount; ++i) {
        Press(i);
        Settle();
    }
    EXPECT_EQ(Logged().size(), first + 8) << "every pair is held";

    // A day count the service keeps no lists for: no top-15 request, the range applied at once.
    panel->dateTimeButtons_[3]->caption = "7日";
    Press(3);
    Settle();
    EXPECT_EQ(panel->periodDays_, 7);
    EXPECT_EQ(Sent("buysellTop15", "days=7"), 0);
    EXPECT_EQ(Logged().size(), first + 8);
    EXPECT_EQ(panel->rangeStart_, panel->bars_[93].bar.date);
}

TEST_F(AnalyseChipsUIChainTest, APickedRangeAsksWithItsDates) {
    OpenPanel();
    Settle();
    // The picker opens only over bars; a range picked in it comes back as the child's result.
    panel->OnTimerButtonClick(nullptr, VCEventArgs{});
    panel->rangeStart_ = panel->bars_[80].bar.date;
    panel->rangeEnd_ = panel->bars_[89].bar.date;
    panel->SelectPeriod(nullptr);
    Settle();
    EXPECT_EQ(panel->dateButton_, -1);
    EXPECT_EQ(
        Sent("buysellTop15/2330", "days=0&startDate=" + panel->rangeStart_ + "&endDate=" + panel->rangeEnd_),
        1);
    ASSERT_EQ(panel->brokerRows_.size(), 15u);
    EXPECT_TRUE(panel->bars_[80].inRange);
    EXPECT_TRUE(panel->bars_[89].inRange);
    EXPECT_FALSE(panel->bars_[90].inRange);
    EXPECT_EQ(panel->fromToLabel_->caption,
              panel->rangeStart_.substr(4) + " - " + panel->rangeEnd_.substr(4));
}

TEST_F(AnalyseChipsUIChainTest, A401RenewsTheTokenOnceAndTheListsAreAskedAgain) {
    AddRule(R"("route":"api/broker/buysellTop15","status":401,"times":1)");
    const std::string firstToken = center.dataToken;
    OpenPanel();
    Settle();
    EXPECT_EQ(window.Count(GameCenter::kMsgDataToken), 1);
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(Sent("buysellTop15/2330"), 2);
    EXPECT_EQ(Sent("BU1-12189a/2330/999"), 1);
    EXPECT_EQ(panel->bars_.size(), 100u);
    EXPECT_FALSE(panel->brokerRows_.empty());
}

// A failed link stopped the chain before; it is asked again after the retry delay and the chain goes on.
TEST_F(AnalyseChipsUIChainTest, AFailedLinkIsAskedAgainAfterTheRetryDelay) {
    AddRule(R"("route":"BU1-12189a","status":500,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return !panel->brokerRows_.empty(); }));
    Settle();
    EXPECT_EQ(Sent("BU1-12189a/2330/999"), 2);
    EXPECT_EQ(Sent("BU1-10002a/2330/999"), 1);
    EXPECT_EQ(Sent("dailyByBroker/2330"), 1);
}

// The candles of the same stock, asked by another screen and answered while the panel's own request is on its
// way, do not take the chain on to the institutional rows.
TEST_F(AnalyseChipsUIChainTest, AnotherScreensReplyToTheSameRequestMovesNothing) {
    AddRule(R"("route":"BU1-10001a","delayMs":1000,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunFrames([&] { return center.Keeper().AwaitsReply(panel->candleSet_); }));
    const int before = window.Count(GameCenter::kMsgCandleChart);
    ASSERT_TRUE(center.RequestCandleChart10001a("2330", 999, false, false, "OtherScreen"));
    ASSERT_TRUE(RunFrames([&] { return window.Count(GameCenter::kMsgCandleChart) > before; }));
    ASSERT_TRUE(center.Keeper().AwaitsReply(panel->candleSet_)) << "the panel's own reply came first";
    EXPECT_GT(center.candleChartList1.Size(), 0u);
    EXPECT_TRUE(panel->bars_.empty());
    EXPECT_EQ(Sent("BU1-10002a"), 0);

    Settle();
    EXPECT_EQ(Sent("BU1-10001a/2330/999"), 2);
    EXPECT_EQ(Sent("BU1-10002a/2330/999"), 1);
    EXPECT_EQ(panel->bars_.size(), 100u);
}

TEST_F(AnalyseChipsUIChainTest, TheAnswerForAStockNoLongerShownIsDropped) {
    // The first stock's answer comes late, after the second stock's.
    AddRule(R"("route":"buysellTop15/2330","delayMs":400,"times":1)");
    OpenPanel();
    // Another stock is chosen before the first stock's top-15 answer arrives.
    owner.SetStock("2317");
    owner.Notify(SelectedStock::Change::kStock);
    Settle();
    EXPECT_EQ(Sent("buysellTop15/2330"), 1);
    // The two answers overlapped: which one the data centre kept cannot be told, so 2317's is asked again.
    EXPECT_EQ(Sent("buysellTop15/2317"), 2);
    EXPECT_EQ(Sent("BU1-10001a/2330"), 0);
    EXPECT_EQ(Sent("BU1-10001a/2317"), 1);
    ASSERT_EQ(panel->brokerRows_.size(), 15u);
    EXPECT_EQ(panel->top15Symbols_[static_cast<size_t>(AnalyseChipsUI::Top15Pair(1))], "2317");
    EXPECT_EQ(panel->bars_.size(), 100u);
    // Every row shown is one of 2317's brokers, as the service ranks them for it.
    std::vector<std::string> shown;
    for (const ChipsBrokerRow& row : panel->brokerRows_)
        shown.push_back(row.sell.id);
    ASSERT_TRUE(center.RequestBrokerBuySellTop15("2317", 1, "", "", false, "test"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgBrokerBuySellTop15,
                                window.Count(GameCenter::kMsgBrokerBuySellTop15) + 1));
    std::vector<std::string> service;
    for (const datacenter::BrokerTradeRow& row :
         center.brokerTopTable.rows[AnalyseChipsUI::Top15Pair(1) * 2 + 1])
        service.push_back(row.broker_id);
    EXPECT_EQ(shown, service);
}

}  // namespace
