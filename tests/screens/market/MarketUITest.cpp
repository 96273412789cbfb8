// The market overview's kept data sets on a pinned clock (their schedules and refresh gates, the chains of
// the sector and advance/decline requests, a failure asked again, another screen's reply left alone, nothing
// kept while hidden), the money-flow figures and the charts' quote lines from the live records, and the page
// fitted to each height its frame asks, with its two popups centred in the window below the frame's bars.
#include "screens/market/MarketUI.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/html/VCHTMLViewer.h"
#include "net/HTTPRequest.h"
#include "screens/Screens.h"
#include "screens/market/MarketFixture.h"
#include "screens/market/TopStockUI.h"
#include "ui/UIMessage.h"

namespace {

using Request = MarketUI::Request;

// The overview with its requests recorded, with the kept set's tag each went under, instead of sent.
class RecordingMarketUI : public MarketUI {
public:
    struct Sent {
        Request request;
        std::string tag;
    };
    std::vector<Sent> sent;

protected:
    bool SendRequest(Request request, const std::string& tag) override {
        sent.push_back({request, tag});
        return true;
    }
};


class MarketUITest : public markettest::MarketFixture {
protected:
    RecordingMarketUI* OpenOverview() {
        auto* screen = new RecordingMarketUI;
        EXPECT_TRUE(screen->Open(true));
        screen->RequestResize(1600, 800);
        screen->SetVisible(true);
        return screen;
    }
    // One frame: the overview's own, then the data centre's kept sets.
    void Frame(MarketUI* screen, float dt) {
        screen->Update(dt);
        center.UpdateKeptSets(dt);
    }
    static int Count(const RecordingMarketUI* screen, Request request) {
        int n = 0;
        for (const RecordingMarketUI::Sent& sent : screen->sent)
            n += sent.request == request;
        return n;
    }
    // A reply as its reader closes it: the message to the asking window, then the kept sets told. `tag` is
    // the requester name the request went under.
    static void Answer(const std::string& tag, int32_t id, int32_t status) {
        RefPtr<HTTPRequest> request =
            GameCenter::NewRequest("https://127.0.0.1/market", HTTPRequest::kMethodGet, tag);
        GameCenter::PostReply(request.Get(), id, status);
    }
    // Answers each request sent since the last call with success, as the data centre would.
    static void AnswerNew(RecordingMarketUI* screen, size_t& answered) {
        while (answered < screen->sent.size()) {
            const RecordingMarketUI::Sent sent = screen->sent[answered++];
            Answer(sent.tag, MarketUI::ReplyOf(sent.request), 0);
        }
    }
    static const RecordingMarketUI::Sent* Last(const RecordingMarketUI* screen, Request request) {
        for (auto it = screen->sent.rbegin(); it != screen->sent.rend(); ++it)
            if (it->request == request)
                return &*it;
        return nullptr;
    }
};

TEST_F(MarketUITest, PeriodicRequestsFollowTheTradingDayAndTheClock) {
    struct Case {
        const char* name;
        bool tradingDay;
        int hour, minute;
        int sector, moneyFlow, upDown, futures;  // requests within the first 95 s
    };
    const Case cases[] = {
        // Sent once each (nothing arrived yet), then never again once answered; the futures ranking once.
        {"non-trading day", false, 10, 0, 1, 1, 1, 1},
        // Before the open the strict ones wait; the money flow goes out while nothing has arrived.
        {"08:40 on a trading day", true, 8, 40, 0, 1, 0, 1},
        // In the session all three every 30 s, and the futures ranking too.
        {"10:00 on a trading day", true, 10, 0, 4, 4, 4, 4},
        // Across the open: the strict ones start at 09:00 and go on every 30 s; the money flow, asked once
        // before, waits for the open as well.
        {"08:59 on a trading day", true, 8, 59, 2, 3, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        center.isTradingDay = c.tradingDay;
        markettest::g_now = markettest::MarketTime(c.hour, c.minute);
        RecordingMarketUI* screen = OpenOverview();
        size_t answered = 0;
        for (int step = 0; step < 95 * 20; ++step) {
            Frame(screen, 0.05f);
            if (step % 20 == 0)
                ++markettest::g_now;
            AnswerNew(screen, answered);
        }
        EXPECT_EQ(Count(screen, Request::kSectorLong), c.sector);
        EXPECT_EQ(Count(screen, Request::kMoneyFlow), c.moneyFlow);
        EXPECT_EQ(Count(screen, Request::kUpDownCount), c.upDown);
        EXPECT_EQ(Count(screen, Request::kFuturesRanking), c.futures);
        // A successful long ranking is followed by the short one, a count by the trend line.
        EXPECT_EQ(Count(screen, Request::kSectorShort), c.sector);
        EXPECT_EQ(Count(screen, Request::kUpDownTrendline), c.upDown);
        screen->Close();
    }
}

// Before the first replies every set of the overview has asked once, in the order of their first delays.
TEST_F(MarketUITest, EverySetAsksOnceAfterTheShowInTheOrderOfItsDelay) {
    center.isTradingDay = false;
    RecordingMarketUI* screen = OpenOverview();
    for (int step = 0; step < 12; ++step)
        Frame(screen, 0.05f);
    std::vector<Request> order;
    for (const RecordingMarketUI::Sent& sent : screen->sent)
        order.push_back(sent.request);
    const std::vector<Request> expected = {Request::kSectorLong,      Request::kMoneyFlow,
                                           Request::kCorporate,       Request::kMarketCorporate,
                                           Request::kEtfHoldings,     Request::kUpDownCount,
                                           Request::kFuturesRanking};
    EXPECT_EQ(order, expected);
    screen->Close();
}

// The lists fetched once a day are asked for only while empty; held already, nothing is sent for them.
TEST_F(MarketUITest, TheOnceADayListsAreNotAskedWhileHeld) {
    center.etfHoldings0050.push_back("2330");
    RecordingMarketUI* screen = OpenOverview();
    for (int step = 0; step < 20; ++step)
        Frame(screen, 0.05f);
    EXPECT_EQ(Count(screen, Request::kEtfHoldings), 0);
    EXPECT_EQ(Count(screen, Request::kCorporate), 1);
    // The day's reset empties it: the set, started again, asks.
    center.ResetDay();
    for (int step = 0; step < 20; ++step)
        Frame(screen, 0.05f);
    EXPECT_EQ(Count(screen, Request::kEtfHoldings), 1);
    screen->Close();
}

// A failure is not shown: the set asks again 5 s later, the chain's second step on its own.
TEST_F(MarketUITest, AFailedReplyIsAskedAgainAfterFiveSeconds) {
    center.isTradingDay = false;
    RecordingMarketUI* screen = OpenOverview();
    for (int step = 0; step < 20; ++step)
        Frame(screen, 0.05f);
    ASSERT_EQ(Count(screen, Request::kMoneyFlow), 1);
    Answer(Last(screen, Request::kMoneyFlow)->tag, GameCenter::kMsgMoneyFlow, 500);
    Answer(Last(screen, Request::kSectorLong)->tag, GameCenter::kMsgSectorLongRanking, 0);
    ASSERT_EQ(Count(screen, Request::kSectorShort), 1);
    Answer(Last(screen, Request::kSectorShort)->tag, GameCenter::kMsgSectorShortRanking, 9045);
    EXPECT_TRUE(screen->GetMoneyFlowUpdatedAt().empty());
    EXPECT_TRUE(screen->GetSectorUpdatedAt().empty());
    Frame(screen, 4.9f);
    EXPECT_EQ(Count(screen, Request::kMoneyFlow), 1);
    EXPECT_EQ(Count(screen, Request::kSectorShort), 1);
    Frame(screen, 0.2f);
    EXPECT_EQ(Count(screen, Request::kMoneyFlow), 2);
    EXPECT_EQ(Count(screen, Request::kSectorShort), 2);
    EXPECT_EQ(Count(screen, Request::kSectorLong), 1);
    Answer(Last(screen, Request::kSectorShort)->tag, GameCenter::kMsgSectorShortRanking, 0);
    EXPECT_FALSE(screen->GetSectorUpdatedAt().empty());
    screen->Close();
}

// The same request answered for another screen (another tag) neither ends the overview's wait nor starts the
// next step of its chain.
TEST_F(MarketUITest, AnotherScreensReplyToTheSameRequestDoesNotMoveTheOverview) {
    center.isTradingDay = false;
    RecordingMarketUI* screen = OpenOverview();
    for (int step = 0; step < 20; ++step)
        Frame(screen, 0.05f);
    ASSERT_EQ(Count(screen, Request::kUpDownCount), 1);
    Answer("OtherScreen", GameCenter::kMsgUpDownCount, 0);
    Answer("OtherScreen", GameCenter::kMsgMoneyFlow, 0);
    EXPECT_EQ(Count(screen, Request::kUpDownTrendline), 0);
    EXPECT_TRUE(screen->GetUpDownUpdatedAt().empty());
    EXPECT_TRUE(screen->GetMoneyFlowUpdatedAt().empty());
    EXPECT_TRUE(center.Keeper().AwaitsReply(screen->GetKept(Request::kUpDownCount)));
    Answer(Last(screen, Request::kUpDownCount)->tag, GameCenter::kMsgUpDownCount, 0);
    EXPECT_EQ(Count(screen, Request::kUpDownTrendline), 1);
    EXPECT_FALSE(screen->GetUpDownUpdatedAt().empty());
    screen->Close();
}

TEST_F(MarketUITest, OnlyTheButtonsWhosePagesExistAreShown) {
    RecordingMarketUI* screen = OpenOverview();
    // Shown again after a hide, as the frame does on every page switch.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const char* name : {"NetRatioButton", "SpreadButton", "FullButton", "ViewButton",
                                 "ViewContribButton", "Top50Button"}) {
            ASSERT_NE(kit::Find(screen, name), nullptr) << name;
            EXPECT_TRUE(kit::Find(screen, name)->visible) << name;
        }
        screen->SetVisible(false);
        screen->SetVisible(true);
    }
    screen->Close();
}

