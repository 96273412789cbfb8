// The top-stock popup: rows only for codes in the stock table, the change by the trading window (a missing
// reference unknown and ordered last), the long and short lists from one order, the scroll ranges, the
// subscription walk with its 10 s wait, the feed error and the daily reset, and the overview's button.
#include "screens/market/TopStockUI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "foundation/StockPreset.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/Screens.h"
#include "screens/market/OverviewPanelsFixture.h"
#include "ui/UIMessage.h"

namespace {

std::map<std::string, RefPtr<LumeriStock>> g_topRecords;

// How the fake feed answers a subscribe: the client already holds the stock (true), it subscribes now (an id,
// false), or no client has room (no id).
enum class TopFeed { kHeld, kSubscribing, kFull };
TopFeed g_topFeed = TopFeed::kSubscribing;
std::vector<std::string> g_topSubscribed;
int g_topResets = 0;

bool SubscribeTopStock(const std::string& code, std::string& id) {
    g_topSubscribed.push_back(code);
    if (g_topFeed == TopFeed::kFull)
        return false;
    id = "sub-" + code;
    return g_topFeed == TopFeed::kHeld;
}
RefPtr<LumeriStock> FindTopStock(const std::string& code) {
    const auto it = g_topRecords.find(code);
    return it == g_topRecords.end() ? RefPtr<LumeriStock>() : it->second;
}
void ResetTopFeed() {
    ++g_topResets;
}

constexpr const char* kTopStockTable =
    "id\ttype\tStockNo\tName\tIsListed\n"
    "1\t2\t2330\tTSMC\t1\n"
    "2\t2\t2317\tHonHai\t1\n"
    "3\t2\t2454\tMediaTek\t1\n"
    "4\t2\t1101\tCement\t1\n";

class TopStockUITest : public overviewtest::OverviewPanelsFixture {
protected:
    void SetUp() override {
        WriteLayout("stock.txt", kTopStockTable);
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));
        WriteMediaLayouts({"topstockui.xml", "messageboxui.xml"});
        TopStockUI::SetStockFeed(&SubscribeTopStock, &FindTopStock, &ResetTopFeed);
        MarketUI::SetStockFeed(&SubscribeTopStock, &FindTopStock);
        g_topFeed = TopFeed::kSubscribing;
        g_topSubscribed.clear();
        g_topResets = 0;
        OverviewPanelsFixture::SetUp();
        popup = new TopStockUI;  // its manager deletes it once it closes
        ASSERT_TRUE(popup->Open(false));
        popup->SetVisible(true);
    }
    void TearDown() override {
        if (popup)
            popup->Close();
        OverviewPanelsFixture::TearDown();
        TopStockUI::SetStockFeed(nullptr, nullptr, nullptr);
        MarketUI::SetStockFeed(nullptr, nullptr);
        g_topRecords.clear();
        StockPreset::Table().Clear();
    }
    // A live record: reference (0: none), last price (0: no trade yet), session value and a regular match.
    static RefPtr<LumeriStock> Record(const std::string& code, double reference, double price,
                                      int32_t session = 0) {
        RefPtr<LumeriStock> record = MakeRef<LumeriStock>();
        char text[96];
        if (reference > 0) {
            std::snprintf(text, sizeof text, "0,0,%.2f", reference);
            record->bullBearRefPx = text;
        }
        std::snprintf(text, sizeof text, "%.2f,10,0,0,20261130100000,0,0", price);
        record->match = text;
        record->tradingSession = session;
        g_topRecords[code] = record;
        return record;
    }
    // Rows for the codes, each with its quote read as the held feed gives it, laid out.
    void Quoted(const std::vector<std::string>& codes) {
        g_topFeed = TopFeed::kHeld;
        popup->SetStocks(codes);
        popup->Update(0.01f);
        popup->Update(0.01f);  // the sort waits for the next frame
    }
    std::vector<std::string> Codes() const {
        std::vector<std::string> out;
        for (const TopStockRow& row : popup->GetRows())
            out.push_back(row.code);
        return out;
    }
    const TopStockRow* Row(const std::string& code) const {
        for (const TopStockRow& row : popup->GetRows())
            if (row.code == code)
                return &row;
        return nullptr;
    }
    // A quote of the stock: its rows' watches take it on the shown popup's next update.
    void Quote(const std::string& code) {
        LumeriStockRegistry::Instance().HandleMessage("sub-" + code, "/topic/quote." + code, "{}");
        if (popup->IsVisible())
            popup->Update(0.0f);
    }
    void Send(const UIMessage& message) {
        bool handled = false;
        popup->OnMessage(message, &handled);
    }

    TopStockUI* popup = nullptr;
};

