// The K-line side column: its level volumes and band values, the day's trade list as the panel builds it from
// the stock's live record and the model's prices, and the notices and messages it takes (none while hidden,
// the five-price update only for its own subscription).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCListBox.h"
#include "controls/html/HTMLDocument.h"
#include "net/LumeriStock.h"
#include "net/NyrelStockStompClient.h"
#include "screens/analysis/AnalyseKUIFixture.h"
#include "screens/analysis/AnalyseKlineUI.h"
#include "screens/stock/DepthTradeList.h"
#include "ui/ScreenKit.h"
#include "ui/UIMessage.h"

TEST(AnalyseKlineUIDepthTest, LevelVolumesRoundToWholeBoardUnitsAndTheLargestCoversBothSides) {
    struct Case {
        float volume;
        int32_t units;
    };
    const Case cases[] = {{0.4f, 0}, {0.5f, 1}, {1.49f, 1}, {2.5f, 3}, {0.0f, 0}, {-3.0f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(WholeBoardUnits(c.volume), c.units) << c.volume;

    DepthBook book;
    book.bids = {{10.0f, 0.4f}, {9.9f, 12.5f}};
    book.asks = {{10.1f, 3.0f}, {10.2f, 40.0f}};
    SumDepthBook(book);
    EXPECT_EQ(book.bidTotal, 13);
    EXPECT_EQ(book.askTotal, 43);
    EXPECT_EQ(book.largest, 40);
}

TEST(AnalyseKlineUIBandTest, TheChangeBandIsTheRunningDifferenceInRoleOneAndTheMinuteValueElsewhere) {
    AnalyseKlineUI::LargeTradeMinute first, second;
    first.value0 = 100;
    first.value3 = -7;
    second.value0 = 60;
    second.value1 = 5;
    second.value2 = -2;
    second.value3 = 9;
    struct Case {
        const AnalyseKlineUI::LargeTradeMinute* minute;
        const AnalyseKlineUI::LargeTradeMinute* previous;
        int32_t role;
        int64_t change;
    };
    const Case cases[] = {{&first, nullptr, 1, 100}, {&second, &first, 1, -40}, {&first, nullptr, 0, -7},
                          {&second, &first, 3, 9}};
    for (const Case& c : cases) {
        const auto values = AnalyseKlineUI::BandValues(*c.minute, c.previous, c.role);
        EXPECT_EQ(values[0], c.minute->value0);
        EXPECT_EQ(values[1], c.change) << c.role;
        EXPECT_EQ(values[2], c.minute->value1);
        EXPECT_EQ(values[3], c.minute->value2);
    }
}

namespace {

// Five bids from 49.9 down and five asks from 50.0 up, as the feed's body carries them.
const char* const kDepthBody =
    R"({"content":"{\"depthBuy\":\"49.90,11,49.85,12,49.80,13,49.75,14,49.70,15\",)"
    R"(\"depthSell\":\"50.00,21,50.05,22,50.10,23,50.15,24,50.20,25\"}"})";

bool SubscribeReady(const std::string& symbol, std::string& id) {
    id = "sub-" + symbol;
    return true;
}

bool SubscribeSent(const std::string& symbol, std::string& id) {
    id = "sub-" + symbol;
    return false;
}

class AnalyseKlineUIFormTest : public klinetest::PanelFixture {
protected:
    void SetUp() override {
        klinetest::PanelFixture::SetUp();
        WriteLayout("analyseklineui.xml",
                    testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analyseklineui.xml")));
        NyrelStockStompClient::ClearData();
        owner.referencePrice_ = 50.0f;
        owner.limitUpPrice_ = 55.0f;
        owner.limitDownPrice_ = 45.0f;
        for (int32_t i = 0; i < 3; ++i) {
            SelectedStock::LargeTradeMinute minute;
            minute.time = "20260102" + std::to_string(901 + i);
            minute.seconds = 60 * (i + 1);
            minute.value0 = 100 * (i + 1);
            minute.value1 = -20;
            minute.value2 = 30;
            minute.value3 = 5;
            owner.largeTradeSeries_.push_back(minute);
        }
    }
    void TearDown() override {
        if (kline)
            kline->Close();
        SetFivePriceSubscriber(nullptr);
        NyrelStockStompClient::ClearData();
        klinetest::PanelFixture::TearDown();
    }
    AnalyseKlineUI* OpenKline(FivePriceSubscriber subscriber) {
        SetFivePriceSubscriber(subscriber);
        kline = new AnalyseKlineUI(&owner);  // its manager deletes it once it closes
        EXPECT_TRUE(kline->Open(false));
        kline->RequestResize(1184, 800);
        kline->SetVisible(true);
        return kline;
    }
    // The feed's record of a stock, as a message of its subscription leaves it.
    static void FeedDepth(const std::string& symbol) {
        NyrelStockStompClient client;
        client.HandleMessage("sub-" + symbol, "/topic/fivePrice." + symbol, kDepthBody);
    }
    static bool Offer(AnalyseKlineUI* panel, int32_t id, const std::string& text = {}) {
        UIMessage message;
        message.id = id;
        if (!text.empty())
            message.text = std::make_shared<const std::string>(text);
        bool handled = false;
        panel->OnMessage(message, &handled);
        return handled;
    }
    std::vector<std::string>& ListItems() { return kit::Find<VCListBox>(kline, "DetailListBox")->items; }

    AnalyseKlineUI* kline = nullptr;
};

struct TradeRow {
    const char* time;
    double price, bid, ask;
    int32_t volume;
};

void FillTrades(const std::vector<TradeRow>& rows) {
    LumeriStockRegistry::Instance().Clear();
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate("2330");
    for (const TradeRow& r : rows) {
        MatchRow row;
        row.timeText = r.time;
        row.price = r.price;
        row.bidPrice = r.bid;
        row.askPrice = r.ask;
        row.volume = r.volume;
        record->rows.push_back(row);
    }
}

}  // namespace

// Reference 50, limits 55 and 45 from the frame. The opening trade goes unclassed only when it is the day's
// first and timed before 09:02; a trade without bid and ask colours its volume by its price.
TEST_F(AnalyseKlineUIFormTest, TheTradeListColoursAgainstTheFramesPricesAndLeavesOnlyTheOpeningUnclassed) {
    std::string zero, extra, large;
    GetText(zero, 147);
    GetText(extra, 169);  // 100 lots at 52: past the upper amount
    GetText(large, 161);  // 20 lots at 52: 1,040,000, past the lower amount of 700,000 only
    struct Case {
        const char* name;
        std::vector<TradeRow> rows;  // oldest first
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"the day's first trade at 09:01 has no size class",
         {{"2026/01/02 09:01:59", 52.0, 51.9, 52.0, 100}},
         {"09:01:59", "0r51.9", "0r52.0", "0r52.0", "0r100", "0r"}},
        {"the day's first trade at 09:02 is classed",
         {{"2026/01/02 09:02:00", 52.0, 51.9, 52.0, 100}},
         {"09:02:00", "0r51.9", "0r52.0", "0r52.0", "0r100", "0r" + extra}},
        {"the day's last trade at 13:30 has no size class, the one before it is large",
         {{"2026/01/02 13:29:50", 52.0, 51.9, 52.0, 20}, {"2026/01/02 13:30:00", 52.0, 51.9, 52.0, 100}},
         {"13:30:00", "0r51.9", "0r52.0", "0r52.0", "0r100", "0r",
          "13:29:50", "0r51.9", "0r52.0", "0r52.0", "0r20", "0r" + large}},
        {"bid and ask both 0: the volume takes the price's colour",
         {{"2026/01/02 10:00:00", 48.0, 0.0, 0.0, 1}},
         {"10:00:00", "0n" + zero, "0n" + zero, "0g48.00", "0g1", "0g"}},
        {"limit-up and limit-down prices are flagged, the reference price is uncoloured, newest first",
         {{"2026/01/02 10:00:00", 55.0, 54.9, 55.0, 2},
          {"2026/01/02 10:01:00", 45.0, 45.0, 45.05, 3},
          {"2026/01/02 10:02:00", 50.0, 49.95, 50.0, 4}},
         {"10:02:00", "0g49.95", "0n50.0", "0n50.0", "0r4", "0r",
          "10:01:00", "1g45.00", "0g45.05", "1g45.00", "0g3", "0g",
          "10:00:00", "0r54.9", "1r55.0", "1r55.0", "0r2", "0r"}},
    };
    OpenKline(&SubscribeSent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillTrades(c.rows);
        kline->RebuildDetailList();
        EXPECT_EQ(ListItems(), c.cells);
    }

    // Without a selected stock the list comes out empty.
    owner.SetStock("");
    kline->RebuildDetailList();
    EXPECT_TRUE(ListItems().empty());
}

// The model's notices of its trades loaded or its quote refreshed rebuild the list once, at the next update.
TEST_F(AnalyseKlineUIFormTest, ATradesMarkRebuildsTheListAtTheNextUpdate) {
    OpenKline(&SubscribeSent);
    kline->Update(0.016f);
    ASSERT_FALSE(kline->IsDetailListStale());
    FillTrades({{"2026/01/02 10:00:00", 52.0, 51.9, 52.0, 1}});
    for (SelectedStock::Change change : {SelectedStock::Change::kTicks, SelectedStock::Change::kQuote}) {
        SCOPED_TRACE(static_cast<int>(change));
        ListItems().clear();
        owner.Notify(change);
        EXPECT_TRUE(kline->IsDetailListStale());
        EXPECT_TRUE(ListItems().empty());
        kline->Update(0.016f);
        EXPECT_FALSE(kline->IsDetailListStale());
        EXPECT_EQ(ListItems().size(), 6u);
    }
}

// Each title names its group and shows the value's size in the value's colour, 64-bit sums whole; the
// refresh lays the last minute's values out in the four documents.
TEST_F(AnalyseKlineUIFormTest, BandTitlesShowTheLastMinutesSignedValuesInTheirColours) {
    auto text = [](int32_t id) {
        std::string out;
        GetText(out, id);
        return out;
    };
    const std::string colon = text(166);
    struct Case {
        int32_t band;
        int64_t value;
        std::string title;
    };
    const Case cases[] = {
        {0, 1234, "<b>" + text(164) + text(161) + colon + "<font color=\"#e13b3b\">1234</font></b>"},
        {1, -56, "<b>" + text(165) + text(161) + colon + "<font color=\"#31a931\">-56</font></b>"},
        {2, 0, "<b>" + text(164) + text(162) + colon + "<font color=\"#ffffff\">0</font></b>"},
        {3, -5000000000,
         "<b>" + text(164) + text(163) + colon + "<font color=\"#31a931\">-5000000000</font></b>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnalyseKlineUI::BandTitle(c.band, c.value), c.title) << c.band;

    // The last minute: A 300, D 5 (E outside role 1), B -20, C 30.
    OpenKline(&SubscribeSent);
    const std::string shown[] = {text(164) + text(161) + colon + "300", text(165) + text(161) + colon + "5",
                                 text(164) + text(162) + colon + "-20", text(164) + text(163) + colon + "30"};
    for (int32_t band = 0; band < AnalyseKlineUI::kBandCount; ++band) {
        std::vector<std::string> paragraphs;
        kline->GetTitleDocument(band)->CollectParagraphs(paragraphs);
        EXPECT_EQ(paragraphs, std::vector<std::string>{shown[band]}) << band;
    }
}

// Hidden, the panel keeps its subscription, levels, minutes, titles and list mark whatever the model tells or
// the feed sends, and takes none of the messages.
TEST_F(AnalyseKlineUIFormTest, AHiddenPanelTakesNoNoticeOrMessage) {
    FeedDepth("2330");
    OpenKline(&SubscribeReady);
    kline->Update(0.016f);
    ASSERT_EQ(kline->GetSubscription(), "sub-2330");
    ASSERT_EQ(kline->GetDepth().bids.size(), 5u);
    ASSERT_EQ(kline->GetMinutes().size(), 3u);
    ASSERT_FALSE(kline->GetTitleDocument(0)->lines.empty());
    ASSERT_FALSE(kline->IsDetailListStale());
    kline->SetVisible(false);
    // What a refresh would copy, were it to run.
    owner.largeTradeSeries_.clear();
    owner.SetStock("");

    auto expectKept = [&] {
        EXPECT_EQ(kline->GetSubscription(), "sub-2330");
        EXPECT_EQ(kline->GetDepth().bids.size(), 5u);
        EXPECT_EQ(kline->GetMinutes().size(), 3u);
        EXPECT_FALSE(kline->GetTitleDocument(0)->lines.empty());
        EXPECT_FALSE(kline->IsDetailListStale());
    };
    using Change = SelectedStock::Change;
    for (Change change : {Change::kStock, Change::kQuote, Change::kTicks, Change::kLargeTrades}) {
        SCOPED_TRACE(static_cast<int>(change));
        owner.Notify(change);
        expectKept();
    }
    struct Case {
        int32_t id;
        const char* text;
    };
    const Case cases[] = {{NyrelStockStompClient::kMsgFivePrice, "sub-2330"}, {kMsgDayReset, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_FALSE(Offer(kline, c.id, c.text));
        expectKept();
    }
}

// The feed's update of another stock's subscription is not the panel's: it is passed on and the levels stay;
// the panel's own reads the record.
TEST_F(AnalyseKlineUIFormTest, AFivePriceUpdateOfAnotherSubscriptionIsPassedOn) {
    OpenKline(&SubscribeSent);
    kline->Update(0.016f);
    ASSERT_EQ(kline->GetSubscription(), "sub-2330");
    ASSERT_TRUE(kline->GetDepth().bids.empty());
    FeedDepth("2317");
    FeedDepth("2330");

    EXPECT_FALSE(Offer(kline, NyrelStockStompClient::kMsgFivePrice, "sub-2317"));
    EXPECT_TRUE(kline->GetDepth().bids.empty());
    EXPECT_FALSE(Offer(kline, NyrelStockStompClient::kMsgFivePrice, ""));
    EXPECT_TRUE(kline->GetDepth().bids.empty());

    EXPECT_TRUE(Offer(kline, NyrelStockStompClient::kMsgFivePrice, "sub-2330"));
    const DepthBook& depth = kline->GetDepth();
    ASSERT_EQ(depth.bids.size(), 5u);
    ASSERT_EQ(depth.asks.size(), 5u);
    EXPECT_FLOAT_EQ(depth.bids[0].price, 49.9f);
    EXPECT_EQ(depth.bidTotal, 11 + 12 + 13 + 14 + 15);
    EXPECT_EQ(depth.askTotal, 21 + 22 + 23 + 24 + 25);
    EXPECT_EQ(depth.largest, 25);

    // A stock change drops the subscription and the levels; the next update subscribes again.
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_TRUE(kline->GetSubscription().empty());
    EXPECT_TRUE(kline->GetDepth().bids.empty());
    kline->Update(0.016f);
    EXPECT_EQ(kline->GetSubscription(), "sub-2330");
}