// "ViewContribButton" opens the contribution popup modal, made once and shown again after it was closed.
TEST_F(MarketUITest, TheContributionButtonShowsThePopupModal) {
    WriteMediaLayouts({"contributionui.xml", "messageboxui.xml"});
    RegisterScreens();
    RecordingMarketUI* screen = OpenOverview();
    VisualComponent* button = kit::Find(screen, "ViewContribButton");
    ASSERT_NE(button, nullptr);
    button->CallHandler(kHandlerClick, VCEventArgs());
    CustomUI* popup = screen->GetContributionPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_STREQ(popup->GetClassName(), "ContributionUI");
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_TRUE(popup->IsModal());
    EXPECT_FALSE(screen->IsEnabled()) << "the overview waits for the popup";
    kit::Find(popup, "CancelButton")->CallHandler(kHandlerClick, VCEventArgs());
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_TRUE(screen->IsEnabled());
    button->CallHandler(kHandlerClick, VCEventArgs());
    EXPECT_EQ(screen->GetContributionPopup(), popup);
    EXPECT_TRUE(popup->IsVisible());
    screen->Close();
}

// The main frame as the overview's popups see it: its screen shown, and a page area below top bars of the
// given height.
class BarsPageHost : public screenhost::RecordingPageHost {
public:
    UI* GetScreen() override { return screen; }
    void GetPageRect(int32_t rect[4], bool) override {
        rect[0] = 0;
        rect[1] = barsHeight;
        rect[2] = width;
        rect[3] = height;
    }
    UI* screen = nullptr;
    int32_t barsHeight = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Both popups are dialogs over the whole window: their board is centred in it, not pushed down by the bars
// above the overview's page, when shown and after the window is resized under them.
TEST_F(MarketUITest, ThePopupsAreCentredInTheWindowBelowTheFramesBars) {
    WriteMediaLayouts({"contributionui.xml", "topstockui.xml", "messageboxui.xml"});
    RegisterScreens();
    BarsPageHost frame;
    SetPageHost(&frame);
    // The fixture's host is back before this one goes, also when a check stops the test early.
    struct RestoreHost {
        PageHost* host;
        ~RestoreHost() { SetPageHost(host); }
    } restore{&host};
    RecordingMarketUI* screen = OpenOverview();
    frame.screen = screen;
    struct Size {
        int32_t width, height, barsHeight;
    };
    const Size sizes[] = {{1280, 720, 75}, {1600, 900, 94}, {1919, 1010, 118}};
    const auto place = [&](const Size& size) {
        frame.width = size.width;
        frame.height = size.height;
        frame.barsHeight = size.barsHeight;
        manager->Resize(size.width, size.height);
        // As the main frame places its page: below the bars.
        screen->SetHomePosition(0, size.barsHeight);
    };
    const auto expectCentred = [](CustomUI* popup, const Size& size) {
        VisualComponent* board = kit::Find(popup, "BgPanel");
        ASSERT_NE(board, nullptr);
        EXPECT_NEAR(2 * board->left + board->width, size.width, 2);
        EXPECT_NEAR(2 * board->top + board->height, size.height, 2);
    };
    struct Popup {
        const char* button;
        CustomUI* (*shown)(const MarketUI&);
    };
    const Popup popups[] = {
        {"ViewContribButton", [](const MarketUI& overview) { return overview.GetContributionPopup(); }},
        {"Top50Button", [](const MarketUI& overview) -> CustomUI* { return overview.GetTopStockPopup(); }}};
    for (const Popup& opened : popups) {
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(opened.button) + " " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            place(size);
            kit::Find(screen, opened.button)->CallHandler(kHandlerClick, VCEventArgs());
            CustomUI* popup = opened.shown(*screen);
            ASSERT_NE(popup, nullptr);
            ASSERT_TRUE(popup->IsVisible());
            expectCentred(popup, size);
            const Size& next = sizes[(&size - sizes + 1) % std::size(sizes)];
            place(next);
            expectCentred(popup, next);
            kit::Find(popup, "CancelButton")->CallHandler(kHandlerClick, VCEventArgs());
            EXPECT_FALSE(popup->IsVisible());
        }
    }
    screen->Close();
}