TEST_F(TopStockUITest, OnlyCodesOfTheStockTableBecomeRows) {
    popup->SetStocks({"2330", "0000", "2317"});
    ASSERT_EQ(popup->GetRows().size(), 2u);
    for (const TopStockRow& row : popup->GetRows()) {
        SCOPED_TRACE(row.code);
        EXPECT_TRUE(row.code == "2330" || row.code == "2317");
        EXPECT_EQ(row.name, row.code == "2330" ? "TSMC" : "HonHai");
        EXPECT_EQ(row.colour, 0xffffffu);
        EXPECT_FALSE(row.hasQuote);
        EXPECT_TRUE(row.changeText.empty());
        EXPECT_TRUE(row.subscriptionId.empty());
    }
    // A second hand-over replaces the rows.
    popup->SetStocks({"1101"});
    EXPECT_EQ(Codes(), std::vector<std::string>{"1101"});
}

TEST_F(TopStockUITest, TheChangeFollowsTheTradingWindow) {
    struct Case {
        const char* name;
        int hour, minute;
        int32_t session;
        double reference, price;
        bool stale;  // the last match is not of today
        const char* changeText;
        const char* percentText;
        float changePercent;
        uint32_t colour;
    };
    const uint32_t red = palette::kRise.Bgr(), green = palette::kFall.Bgr(), white = palette::kFlat.Bgr();
    const Case cases[] = {
        {"rising", 10, 0, 0, 100, 103.5, false, "+3.50", "+3.50%", 3.5f, red},
        {"falling", 10, 0, 0, 50, 49, false, "-1.00", "-2.00%", -2.0f, green},
        {"no trade yet: the reference", 14, 0, 0, 100, 0, false, "0", "0%", 0.0f, white},
        {"pre-opening at 08:40", 8, 40, 1, 100, 102, false, "- -", "- -", 0.0f, white},
        {"08:27", 8, 27, 1, 100, 102, false, "- -", "- -", 0.0f, white},
        {"session, yesterday's match", 10, 0, 1, 100, 102, true, "- -", "- -", 0.0f, white},
        {"session, today's match", 10, 0, 1, 100, 102, false, "+2.00", "+2.00%", 2.0f, red},
        {"closing call at 13:27", 13, 27, 1, 100, 99, true, "-1.00", "-1.00%", -1.0f, green},
        {"no session flag at 08:40", 8, 40, 0, 100, 102, false, "+2.00", "+2.00%", 2.0f, red},
        {"no reference", 10, 0, 0, 0, 50, false, "- -", "- -", 0.0f, white},
        {"no reference, no trade", 14, 0, 1, 0, 0, false, "- -", "- -", 0.0f, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        markettest::g_now = markettest::MarketTime(c.hour, c.minute);
        Record("2330", c.reference, c.price, c.session)->lastRowToday = !c.stale;
        Quoted({"2330"});
        const TopStockRow* row = Row("2330");
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->hasQuote);
        EXPECT_EQ(row->changeText, c.changeText);
        EXPECT_EQ(row->percentText, c.percentText);
        EXPECT_FLOAT_EQ(row->changePercent, c.changePercent);
        EXPECT_EQ(row->colour, c.colour);
        EXPECT_EQ(row->noReference, c.reference == 0);
    }
}

