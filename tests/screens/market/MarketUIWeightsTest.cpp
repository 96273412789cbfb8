// The overview's weight stocks: the listed constituents only, their change by the trading window (the
// pre-opening's "- -", a trial match hiding a stock in the session, no price after the close), a missing
// reference shown as "- -" and ordered last, bars of 10 % to the longest with no clamping, and the click.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/CaptionWatch.h"
#include "controls/VCLabel.h"
#include "foundation/StockPreset.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/market/OverviewPanelsFixture.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

std::map<std::string, RefPtr<LumeriStock>> g_weightRecords;

RefPtr<LumeriStock> FindWeightRecord(const std::string& symbol) {
    const auto it = g_weightRecords.find(symbol);
    return it == g_weightRecords.end() ? RefPtr<LumeriStock>() : it->second;
}

bool SubscribeWeightStock(const std::string& symbol, std::string& id) {
    id = "sub-" + symbol;
    return true;
}

constexpr const char* kWeightStockTable =
    "id\ttype\tStockNo\tName\tIsListed\n"
    "1\t2\t2330\tTSMC\t1\n"
    "2\t2\t2317\tHonHai\t1\n"
    "3\t2\t6488\tGlobalWafers\t2\n"
    "4\t2\t1101\tCement\t1\n"
    "5\t2\t9999\tDelisted\t0\n";

class MarketUIWeightsTest : public overviewtest::OverviewPanelsFixture {
protected:
    void SetUp() override {
        WriteLayout("stock.txt", kWeightStockTable);
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));
        MarketUI::SetStockFeed(&SubscribeWeightStock, &FindWeightRecord);
        OverviewPanelsFixture::SetUp();
    }
    void TearDown() override {
        OverviewPanelsFixture::TearDown();
        MarketUI::SetStockFeed(nullptr, nullptr);
        g_weightRecords.clear();
        StockPreset::Table().Clear();
    }
    // A live record: reference, last price (0: none) and the session and match flags.
    static RefPtr<LumeriStock> Record(const std::string& symbol, double reference, double price,
                                      int32_t session = 0) {
        RefPtr<LumeriStock> record = MakeRef<LumeriStock>();
        char text[96];
        std::snprintf(text, sizeof text, "0,0,%.2f", reference);
        record->bullBearRefPx = text;
        std::snprintf(text, sizeof text, "%.2f,10,0,0,20261130100000,0,0", price);
        record->match = text;
        record->tradingSession = session;
        g_weightRecords[symbol] = record;
        return record;
    }
    void Hold(const std::vector<std::string>& symbols) {
        center.etfHoldings0050 = symbols;
        overview->BuildWeightStocks();
        overview->Update(0.01f);  // subscribes every row and reads its quote
    }
    const WeightStock* Stock(const std::string& symbol) const {
        for (const WeightStock& stock : overview->GetWeightStocks())
            if (stock.symbol == symbol)
                return &stock;
        return nullptr;
    }
};

TEST_F(MarketUIWeightsTest, OnlyListedConstituentsBecomeRows) {
    Hold({"2330", "9999", "0000", "6488"});
    ASSERT_EQ(overview->GetWeightStocks().size(), 2u);
    EXPECT_EQ(overview->GetWeightStocks()[0].name, "TSMC");
    EXPECT_EQ(overview->GetWeightStocks()[1].symbol, "6488");
    EXPECT_EQ(overview->GetWeightStocks()[1].changeText, "0.00%");
}