// Hidden, the overview keeps no set and asks nothing; shown again, it keeps them anew and asks at once.
TEST_F(MarketUITest, AHiddenOverviewKeepsNothing) {
    RecordingMarketUI* screen = OpenOverview();
    EXPECT_EQ(center.Keeper().Count(), static_cast<size_t>(MarketUI::kRequestCount));
    screen->SetVisible(false);
    EXPECT_EQ(center.Keeper().Count(), 0u);
    EXPECT_EQ(screen->GetKept(Request::kSectorLong), KeepId::kNone);
    for (int step = 0; step < 40; ++step)
        Frame(screen, 0.05f);
    EXPECT_TRUE(screen->sent.empty());
    screen->SetVisible(true);
    for (int step = 0; step < 20; ++step)
        Frame(screen, 0.05f);
    EXPECT_EQ(Count(screen, Request::kSectorLong), 1);
    screen->Close();
    EXPECT_EQ(center.Keeper().Count(), 0u);
}

TEST_F(MarketUITest, MoneyFlowMessagesCarryTheirValue) {
    RecordingMarketUI* screen = OpenOverview();
    UIMessage message;
    message.id = GameCenter::kMsgMoneyFlowMedium;
    message.p1 = GameCenter::MoneyFlowMessageValue(-12.345f);
    bool handled = false;
    screen->OnMessage(message, &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(screen->GetNetFlowLabel(1)->caption, "-12.35");
    screen->Close();
}

TEST_F(MarketUITest, QuoteLinesShowZeroChangeBeforeTheOpen) {
    markettest::g_index = MakeRef<SubscribedExponent>();
    markettest::g_index->data = "10130,5,0,250000000000,20261130101500,10000";
    markettest::g_index->high = "10130";
    markettest::g_index->low = "9950";
    markettest::g_index->previousClose = "10000";
    struct Case {
        bool tradingDay;
        int hour, minute;
        const char* change;
    };
    for (const Case& c : {Case{true, 8, 40, " 0.00(0.00%)"}, Case{true, 10, 0, "+130.00(+1.30%)"},
                          Case{false, 8, 40, "+130.00(+1.30%)"}}) {
        SCOPED_TRACE(c.change);
        center.isTradingDay = c.tradingDay;
        markettest::g_now = markettest::MarketTime(c.hour, c.minute);
        RecordingMarketUI* screen = OpenOverview();
        Frame(screen, 0.01f);
        std::string line;
        for (const std::string& part : screen->GetViewer(IndexChartScreen::kTse)->source)
            line += part;
        EXPECT_NE(line.find(c.change), std::string::npos) << line;
        EXPECT_FLOAT_EQ(screen->GetMaxValue(IndexChartScreen::kTse), 10200.0f);
        EXPECT_FLOAT_EQ(screen->GetMinValue(IndexChartScreen::kTse), 9800.0f);
        screen->Close();
    }
}

// The chart titles quote each level as the market does: the two indices to the hundredth (the one-decimal
// number text cut 250.11 to 250.1), the index future in whole points.
TEST_F(MarketUITest, TheChartTitlesQuoteTheIndicesToTheHundredthAndTheFutureInWholePoints) {
    center.isTradingDay = true;
    markettest::g_now = markettest::MarketTime(10, 0);
    markettest::g_index = MakeRef<SubscribedExponent>();
    markettest::g_index->data = "22848.57,31.22,0.14,350000000000,20261130101500,22817.35";
    markettest::g_index->high = "22900";
    markettest::g_index->low = "22800";
    markettest::g_index->previousClose = "22817.35";
    markettest::g_future = MakeRef<SubscribedFuture>();
    markettest::g_future->bullBearRefPx = "0,0,22850.00";
    markettest::g_future->match = "22981.00,5,73045,0,20261130100000,0,0,0,0";
    RecordingMarketUI* screen = OpenOverview();
    Frame(screen, 0.01f);
    struct Case {
        IndexChartScreen::Chart chart;
        const char* level;
        const char* cut;  // what the one-decimal text showed
    };
    for (const Case& c : {Case{IndexChartScreen::kTse, ">22848.57<", ">22848.6<"},
                          Case{IndexChartScreen::kTwo, ">22848.57<", ">22848.6<"},
                          Case{IndexChartScreen::kTxf, ">22981<", ">22981.0<"}}) {
        SCOPED_TRACE(c.level);
        std::string line;
        for (const std::string& part : screen->GetViewer(c.chart)->source)
            line += part;
        EXPECT_NE(line.find(c.level), std::string::npos) << line;
        EXPECT_EQ(line.find(c.cut), std::string::npos) << line;
    }
    // The change keeps its two decimals and its sign on every line.
    std::string future;
    for (const std::string& part : screen->GetViewer(IndexChartScreen::kTxf)->source)
        future += part;
    EXPECT_NE(future.find("+131.00("), std::string::npos) << future;
    screen->Close();
}

}  // namespace