// +5, +1, -2 and an unknown change: the long list from the top, the short list the same rows upside down from
// its bottom, the bars |change| x NumLabel's width / 10 from NumLabel's left in the row's colour.
TEST_F(TopStockUITest, BothListsShowOneOrderAndTheBarsScaleWithTheChange) {
    Record("2330", 100, 105);
    Record("2317", 100, 98);
    Record("2454", 100, 101);
    Record("1101", 0, 40);  // no reference
    Quoted({"1101", "2317", "2330", "2454"});
    ASSERT_EQ(Codes(), (std::vector<std::string>{"2330", "2454", "2317", "1101"}));
    const int32_t h = popup->GetNameLabel()->height;
    const float w = static_cast<float>(popup->GetNumLabel()->width);
    EXPECT_FLOAT_EQ(Row("2330")->barLength, 5.0f * w / 10.0f);
    EXPECT_FLOAT_EQ(Row("2317")->barLength, 2.0f * w / 10.0f);
    EXPECT_EQ(Row("1101")->barLength, 0.0f);

    VisualComponent* longPanel = popup->GetLongPanel();
    VisualComponent* shortPanel = popup->GetShortPanel();
    ASSERT_GT(longPanel->height, 4 * h) << "the layout's lists hold the four rows";
    ASSERT_EQ(popup->GetScrollBar(1)->max, 0);
    for (size_t i = 0; i < popup->GetRows().size(); ++i) {
        const TopStockRow& row = popup->GetRows()[i];
        SCOPED_TRACE(row.code);
        EXPECT_EQ(popup->RowY(longPanel, row), static_cast<int32_t>(i) * h);
        EXPECT_EQ(popup->RowY(shortPanel, row), shortPanel->height - static_cast<int32_t>(i + 1) * h);
    }

    Paint(longPanel);
    const std::vector<overviewtest::Fill> rises = FillsOf(palette::kRise);
    const std::vector<overviewtest::Fill> falls = FillsOf(palette::kFall);
    ASSERT_EQ(rises.size(), 2u);
    ASSERT_EQ(falls.size(), 1u);
    EXPECT_EQ(rises[0].x, popup->GetNumLabel()->left);
    EXPECT_EQ(rises[0].width, static_cast<int32_t>(5.0f * w / 10.0f));
    EXPECT_EQ(rises[0].height, popup->GetNumLabel()->height / 2);
    EXPECT_TRUE(Drew(" TSMC"));
    EXPECT_TRUE(Drew("+5.00(+5.00%)"));
    EXPECT_TRUE(Drew("-2.00%"));
    EXPECT_TRUE(Drew("- -(- -)"));

    // The short list: the same bars moved by the lists' distance, the largest fall highest.
    Paint(shortPanel);
    const std::vector<overviewtest::Fill> shortFalls = FillsOf(palette::kFall);
    const std::vector<overviewtest::Fill> shortRises = FillsOf(palette::kRise);
    ASSERT_EQ(shortFalls.size(), 1u);
    ASSERT_EQ(shortRises.size(), 2u);
    // The bar keeps its offset inside the list.
    EXPECT_EQ(shortFalls[0].x, shortPanel->left + popup->GetNumLabel()->left - longPanel->left);
    EXPECT_LT(shortFalls[0].y, shortRises[1].y);
    EXPECT_LT(shortRises[1].y, shortRises[0].y);
    EXPECT_GT(shortRises[0].y, shortPanel->top + shortPanel->height - h);
}

// Twelve rows of 30 in a list 300 high: both bars reach 60; the long one pages by a row and keeps its
// position inside the range.
TEST_F(TopStockUITest, TheScrollRangesFollowTheRows) {
    popup->GetNameLabel()->height = 30;
    popup->GetLongPanel()->height = 300;
    popup->GetShortPanel()->height = 300;
    VCScrollBar* longBar = popup->GetScrollBar(0);
    VCScrollBar* shortBar = popup->GetScrollBar(1);
    longBar->position = 500;
    shortBar->pageSize = 7;
    std::vector<std::string> codes;
    for (int i = 0; i < 12; ++i)
        codes.push_back(i % 2 ? "2330" : "2317");
    popup->SetStocks(codes);
    ASSERT_EQ(popup->GetRows().size(), 12u);
    EXPECT_EQ(longBar->max, 60);
    EXPECT_EQ(longBar->position, 60);
    EXPECT_EQ(longBar->pageSize, 30);
    EXPECT_EQ(shortBar->max, 60);
    EXPECT_EQ(shortBar->pageSize, 7);
    EXPECT_EQ(popup->GetRows()[11].top, 330);
    // The short list at position 0 shows the last row at its top.
    shortBar->position = 0;
    EXPECT_EQ(popup->RowY(popup->GetShortPanel(), popup->GetRows()[11]), 0);
    popup->SetStocks({"2330"});
    EXPECT_EQ(longBar->max, 0);
    EXPECT_EQ(longBar->position, 0);
}

