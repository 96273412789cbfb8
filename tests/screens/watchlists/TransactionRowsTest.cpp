// The simulated-trading records: price steps in whole ticks, amounts in 64 bits, holdings and totals from
// pool, positions and fills, and the account topic's events applied to the data centre.
#include "screens/watchlists/TransactionRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "screens/QueuedConnection.h"

namespace {

using trading::PriceText;
using trading::PriceTicks;
using trading::StepTicks;
using trading::TicksPrice;

// Prices are stepped as whole ticks and turned back into a price only for the text, so repeated
// steps gather no rounding error.
TEST(TransactionRowsTest, PricesStepByTheBandsTickAndComeBackExactly) {
    struct Case {
        double price;
        const char* down;
        const char* up;
    };
    // The rows show the size of a step: 0.01 below 10, 0.05 from 10, 0.10 from 50, 0.50 from 100,
    // 1 from 500 and 5 from 1000. Exactly on a limit the step up is the upper band's and the step
    // down the lower one's: 50.00 goes up to 50.10 but down to 49.95.
    const Case cases[] = {
        {5.0, "4.99", "5.01"},       {9.99, "9.98", "10.00"},       {10.0, "9.99", "10.05"},
        {25.0, "24.95", "25.05"},    {50.0, "49.95", "50.10"},      {75.3, "75.20", "75.40"},
        {100.0, "99.90", "100.50"},  {250.0, "249.50", "250.50"},   {500.0, "499.50", "501.00"},
        {800.0, "799.00", "801.00"}, {1000.0, "999.00", "1005.00"}, {1500.0, "1495.00", "1505.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        const int64_t ticks = PriceTicks(c.price);
        EXPECT_EQ(PriceText(TicksPrice(StepTicks(ticks, false))), c.down);
        EXPECT_EQ(PriceText(TicksPrice(StepTicks(ticks, true))), c.up);
        // Inside a band one step down and one up is the same price again, to the tick.
        if (c.price != 10.0 && c.price != 50.0 && c.price != 100.0 && c.price != 500.0 && c.price != 1000.0)
            EXPECT_EQ(StepTicks(StepTicks(ticks, false), true), ticks);
    }
    // A price that is not a number or is below zero counts as 0 ticks, and one that is not finite
    // is written as a dash.
    EXPECT_EQ(PriceTicks(std::nan("")), 0);
    EXPECT_EQ(PriceTicks(-3.0), 0);
    EXPECT_EQ(PriceText(INFINITY), "-");
}

TEST(TransactionRowsTest, AmountsAreRoundedWholeNumbersBeyondThirtyTwoBits) {
    // A unit is 1000 shares, so one unit at 0.29 is 290.
    EXPECT_EQ(trading::OrderAmount(1, 0.29), 290);
    EXPECT_EQ(trading::WholeText(trading::OrderAmount(1, 0.29)), "290");
    // 3000 units are 3,000,000 shares, which at 800 come to 2.4 billion, more than a signed 32-bit
    // number can hold (2,147,483,647).
    EXPECT_EQ(trading::OrderAmount(3000, 800.0), 2400000000LL);
    EXPECT_EQ(trading::WholeText(trading::OrderAmount(3000, 800.0)), "2,400,000,000");
    EXPECT_EQ(trading::SharesText(3000), "3,000,000");
    EXPECT_EQ(trading::RoundedText(-1234567.4), "-1,234,567");
    EXPECT_EQ(trading::RoundedText(std::nan("")), "-");
    EXPECT_EQ(trading::RateText(INFINITY), "-");
}

class TradingCenterTest : public testing::Test {
protected:
    // Puts a pool stock straight into the centre's list. The amount is in shares and the cost is
    // for the whole holding, not per share. The record returned is the one in the list, so a test
    // can later read what the events did to it.
    RefPtr<GameCenter::InventoryData> AddPool(const std::string& code, const std::string& name, int32_t amt,
                                              double cost, double price, double profit = 0.0,
                                              float rate = 0.0f) {
        RefPtr<GameCenter::InventoryData> record = MakeRef<GameCenter::InventoryData>();
        record->inPool = true;
        record->stock_code = code;
        record->stock_name = name;
        record->market_type = 1;
        record->amt = amt;
        record->amt_cost = cost;
        record->price = price;
        record->ur_profit = profit;
        record->ur_profit_rate = rate;
        center.inventoryList.Add(record);
        return record;
    }
    // Registers a request id as one this client sent. An order event whose id is not registered is
    // ignored, so this has to come before the event is applied.
    void AddCheck(const std::string& req) {
        RefPtr<GameCenter::RequestCheck> check = MakeRef<GameCenter::RequestCheck>();
        check->req = req;
        center.requestCheckList.Add(check);
    }

    // Must stay above the centre, which is built with its address: members are made in this order
    // and destroyed in reverse, so the connection outlives its user.
    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
};

TEST_F(TradingCenterTest, HoldingsAndTotalsFollowPoolPositionsAndFills) {
    RefPtr<GameCenter::InventoryData> tsmc =
        AddPool("2330", "台積電", 2000, 1000000.0, 600.0, 200000.0, 20.0f);
    AddPool("2317", "鴻海", 0, 0.0, 100.0);          // in the pool, not held: no row
    AddPool("2603", "長榮", 1000, 0.0, 150.0, 0.0);  // a holding of no cost: no rate
    trading::Totals totals;
    trading::HoldingRows rows = trading::BuildHoldingRows(center, totals);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->code, "2330");
    EXPECT_EQ(rows[0]->shares, 2000);
    EXPECT_DOUBLE_EQ(rows[0]->value, 1200000.0);
    // The average is the whole cost over the shares: 1,000,000 / 2000 = 500.
    EXPECT_DOUBLE_EQ(rows[0]->averageCost, 500.0);
    EXPECT_DOUBLE_EQ(rows[0]->profit, 200000.0);  // the service's until the first live price
    EXPECT_NEAR(rows[0]->profitRate, 20.0, 1e-6);
    EXPECT_EQ(trading::RateText(rows[1]->profitRate), "-");
    EXPECT_DOUBLE_EQ(totals.cost, 1000000.0);
    // 2000 shares at 600 and 1000 at 150 make 1,200,000 + 150,000.
    EXPECT_DOUBLE_EQ(totals.value, 1350000.0);

    // From the first live price on, the profit is worked out here: 2000 * 650 = 1,300,000, less
    // the cost of 1,000,000 leaves 300,000, or 30 percent of the cost.
    trading::ApplyHoldingPrice(*rows[0], 650.0);
    EXPECT_DOUBLE_EQ(rows[0]->value, 1300000.0);
    EXPECT_DOUBLE_EQ(rows[0]->profit, 300000.0);
    EXPECT_DOUBLE_EQ(rows[0]->profitRate, 30.0);
    // With a cost of 0 there is nothing to divide by, so the rate stays a dash after a live price
    // too.
    trading::ApplyHoldingPrice(*rows[1], 160.0);
    EXPECT_EQ(trading::RateText(rows[1]->profitRate), "-");

    // A buy fill of 1 unit at 610 and a sell fill of 2 units at 620 move the held shares and the cost.
    struct Fill {
        const char* bs;
        int32_t qty;
        double px;
        int32_t shares;
        double cost;
    };
    // The buy adds 1000 shares and 610,000 to the cost. The sale takes off 2000 shares and what
    // they brought in, 2000 * 620 = 1,240,000, not their share of the cost: 1,610,000 - 1,240,000
    // = 370,000.
    const Fill fills[] = {{"B", 1, 610.0, 3000, 1610000.0}, {"S", 2, 620.0, 1000, 370000.0}};
    int seq = 0;
    for (const Fill& f : fills) {
        SCOPED_TRACE(f.bs);
        const std::string oid = std::string("o-") + f.bs;
        const std::string req = std::string("q-") + f.bs;
        // The order has to be known before its fill, because the fill names only the order's id
        // and does not say whether it is a buy or a sale.
        AddCheck(req);
        trading::ApplyAccountBody(center, std::string(R"({"fn":"RN","err":"00","req":")") + req +
                                              R"(","oid":")" + oid + R"(","sym":"2330","bs":")" + f.bs +
                                              R"(","ot":"L","ex":"tse","qty":")" + std::to_string(f.qty) +
                                              R"(","px":")" + std::to_string(f.px) + R"("})");
        const trading::AccountChange change = trading::ApplyAccountBody(
            center, R"({"fn":"RF","oid":")" + oid + R"(","seq":")" + std::to_string(++seq) +
                        R"(","sym":"2330","qty":")" + std::to_string(f.qty) + R"(","px":")" +
                        std::to_string(f.px) + R"("})");
        EXPECT_TRUE(change.holdings);
        // The rows are built anew after each fill, as the list from before still holds the old
        // figures.
        rows = trading::BuildHoldingRows(center, totals);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0]->shares, f.shares);
        EXPECT_DOUBLE_EQ(rows[0]->cost, f.cost);
    }
    // The fills are kept apart from the loaded amount: +1000 and -2000 make -1000, which with the
    // 2000 loaded gives the 1000 shares held.
    EXPECT_EQ(tsmc->filledShares, -1000);
}