// The window is 1600 x 900; the frame asks for pages from the shortest (a wide window) to a tall one. Every
// shown control lies inside the page, the frames, lines and lists reach its bottom, and the lines between the
// columns cross no shown control other than the backdrops.
TEST_F(MarketUITest, ThePageFitsEveryHeightTheFrameAsksAndItsLinesLieBetweenTheColumns) {
    RecordingMarketUI* screen = OpenOverview();
    const std::set<std::string> backdrops = {"BgPanel", "BgBasePanel", "SeperatePanel0", "SeperatePanel1",
                                             "GroupPanel0", "GroupPanel1", "GroupPanel2", "GroupPanel3",
                                             "GroupPanel4", "GroupPanel5"};
    const char* reachBottom[] = {"BgBasePanel", "GroupPanel2", "GroupPanel3", "GroupPanel5", "VLinePanel0",
                                 "VLinePanel1", "VLinePanel3"};
    for (int32_t height : {675, 734, 833}) {
        SCOPED_TRACE(height);
        screen->RequestResize(1600, height);
        std::vector<std::pair<std::string, VisualComponent*>> lines, others;
        VCObjectList* controls = screen->GetControls();
        for (int32_t i = 0; i < controls->GetObjectCount(); ++i) {
            VCPropertyTable* object = controls->GetObject(i);
            VisualComponent* control = object->GetComponent();
            if (!control || !control->visible || control->width <= 0 || control->height <= 0)
                continue;
            const std::string& name = object->GetName();
            EXPECT_GE(control->left, 0) << name;
            EXPECT_GE(control->top, 0) << name;
            EXPECT_LE(control->left + control->width, 1600) << name;
            EXPECT_LE(control->top + control->height, height) << name;
            if (name.rfind("VLinePanel", 0) == 0)
                lines.emplace_back(name, control);
            else if (!backdrops.count(name))
                others.emplace_back(name, control);
        }
        for (const char* name : reachBottom) {
            VisualComponent* control = kit::Find(screen, name);
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(control->top + control->height, height) << name;
        }
        VisualComponent* itemList = kit::Find(screen, "ItemListPanel");
        ASSERT_NE(itemList, nullptr);
        EXPECT_GT(itemList->top + itemList->height, height - 12);
        ASSERT_EQ(lines.size(), 4u);
        for (const auto& [lineName, line] : lines) {
            for (const auto& [name, control] : others) {
                const bool apart = line->left + line->width <= control->left ||
                                   control->left + control->width <= line->left ||
                                   line->top + line->height <= control->top ||
                                   control->top + control->height <= line->top;
                EXPECT_TRUE(apart) << lineName << " crosses " << name;
            }
        }
    }
}