TEST_F(TopStockUITest, RowsSubscribeInOrderAndSubscribeAgainAfterTenSecondsWithoutAQuote) {
    Record("2330", 100, 101);
    popup->SetStocks({"2330", "2317"});
    // No client has room: the walk stops at the first row and starts again next frame.
    g_topFeed = TopFeed::kFull;
    popup->Update(0.1f);
    popup->Update(0.1f);
    EXPECT_EQ(g_topSubscribed, (std::vector<std::string>{"2330", "2330"}));
    EXPECT_TRUE(popup->GetRows()[0].subscriptionId.empty());

    g_topFeed = TopFeed::kSubscribing;
    g_topSubscribed.clear();
    popup->Update(0.1f);
    EXPECT_EQ(g_topSubscribed, (std::vector<std::string>{"2330", "2317"}));
    for (const TopStockRow& row : popup->GetRows())
        EXPECT_EQ(row.subscriptionId, "sub-" + row.code);

    // The quote of 2330 arrives; 2317's never does.
    Quote("2330");
    EXPECT_TRUE(Row("2330")->hasQuote);
    EXPECT_EQ(Row("2330")->changeText, "+1.00");
    g_topSubscribed.clear();
    for (int i = 0; i < 9; ++i)
        popup->Update(1.0f);
    EXPECT_EQ(Row("2317")->subscriptionId, "sub-2317");
    popup->Update(1.5f);
    EXPECT_TRUE(Row("2317")->subscriptionId.empty());
    EXPECT_EQ(Row("2330")->subscriptionId, "sub-2330") << "a quoted row waits for nothing";
    popup->Update(0.1f);
    EXPECT_EQ(g_topSubscribed, std::vector<std::string>{"2317"});
    EXPECT_EQ(Row("2317")->subscriptionId, "sub-2317");
}

TEST_F(TopStockUITest, QuoteFeedErrorAndDailyResetMessages) {
    Record("2330", 100, 101);
    popup->SetStocks({"2330", "2317"});
    popup->Update(0.1f);
    ASSERT_EQ(Row("2330")->subscriptionId, "sub-2330");

    // A quote of a stock no row shows refreshes nothing and asks for no sort.
    Quote("9999");
    EXPECT_FALSE(popup->IsResortPending());
    EXPECT_FALSE(Row("2330")->hasQuote);

    struct Case {
        int32_t id;
        int resets;
    };
    for (const Case& c : {Case{LumeriStockStomp::kMsgError, 1}, Case{kMsgDayReset, 0}}) {
        SCOPED_TRACE(c.id);
        g_topResets = 0;
        popup->Update(0.1f);
        ASSERT_FALSE(Row("2317")->subscriptionId.empty());
        Send(UIMessage{c.id, 0, 0, nullptr, nullptr});
        EXPECT_EQ(g_topResets, c.resets);
        for (const TopStockRow& row : popup->GetRows())
            EXPECT_TRUE(row.subscriptionId.empty()) << row.code;
    }

    // Hidden, the popup hears nothing.
    popup->Update(0.1f);
    popup->SetVisible(false);
    g_topResets = 0;
    Send(UIMessage{LumeriStockStomp::kMsgError, 0, 0, nullptr, nullptr});
    Quote("2330");
    EXPECT_EQ(g_topResets, 0);
    EXPECT_EQ(Row("2330")->subscriptionId, "sub-2330");
    EXPECT_FALSE(Row("2330")->hasQuote);
}

// The overview's "Top50Button" hands the weight stocks with a valid trade to the popup, in the list's order,
// and shows it modal; its cancel button hides it and the next click reuses it.
TEST_F(TopStockUITest, TheOverviewButtonShowsThePopupWithTheQuotedWeightStocks) {
    RegisterScreens();
    Record("2330", 100, 103);
    Record("2317", 100, 99);
    Record("2454", 100, 102, 1)->lastRowPreOpen = true;  // only a trial match in the session: no valid trade
    center.etfHoldings0050 = {"2330", "2454", "2317"};
    g_topFeed = TopFeed::kHeld;
    overview->BuildWeightStocks();
    overview->Update(0.01f);
    VisualComponent* button = kit::Find(overview, "Top50Button");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->visible);
    button->CallHandler(kHandlerClick, VCEventArgs());
    TopStockUI* shown = overview->GetTopStockPopup();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_TRUE(shown->IsModal());
    std::vector<std::string> codes;
    for (const TopStockRow& row : shown->GetRows())
        codes.push_back(row.code);
    EXPECT_EQ(codes, (std::vector<std::string>{"2330", "2317"}));
    kit::Find(shown, "CancelButton")->CallHandler(kHandlerClick, VCEventArgs());
    EXPECT_FALSE(shown->IsVisible());
    EXPECT_EQ(shown->GetResult(), TopStockUI::kResultCancel);
    EXPECT_TRUE(overview->IsEnabled());
    button->CallHandler(kHandlerClick, VCEventArgs());
    EXPECT_EQ(overview->GetTopStockPopup(), shown);
    EXPECT_TRUE(shown->IsVisible());
}

}  // namespace