TEST_F(TradingCenterTest, AccountEventsChangeOrdersAsTheClientSentThem) {
    AddPool("2330", "台積電", 0, 0.0, 600.0);
    // The id zz is left out on purpose, so that the event carrying it counts as another client's.
    for (const char* req : {"q1", "q2", "q3", "q4"})
        AddCheck(req);
    struct Step {
        const char* what;
        const char* body;
        size_t orders;     // rows after the event
        int32_t quantity;  // of the first row
        double price;
        int32_t filled;
        bool cancelled;
        int32_t held;  // shares of 2330 after the event
    };
    // The events are applied one after another to the same centre, so each row's figures include
    // all earlier ones. Act Q takes its quantity off (5 - 2 = 3) and ignores its price of 0, while
    // act P sets the price and ignores its quantity of 0. The three-letter fn must change nothing,
    // not even use up q4, which the real cancel needs next.
    const Step steps[] = {
        {"not JSON", "fn=RN", 0, 0, 0.0, 0, false, 0},
        {"new order",
         R"({"fn":"RN","err":"00","req":"q1","oid":"o1","sym":"2330","bs":"B","ot":"L","ex":"tse","tif":"R","qty":"5","px":"600"})",
         1, 5, 600.0, 0, false, 0},
        {"a foreign request",
         R"({"fn":"RN","req":"zz","oid":"o2","sym":"2330","bs":"B","ot":"L","qty":"1","px":"1"})", 1, 5,
         600.0, 0, false, 0},
        {"the same order again",
         R"({"fn":"RN","req":"q1","oid":"o1","sym":"2330","bs":"B","ot":"L","qty":"9","px":"1"})", 1, 5,
         600.0, 0, false, 0},
        {"an error", R"({"fn":"RF","err":"07","oid":"o1","seq":"9","sym":"2330","qty":"1","px":"600"})", 1, 5,
         600.0, 0, false, 0},
        {"a fill", R"({"fn":"RF","oid":"o1","seq":"1","sym":"2330","qty":"1","px":"600"})", 1, 5, 600.0, 1,
         false, 1000},
        {"the fill's seq again", R"({"fn":"RF","oid":"o1","seq":"1","sym":"2330","qty":"1","px":"600"})", 1,
         5, 600.0, 1, false, 1000},
        {"fewer units",
         R"({"fn":"RR","req":"q2","oid":"o1","sym":"2330","bs":"B","ot":"L","act":"Q","qty":"2","px":"0"})",
         1, 3, 600.0, 1, false, 1000},
        {"a new price",
         R"({"fn":"RR","req":"q3","oid":"o1","sym":"2330","bs":"B","ot":"L","act":"P","qty":"0","px":"590"})",
         1, 3, 590.0, 1, false, 1000},
        {"a three-letter fn", R"({"fn":"RCX","req":"q4","oid":"o1","sym":"2330"})", 1, 3, 590.0, 1, false,
         1000},
        {"cancelled",
         R"({"fn":"RC","req":"q4","oid":"o1","sym":"2330","bs":"B","ot":"L","qty":"2","px":"590"})", 1, 3,
         590.0, 1, true, 1000},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        trading::ApplyAccountBody(center, step.body);
        const trading::OrderRows rows = trading::BuildOrderRows(center);
        ASSERT_EQ(rows.size(), step.orders);
        trading::Totals totals;
        const trading::HoldingRows holdings = trading::BuildHoldingRows(center, totals);
        // The pool record starts with no shares, so there is no holding row until the fill, whose
        // one unit gives 1000 shares. Cancelling the rest of the order does not take them away.
        EXPECT_EQ(holdings.empty() ? 0 : holdings[0]->shares, step.held);
        if (rows.empty())
            continue;
        EXPECT_EQ(rows[0]->quantity, step.quantity);
        EXPECT_DOUBLE_EQ(rows[0]->price, step.price);
        EXPECT_EQ(rows[0]->filled, step.filled);
        EXPECT_EQ(rows[0]->cancelled, step.cancelled);
        // A partly filled order has no cancel button; cancelled ones have neither button.
        EXPECT_EQ(rows[0]->cancellable, !step.cancelled && step.filled == 0);
        // Editing needs at least two units ordered and some still unfilled. With 3 ordered and 1
        // filled, the order can be edited but no longer cancelled.
        EXPECT_EQ(rows[0]->editable, !step.cancelled && step.quantity >= 2 && step.filled < step.quantity);
        EXPECT_EQ(rows[0]->stockName, "台積電");
    }
}

TEST_F(TradingCenterTest, OrdersOfStocksOutsideThePoolGiveNoRow) {
    AddPool("2330", "台積電", 0, 0.0, 600.0);
    AddCheck("q1");
    // Both requests are registered, so the missing row below is due to the stock alone: 9999 is
    // not in the pool.
    AddCheck("q2");
    trading::ApplyAccountBody(
        center, R"({"fn":"RN","req":"q1","oid":"o1","sym":"9999","bs":"S","ot":"M","qty":"1","px":"0"})");
    trading::ApplyAccountBody(
        center, R"({"fn":"RN","req":"q2","oid":"o2","sym":"2330","bs":"S","ot":"M","qty":"1","px":"0"})");
    const trading::OrderRows rows = trading::BuildOrderRows(center);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->oid, "o2");
    // A sale gives side 1.
    EXPECT_EQ(rows[0]->side, 1);
    EXPECT_FALSE(rows[0]->editable);  // one unit: nothing to take off
}

}  // namespace