TEST_F(MarketUIWeightsTest, TheChangeFollowsTheTradingWindow) {
    struct Case {
        const char* name;
        int hour, minute;
        double reference, price;
        bool preOpenTrial;
        const char* text;
        bool noQuote;
    };
    const Case cases[] = {
        {"session, regular match", 10, 0, 100, 102.5, false, "+2.50%", false},
        {"session, falling", 10, 0, 100, 99, false, "-1.00%", false},
        // A reference off the ticks: a fraction of a cent is no change, and never "-0.00%".
        {"session, a fraction of a cent down", 10, 0, 1000.004, 1000, false, "0.00%", false},
        {"session, a fraction of a cent up", 10, 0, 999.996, 1000, false, "0.00%", false},
        {"session, only a trial match", 10, 0, 100, 102, true, "- -", true},
        {"pre-opening at 08:40", 8, 40, 100, 102, false, "- -", false},
        {"08:27", 8, 27, 100, 102, false, "- -", false},
        {"closing call at 13:27", 13, 27, 100, 101, false, "+1.00%", false},
        {"after the close without price or reference", 13, 45, 0, 0, false, "0.00%", true},
        {"after the close with a price", 13, 45, 100, 97, false, "-3.00%", false},
        {"without a reference", 10, 0, 0, 50, false, "- -", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        markettest::g_now = markettest::MarketTime(c.hour, c.minute);
        RefPtr<LumeriStock> record = Record("2330", c.reference, c.price, 1);
        record->lastRowPreOpen = c.preOpenTrial;
        Hold({"2330"});
        const WeightStock* stock = Stock("2330");
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(stock->changeText, c.text);
        EXPECT_EQ(stock->noQuote, c.noQuote);
        if (std::string(c.text) == "- -" || std::string(c.text) == "0.00%")
            EXPECT_EQ(stock->changePercent, 0.0f);
    }
}

// Gainers from the top on the left, losers from the bottom on the right; a hidden stock is skipped in both
// columns, one without a reference comes last, and a move of 12 % draws past the longest bar.
TEST_F(MarketUIWeightsTest, TheColumnsSkipHiddenStocksAndBarsAreNotClamped) {
    markettest::g_now = markettest::MarketTime(10, 0);
    Record("2330", 100, 112);
    Record("2317", 100, 0, 1)->lastRowPreOpen = true;  // only a trial match: hidden
    Record("6488", 0, 40);                             // no reference
    Record("1101", 100, 95);
    Hold({"6488", "2317", "1101", "2330"});
    overview->SortWeightStocks();
    ASSERT_EQ(overview->GetWeightStocks().size(), 4u);
    EXPECT_EQ(overview->GetWeightStocks().front().symbol, "2330");
    EXPECT_EQ(overview->GetWeightStocks().back().symbol, "6488");
    EXPECT_EQ(Stock("6488")->changeText, "- -");

    VisualComponent* panel = overview->GetWeightStockPanel();
    Paint(panel);
    const int32_t longest = panel->width / 2 - overview->GetStockNameLabel()->width * 3 / 2;
    ASSERT_GT(longest, 0);
    const std::vector<overviewtest::Fill> red = FillsOf(palette::kRise);
    const std::vector<overviewtest::Fill> green = FillsOf(palette::kFall);
    // The gainer on the left (row 0) and at the foot of the right column's walk; the loser in both too.
    ASSERT_EQ(red.size(), 2u);
    ASSERT_EQ(green.size(), 2u);
    EXPECT_GT(red[0].width, longest);
    EXPECT_EQ(red[0].width, static_cast<int32_t>(12.0 * longest / 10.0));
    EXPECT_EQ(red[0].x, overview->GetWeightScoreLabel()->left);
    EXPECT_EQ(green[0].width, static_cast<int32_t>(5.0 * longest / 10.0));
    EXPECT_TRUE(Drew("TSMC"));
    EXPECT_TRUE(Drew("+12.00%"));
    EXPECT_FALSE(Drew("HonHai"));

    // Clicks: left row 0 the gainer, right row 0 the last shown (no reference), between rows nothing.
    const int32_t pitch = overview->GetWeightScoreLabel()->height;
    struct Case {
        int32_t x, y;
        const char* stock;
    };
    const Case cases[] = {{5, pitch / 2, "2330"},
                          {5, pitch + 2, "1101"},
                          {5, 2 * pitch + 2, "6488"},
                          {5, 3 * pitch + 2, nullptr},
                          {panel->width - 5, 2, "6488"},
                          {5, pitch, nullptr},
                          {5, 0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        panelHost.calls.clear();
        Press(panel, c.x, c.y);
        if (c.stock)
            EXPECT_EQ(panelHost.calls, std::vector<std::string>{std::string("stock ") + c.stock});
        else
            EXPECT_TRUE(panelHost.calls.empty());
    }
}

// A stock whose quote has not come yet draws the loading text and no bar, never a 0.00% that reads as a real
// change; the frame's loading watch sees it until the quote comes, and the quote puts the stock in its place
// at once, not at the next second's ordering.
TEST_F(MarketUIWeightsTest, AStockWithoutItsQuoteSaysItLoadsUntilTheQuoteComes) {
    markettest::g_now = markettest::MarketTime(10, 0);
    Record("2330", 100, 103);
    Hold({"2330", "1101"});  // 1101 has no live record yet
    const std::string loading = texts::Of(texts::kLoading);
    CaptionWatch watch;
    CaptionWatch::SetCurrent(&watch);
    const struct {
        const char* name;
        bool quoted;  // 1101's quote has come
    } cases[] = {{"before its quote", false}, {"after its quote", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.quoted) {
            Record("1101", 100, 105);
            LumeriStockRegistry::Instance().HandleMessage("sub-1101", "/topic/quote.1101", "{}");
            manager->Update(0.1f);
            EXPECT_EQ(overview->GetWeightStocks().front().symbol, "1101");
        }
        watch.Begin(loading);
        Paint(overview->GetWeightStockPanel());
        EXPECT_TRUE(Drew("+3.00%"));
        EXPECT_EQ(Drew("+5.00%"), c.quoted);
        EXPECT_FALSE(Drew("0.00%"));
        EXPECT_EQ(Drew(loading), !c.quoted);
        EXPECT_EQ(watch.GetDrawn().empty(), c.quoted);
        // Only the gainers' bars, each in both columns' walks: none for a stock without its quote.
        EXPECT_EQ(FillsOf(palette::kRise).size(), c.quoted ? 4u : 2u);
        EXPECT_TRUE(FillsOf(palette::kFall).empty());
    }
    CaptionWatch::SetCurrent(nullptr);
    LumeriStockRegistry::Instance().Clear();
}

// A quote reaches only the stock whose watch it marks, on the live beat; the stock feed's error empties the
// ids, which the next frame subscribes again; the day's reset drops the rows.
TEST_F(MarketUIWeightsTest, FeedMessagesReachTheirStocks) {
    Record("2330", 100, 101);
    Record("2317", 100, 99);
    Hold({"2330", "2317"});
    Record("2330", 100, 110);
    Record("2317", 100, 90);
    LumeriStockRegistry::Instance().HandleMessage("sub-2330", "/topic/quote.2330", "{}");
    manager->Update(0.1f);
    EXPECT_EQ(Stock("2330")->changeText, "+10.00%");
    EXPECT_EQ(Stock("2317")->changeText, "-1.00%");
    LumeriStockRegistry::Instance().Clear();

    bool handled = false;
    UIMessage error;
    error.id = LumeriStockStomp::kMsgError;
    overview->OnMessage(error, &handled);
    EXPECT_TRUE(Stock("2317")->subscriptionId.empty());
    overview->Update(0.01f);
    EXPECT_EQ(Stock("2317")->subscriptionId, "sub-2317");
    EXPECT_EQ(Stock("2317")->changeText, "-10.00%");

    // Hidden, the overview hears nothing.
    overview->SetVisible(false);
    UIMessage reset;
    reset.id = kMsgDayReset;
    overview->OnMessage(reset, &handled);
    EXPECT_EQ(overview->GetWeightStocks().size(), 2u);
    overview->SetVisible(true);
    overview->OnMessage(reset, &handled);
    EXPECT_TRUE(overview->GetWeightStocks().empty());
}

}  // namespace
