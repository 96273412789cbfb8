// The tick browser's stock switch (nothing of the stock before stays on screen), previous and next, the kept
// data sets of the shown stock (their schedules, the steps skipped for lists already held, failures asked
// again, other screens' replies left alone, the day's reset), its header line and the messages it takes.
#include "ViewBrowseUIFixture.h"

#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/ReplyList.h"
#include "datacenter/WarrantRecords.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelStockStompClient.h"
#include "screens/Screens.h"
#include "screens/watchlists/AddStockUI.h"
#include "ui/TextIds.h"

namespace browsetest {
namespace {

using BrowseTest = BrowseFixture;

TEST_F(BrowseTest, PreviousAndNextWrapAroundTheListAndStartAtTheFirstForAStrangerOrAnEmptyList) {
    struct Case {
        const char* name;
        std::vector<std::string> list;
        const char* shown;
        bool next;
        const char* expected;  // "" = nothing changes
    };
    const Case cases[] = {
        {"next on the last shows the first", {"2330", "2303", "2454"}, "2454", true, "2330"},
        {"previous on the first shows the last", {"2330", "2303", "2454"}, "2330", false, "2454"},
        {"next in the middle", {"2330", "2303", "2454"}, "2303", true, "2454"},
        {"next for a symbol not in the list shows the first", {"2303", "2454"}, "2330", true, "2303"},
        {"previous for a symbol not in the list shows the first", {"2303", "2454"}, "2330", false, "2303"},
        {"an empty list: nothing happens", {}, "2330", true, "2330"},
        {"an empty list: nothing happens either way", {}, "2330", false, "2330"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrowseProbe* page = OpenPage(c.shown, c.list);
        const size_t requests = connection.urls.size();
        if (c.next)
            page->ShowNextSymbol();
        else
            page->ShowPreviousSymbol();
        EXPECT_EQ(page->GetCurrentSymbol(), c.expected);
        if (c.list.empty())
            EXPECT_EQ(connection.urls.size(), requests);
        page->Close();
    }
}

TEST_F(BrowseTest, AStockTheTableLacksLeavesThePageEmptyWithoutRequestsOrSubscriptions) {
    BrowseProbe* page = OpenPage("2330");
    ASSERT_EQ(page->GetCurrentSymbol(), "2330");
    page->SetStock("9999");
    EXPECT_EQ(page->GetCurrentSymbol(), "");
    EXPECT_EQ(page->quote_.stockNo, "");
    g_feedCalls.clear();
    connection.Clear();
    for (int i = 0; i < 20; ++i)
        Frame(page, 0.1f);
    EXPECT_TRUE(g_feedCalls.empty());
    EXPECT_TRUE(connection.urls.empty());
    EXPECT_EQ(center.Keeper().Count(), 0u);
    page->Close();
}

// The switch keeps the new stock's sets in place of the old ones: nothing asked for the stock before answers
// the new stock's sets.
TEST_F(BrowseTest, TheStockSwitchTakesTheTableColumnsAndKeepsTheStocksSetsInPlaceOfTheOldOnes) {
    BrowseProbe* page = OpenPage("2330");
    const KeepId before = page->minuteBarsSet_;
    page->SetStock("2454");
    EXPECT_EQ(page->quote_.stockName, "MediaTek");
    EXPECT_EQ(page->quote_.classification, "semi");
    EXPECT_EQ(page->quote_.classifyCode, "24");
    EXPECT_EQ(page->quote_.groupName, "TSMC group");
    EXPECT_EQ(center.Keeper().Count(), 7u);
    EXPECT_NE(page->minuteBarsSet_, before);
    for (KeepId id : {page->minuteBarsSet_, page->sellBuySet_, page->tradePagesSet_, page->warrantFlowSet_,
                      page->warrantsSet_, page->candlesSet_, page->groupQuotesSet_})
        EXPECT_FALSE(center.Keeper().AwaitsReply(id));
    page->Close();
    EXPECT_EQ(center.Keeper().Count(), 0u);
}

TEST_F(BrowseTest, NoCountdownRequestGoesOutBeforeTheQuotesExchangeArrives) {
    g_feedsReady = false;  // subscribed, but no record yet
    BrowseProbe* page = OpenPage("2330");
    for (int i = 0; i < 30; ++i)
        Frame(page, 0.1f);
    EXPECT_EQ(page->quote_.quoteSubscriptionId, "sub-2330");
    for (const char* path : {"/mk/", "sellBuy", "warrant", "match"})
        EXPECT_EQ(connection.Count(path), 0) << path;
    page->Close();
}

// Once the exchange is known each scheduled set asks 0.1 s after the switch: the minute bars, the sell/buy
// counts and the warrants' money flow at once, the trade pages only once the bars are loaded; the warrant
// issues and the day chart are asked by the update as soon as it can.
TEST_F(BrowseTest, EverySetOfTheStockAsksOnceTheQuoteIsReady) {
    BrowseProbe* page = OpenPage("2330");
    page->MarkQuoteReady(false);
    Frame(page, 0.05f);
    EXPECT_EQ(connection.Count("BU1-10001a/2330/999"), 1);
    EXPECT_EQ(connection.Count("warrant/iss/symbol/2330"), 1);
    EXPECT_EQ(connection.Count("/mk/"), 0);
    Frame(page, 0.06f);
    EXPECT_EQ(connection.Count("api/stock/mk/2330"), 1);
    EXPECT_EQ(connection.Count("api/stock/sellBuy/2330"), 1);
    EXPECT_EQ(connection.Count("warrant"), 2);  // the issues and the money flow
    EXPECT_EQ(connection.Count("matchDetailsTag"), 0);
    page->quote_.barsLoaded = true;
    Frame(page, 0.016f);
    EXPECT_EQ(connection.Count("matchDetailsTag/2330"), 1);
    for (int i = 0; i < 20; ++i)
        Frame(page, 0.1f);
    for (const char* path : {"BU1-10001a", "warrant/iss", "sellBuy", "matchDetailsTag"})
        EXPECT_EQ(connection.Count(path), 1) << path;
    page->Close();
}

// The minute bars are asked for 15 s after each reply before they are loaded; once loaded only on a trading day
// between 09:00 and 13:35.
TEST_F(BrowseTest, TheMinuteBarRequestRepeatsOnlyWhileItMatters) {
    struct Case {
        const char* name;
        bool barsLoaded;
        bool tradingDay;
        int hour, minute;
        int expected;  // requests over 46 s
    };
    const Case cases[] = {
        {"bars not loaded, evening", false, false, 20, 0, 4},
        {"bars loaded, trading day, 10:00", true, true, 10, 0, 4},
        {"bars loaded, trading day, 13:40", true, true, 13, 40, 0},
        {"bars loaded, holiday, 10:00", true, false, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_now = MarketTime(c.hour, c.minute);
        center.isTradingDay = c.tradingDay;
        BrowseProbe* page = OpenPage("2330");
        page->MarkQuoteReady(c.barsLoaded);
        connection.Clear();
        int answered = 0;
        for (int i = 0; i < 460; ++i) {
            Frame(page, 0.1f);
            // Each request answered at once: the next one follows 15 s after the reply.
            for (; answered < connection.Count("/mk/"); ++answered)
                ASSERT_TRUE(connection.Answer("/mk/", GameCenter::kMsgMinuteKLine, 0));
        }
        EXPECT_EQ(connection.Count("/mk/"), c.expected) << (connection.urls.empty() ? "" : connection.urls[0]);
        page->Close();
    }
}

TEST_F(BrowseTest, AQuoteThatNeverUpdatesIsSubscribedAgainAfterTenSeconds) {
    g_feedsReady = false;
    BrowseProbe* page = OpenPage("2330");
    page->Update(0.1f);
    ASSERT_EQ(page->quote_.quoteSubscriptionId, "sub-2330");
    g_feedCalls.clear();
    for (int i = 0; i < 99; ++i)
        page->Update(0.1f);
    EXPECT_EQ(std::count(g_feedCalls.begin(), g_feedCalls.end(), "+2330"), 0);
    for (int i = 0; i < 4; ++i)
        page->Update(0.1f);
    EXPECT_EQ(std::count(g_feedCalls.begin(), g_feedCalls.end(), "+2330"), 1);
    page->Close();
}

// The live record of 2330 at a price, with its limits and reference.
void StoreQuote(double price, double up, double down, double reference) {
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate("2330");
    char text[160];
    std::snprintf(text, sizeof text, "%.2f,%.2f,%.2f", up, down, reference);
    record->bullBearRefPx = text;
    std::snprintf(text, sizeof text, "%.2f,1,1200,%.2f,20261130100005,%.2f,%.2f", price, price, price, price);
    record->match = text;
    record->dayHighLow = "1100.00,1000.00";
    record->exchange = "TWSE";
}

TEST_F(BrowseTest, AHeaderAtTheLimitUpPriceShowsWhiteTextOnARedBoxOverThePrice) {
    struct Case {
        const char* name;
        double price;
        bool boxShown;
        float red;
        const char* colour;
    };
    const Case cases[] = {
        {"at limit up", 1100.0, true, 225 / 255.0f, "#ffffff"},
        {"at limit down", 900.0, true, 49 / 255.0f, "#ffffff"},
        {"rising, below the limit", 1050.0, false, 0.0f, "#e13b3b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreQuote(c.price, 1100.0, 900.0, 1000.0);
        BrowseProbe* page = OpenPage("2330");
        page->Update(0.016f);
        ASSERT_GT(page->quote_.lastPrice, 0.0);
        auto* viewer = kit::Find<VCHTMLViewer>(page, "MainViewer");
        ASSERT_NE(viewer, nullptr);
        std::string html;
        for (const std::string& line : viewer->source)
            html += line;
        EXPECT_NE(html.find("href=\"bullbear\""), std::string::npos);
        EXPECT_NE(html.find(std::string("<font color=\"") + c.colour + "\">"), std::string::npos) << html;
        EXPECT_EQ(page->limitPanel_->visible, c.boxShown);
        if (c.boxShown) {
            EXPECT_FLOAT_EQ(page->limitPanel_->color.r, c.red);
            EXPECT_GT(page->limitPanel_->width, 0);
        }
        page->Close();
        LumeriStockRegistry::Instance().Clear();
    }
}

// What the page shows of 2330 at its limit-up price: the header line and its box, a trade, the read-out of its
// minutes, the price labels and the groups' subtitles. A switch to the next stock leaves none of it on screen.
TEST_F(BrowseTest, TheStockChangeLeavesNothingOfTheStockBeforeOnThePage) {
    StoreQuote(1100.0, 1100.0, 900.0, 1000.0);
    BrowseProbe* page = OpenPage("2330", {"2330", "2454"});
    MatchRow trade;  // after the switch, which empties the stock's trades
    trade.timeText = "2026/11/30 10:00:05";
    trade.price = 1100.0;
    trade.volume = 1;
    LumeriStockRegistry::Instance().GetOrCreate("2330")->rows.push_back(trade);
    page->Update(0.016f);  // subscribed: the header line, its limit box and the trade list
    for (int32_t k = 0; k < 3; ++k) {
        BrowseTick tick;
        tick.seconds = 60 * k;
        tick.close = tick.high = tick.low = tick.open = tick.avgPrice = 1050.0f + static_cast<float>(k);
        tick.volume = 5;
        page->ticks_.push_back(tick);
    }
    page->ComputeChartScale();
    page->SelectLastTick();
    page->BuildGroups();

    auto* header = kit::Find<VCHTMLViewer>(page, "MainViewer");
    auto* readOut = kit::Find<VCHTMLViewer>(page, "Description");
    auto* trades = kit::Find<VCListBox>(page, "DetailListBox");
    std::vector<VCLabel*> subtitles;
    for (int g = 0; g < ViewBrowseUI::kGroupCount; ++g)
        subtitles.push_back(kit::Find<VCLabel>(page, "GroupNameLabel" + std::to_string(g)));
    ASSERT_FALSE(header->source.empty());
    ASSERT_TRUE(page->limitPanel_->visible);
    ASSERT_FALSE(readOut->source.empty());
    ASSERT_FALSE(trades->items.empty());
    ASSERT_EQ(subtitles[0]->caption, "semi");
    ASSERT_FALSE(page->GetPriceLabels().front().text.empty());

    page->ShowNextSymbol();
    ASSERT_EQ(page->GetCurrentSymbol(), "2454");
    EXPECT_TRUE(header->source.empty());
    EXPECT_FALSE(page->limitPanel_->visible);
    EXPECT_TRUE(readOut->source.empty());
    EXPECT_TRUE(trades->items.empty());
    for (const VCLabel* subtitle : subtitles)
        EXPECT_EQ(subtitle->caption, "");
    ASSERT_EQ(page->GetPriceLabels().size(), 11u);
    for (const ChartLabel& label : page->GetPriceLabels())
        EXPECT_EQ(label.text, "");
    page->Close();
}

// Replies asked for 2330 land after the switch to 2454 and refill the warrant and candle lists under 2330's name.
// The page builds no groups from them and still asks for 2454's own, which it skips only for lists it already
// holds for the shown stock: a warrant list held builds the groups at once.
TEST_F(BrowseTest, ListsRefilledForTheStockBeforeAreNeitherShownNorTakenForTheNext) {
    BrowseProbe* page = OpenPage("2330");
    page->MarkQuoteReady(false);
    Frame(page, 0.016f);
    ASSERT_EQ(connection.Count("warrant/iss/symbol/2330"), 1);
    ASSERT_EQ(connection.Count("BU1-10001a/2330/"), 1);
    page->SetStock("2454");
    page->MarkQuoteReady(false);
    auto refill = [&](const std::string& symbol) {
        RefPtr<GameCenter::WarrantData> warrant = MakeRef<GameCenter::WarrantData>();
        warrant->coid = symbol + "01";
        warrant->type = 1;
        datacenter::RefillList(center.warrantList, {warrant}, &symbol);
        datacenter::RefillList(center.candleChartList1, {MakeRef<datacenter::CandleChartData>()}, &symbol);
    };
    refill("2330");
    EXPECT_TRUE(connection.Answer("warrant/iss/symbol/2330", GameCenter::kMsgWarrantIssues, 0));
    EXPECT_TRUE(page->GetGroups().empty());
    connection.Clear();
    for (int i = 0; i < 5; ++i)
        Frame(page, 0.1f);
    EXPECT_EQ(connection.Count("warrant/iss/symbol/2454"), 1);
    EXPECT_EQ(connection.Count("BU1-10001a/2454/"), 1);

    // 2454's own reply makes the groups.
    refill("2454");
    ASSERT_TRUE(connection.Answer("warrant/iss/symbol/2454", GameCenter::kMsgWarrantIssues, 0));
    ASSERT_EQ(page->GetGroups().size(), 6u);
    ASSERT_EQ(page->GetGroups()[2]->items.size(), 1u);
    EXPECT_EQ(page->GetGroups()[2]->items[0].rowKey, "245401");

    // Lists that already hold the shown stock's records are not asked for again; the groups come at once.
    page->SetStock("2454");
    page->MarkQuoteReady(false);
    refill("2454");
    EXPECT_TRUE(page->GetGroups().empty());
    connection.Clear();
    for (int i = 0; i < 5; ++i)
        Frame(page, 0.1f);
    EXPECT_EQ(connection.Count("warrant/iss/symbol/"), 0);
    EXPECT_EQ(connection.Count("BU1-10001a/"), 0);
    ASSERT_EQ(page->GetGroups().size(), 6u);
    EXPECT_EQ(page->GetGroups()[2]->items[0].rowKey, "245401");
    page->Close();
}

TEST_F(BrowseTest, HeaderLinksOpenTheStockAndItsIndustryForTheShownStockOnly) {
    BrowseProbe* page = OpenPage("2330");
    sizedHost.calls.clear();
    for (const char* href : {"1=2454", "2=24", "bullbear", "1"}) {
        VCEventArgs args;
        args.text = href;
        page->OnHeaderLink(nullptr, args);
    }
    EXPECT_EQ(sizedHost.calls, (std::vector<std::string>{"pageframe 2330", "industry 2330"}));
    page->Close();
}

// The plus button opens the add-to-group pop-up, which the page makes by its class name, on the stock shown.
TEST_F(BrowseTest, ThePlusButtonOpensTheAddToGroupPopUpOnTheShownStock) {
    WriteLayout("addstockui.xml", testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/addstockui.xml")));
    RegisterScreens();
    BrowseProbe* page = OpenPage("2454", {"2330", "2454"});
    auto* plus = kit::Find<VCButton>(page, "PlusButton");
    ASSERT_NE(plus, nullptr);
    plus->OnClick();
    AddStockUI* popup = nullptr;
    for (UI* child : page->GetChildren()->Snapshot()) {
        if (auto* made = dynamic_cast<AddStockUI*>(child))
            popup = made;
    }
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_TRUE(popup->IsModal());
    EXPECT_EQ(popup->GetStockNo(), "2454");
    page->Close();
}

TEST_F(BrowseTest, TradeRowsOfTheShownStockAreLeftForOtherScreensAndFivePricesAreTaken) {
    BrowseProbe* page = OpenPage("2330");
    page->quote_.quoteSubscriptionId = "sub-2330";
    EXPECT_FALSE(Offer(page, FeedMessage(LumeriStockRegistry::kMsgHistoryPage, "sub-2330")));
    EXPECT_TRUE(Offer(page, FeedMessage(NyrelStockStompClient::kMsgFivePrice, "other")));
    // A feed error drops the page's own subscription, to be made again on the next frame.
    Offer(page, Reply(LumeriStockStomp::kMsgError, 0));
    EXPECT_EQ(page->quote_.quoteSubscriptionId, "");
    page->Close();
}

// A failed reply is asked again 5 s later (the warrant issues, the group quotes and the sell/buy counts were
// never asked again before); the same request answered for another screen leaves the page waiting.
TEST_F(BrowseTest, AFailedReplyIsAskedAgainAfterFiveSecondsAndAnotherScreensReplyIsLeftAlone) {
    struct Case {
        const char* path;
        int32_t reply;  // 0: a registry snapshot, which posts no message when it succeeds
        bool barsLoaded;
    };
    const Case cases[] = {
        {"BU1-10001a/2330/999", GameCenter::kMsgCandleChart, false},
        {"warrant/iss/symbol/2330", GameCenter::kMsgWarrantIssues, false},
        {"api/stock/sellBuy/2330", GameCenter::kMsgSellBuyOfSymbol, false},
        {"matchDetailsTag/2330", GameCenter::kMsgMatchDetailsTag, true},
        {"warrantMoneyFlowAll", GameCenter::kMsgWarrantMoneyFlowAll, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        connection.Clear();
        BrowseProbe* page = OpenPage("2330");
        page->MarkQuoteReady(c.barsLoaded);
        Frame(page, 0.2f);
        ASSERT_EQ(connection.Count(c.path), 1);
        RefPtr<HTTPRequest> other =
            GameCenter::NewRequest("https://127.0.0.1/" + std::string(c.path), HTTPRequest::kMethodGet, "Other");
        GameCenter::PostReply(other.Get(), c.reply, 500);
        Frame(page, 6.0f);
        EXPECT_EQ(connection.Count(c.path), 1) << "still waiting for its own reply";
        ASSERT_TRUE(connection.Answer(c.path, c.reply, 500));
        Frame(page, 4.9f);
        EXPECT_EQ(connection.Count(c.path), 1);
        Frame(page, 0.2f);
        EXPECT_EQ(connection.Count(c.path), 2);
        page->Close();
        manager->Update(0.0f);
    }
}

// A 401 is the data centre's: it renews the data token and the page's request is asked again with the new one.
TEST_F(BrowseTest, AnExpiredTokenIsRenewedByTheDataCentreAndTheRequestAskedAgain) {
    BrowseProbe* page = OpenPage("2330");
    page->MarkQuoteReady(false);
    Frame(page, 0.016f);
    ASSERT_EQ(connection.Count("BU1-10001a/2330/999"), 1);
    ASSERT_TRUE(connection.Answer("BU1-10001a/2330/999", GameCenter::kMsgCandleChart, 401, 1));
    EXPECT_TRUE(center.dataToken.empty());
    EXPECT_TRUE(center.Keeper().AwaitsToken(page->candlesSet_));
    center.dataToken = "renewed";
    center.dataTokenPending = false;
    Frame(page, 0.016f);
    EXPECT_EQ(connection.Count("BU1-10001a/2330/999"), 2);
    page->Close();
}

// The day's reset empties the day's figures; the data centre starts the sets' schedules again, so the sell/buy
// counts, the trade pages and the minute bars are asked again 0.1 s later.
TEST_F(BrowseTest, TheDailyResetEmptiesTheDayAndAsksTheDaysRequestsAgain) {
    center.isTradingDay = true;  // 10:00: the loaded minute bars are asked again
    BrowseProbe* page = OpenPage("2330");
    page->MarkQuoteReady(true);
    for (int i = 0; i < 3; ++i)
        Frame(page, 0.1f);
    // The snapshots post nothing when they succeed; the minute bars' reply has its message.
    const std::pair<const char*, int32_t> asked[] = {
        {"sellBuy/2330", 0}, {"matchDetailsTag/2330", 0}, {"/mk/2330", GameCenter::kMsgMinuteKLine}};
    for (const auto& [path, reply] : asked) {
        ASSERT_EQ(connection.Count(path), 1) << path;
        ASSERT_TRUE(connection.Answer(path, reply, 0));
    }
    page->ticks_.resize(3);
    page->crosshairOn_ = true;
    center.ResetDay();
    Offer(page, Reply(kMsgDayReset, 0));
    EXPECT_TRUE(page->ticks_.empty());
    EXPECT_FALSE(page->crosshairOn_);
    EXPECT_EQ(page->quote_.quoteSubscriptionId, "");
    EXPECT_EQ(page->GetLiveTick().seconds, -1);
    page->MarkQuoteReady(true);  // subscribed again
    Frame(page, 0.05f);
    EXPECT_EQ(connection.Count("sellBuy/2330"), 1);
    Frame(page, 0.06f);
    for (const char* path : {"sellBuy/2330", "matchDetailsTag/2330", "/mk/2330"})
        EXPECT_EQ(connection.Count(path), 2) << path;
    page->Close();
}

TEST_F(BrowseTest, TheChartAndFivePricesGoOnLoadingUntilTheStocksMinuteBarsComeAndAnEmptyDayThenHasNoData) {
    // The first frame after the page shows reads the bars before the stock's have come: that is no empty day.
    BrowseProbe* page = OpenPage("2330");
    Frame(page, 0.05f);
    ASSERT_TRUE(page->ticks_.empty());
    for (VCLabel* label : {page->noDataLabel1_, page->noDataLabel2_})
        EXPECT_EQ(label->caption, texts::Of(texts::kLoading));
    // The bars' message for the stock brings a day without minutes.
    page->MarkQuoteReady(false);
    Offer(page, FeedMessage(LumeriStockRegistry::kMsgMk, page->quote_.quoteSubscriptionId));
    EXPECT_TRUE(page->quote_.barsLoaded);
    for (VCLabel* label : {page->noDataLabel1_, page->noDataLabel2_})
        EXPECT_EQ(label->caption, texts::Of(texts::kNoData));
    page->Close();
}

}  // namespace
}  // namespace browsetest
