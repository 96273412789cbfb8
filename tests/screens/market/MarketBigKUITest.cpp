// The big K-line pages' spine and layout: the show sequence and its requests by mode, the minute-bar
// countdowns on the market clock, the type and pane selections, the minute period a reply must be for, the
// daily reset, hidden pages, the rebuild's view range, and the arrows and full-window layouts.
#include "screens/market/MarketBigKUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../QueuedConnection.h"
#include "MarketFixture.h"
#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/KLineRecords.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/NyrelExponentStompClient.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/IndexChartPanels.h"
#include "ui/ScreenKit.h"
#include "ui/UIMessage.h"

namespace {

using markettest::MarketTime;

// Stands in for the live feed and succeeds at once. The id is built from the topic, so a test can
// tell from a page's id which topic it subscribed to.
bool BigKTestSubscribe(const std::string& topic, std::string& id) {
    id = "sub " + topic;
    return true;
}

// The subscription slots, the market clock and the stock registry are shared by the whole process,
// so SetUp gives them a known state and TearDown takes the test's functions out again. A test may
// change a slot or the time midway without affecting the next one.
class MarketBigKUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    void SetUp() override {
        WriteMediaLayouts({"marketbigkui.xml", "messageboxui.xml"});
        center.dataToken = "data-token";
        center.isTradingDay = true;
        // 10:00 on a trading day lies inside the polling window. The clock is pinned: page updates
        // do not move it, and a test changes the time by writing g_now.
        markettest::g_now = MarketTime(10, 0);
        SetMarketClock(&markettest::PinnedClock);
        kit::IndexSubscribeSlot::Set(&BigKTestSubscribe);
        kit::IndexFindSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(&BigKTestSubscribe);
        kit::FutureFindSlot::Set(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }
    void TearDown() override {
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::IndexFindSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);
        kit::FutureFindSlot::Set(nullptr);
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }

    // Opens, sizes and then shows the page, and gives null when opening fails, so callers check
    // the result before use. The fixed size matters to tests that compare widths and positions.
    template <class Page>
    Page* Show(Page* page) {
        if (!page->Open(false))
            return nullptr;
        page->RequestResize(1600, 760);
        page->SetVisible(true);
        return page;
    }
    MarketBigKUI* ShowIndex(int32_t mode = MarketBigKUI::kListedIndex) {
        return Show(new MarketBigKUI(mode));
    }
    MarketFutureBigKUI* ShowFutures() { return Show(new MarketFutureBigKUI()); }

    // The text pointer is set only for a non-empty text; otherwise the message carries none at
    // all.
    static UIMessage Message(int32_t id, int64_t p1, uint64_t p2 = 0, const std::string& text = "") {
        UIMessage message;
        message.id = id;
        message.p1 = static_cast<uint64_t>(p1);
        message.p2 = p2;
        if (!text.empty())
            message.text = std::make_shared<const std::string>(text);
        return message;
    }
    // The flag starts as false, so true means the page itself claimed the message.
    static bool Offer(UI* page, const UIMessage& message) {
        bool handled = false;
        page->OnMessage(message, &handled);
        return handled;
    }
    // Calls the handler directly, without a mouse event, so nothing here depends on where the
    // button lies. A missing button fails the test but leaves only this helper, and the test body
    // goes on.
    template <class Page>
    static void Click(Page* page, const std::string& name) {
        auto* button = kit::Find<VCButton>(page, name);
        ASSERT_NE(button, nullptr) << name;
        button->OnClick();
    }
    static VisualComponent* Control(UI* page, const std::string& name) { return kit::Find(page, name); }
    // Reads the control's own flag and not its parents'. A name the page does not have counts as
    // hidden.
    static bool Shown(UI* page, const std::string& name) {
        const VisualComponent* control = Control(page, name);
        return control && control->visible;
    }
    // Day bars of the index, one record a date (given oldest first), filed newest first as the data centre
    // does.
    void IndexDays(const std::vector<std::string>& dates, float close = 100.0f) {
        // Records are added to what the list already holds. A test that wants a different series
        // clears marketChartList1 first.
        for (auto date = dates.rbegin(); date != dates.rend(); ++date) {
            auto record = MakeRef<GameCenter::MarketChartData>();
            record->date = *date;
            record->open = record->high = record->low = record->close = close;
            record->price = 250.0;
            center.marketChartList1.Add(record);
        }
    }

    // Must be declared before center, which is built with its address; members are destroyed in
    // reverse order, so the connection also outlives it.
    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
};

// ---------------------------------------------------------------------------------------------------------
// Show sequence and requests

TEST_F(MarketBigKUITest, ShowingAnIndexPageTakesItsModesTextsClearsTheSharedListsAndAsksForOneMinuteBars) {
    struct Case {
        int32_t mode;
        const char* symbol;
        const char* live;
    } cases[] = {{MarketBigKUI::kListedIndex, "IX0001", "/topic/securitiesIndex.1"},
                 {MarketBigKUI::kOtcIndex, "IX0043", "/topic/securitiesIndex.101"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        connection.Clear();
        // The shared lists are filled before the page is shown, so finding them empty afterwards
        // proves that showing cleared them.
        IndexDays({"20261127"});
        center.minuteKLineLists[0].name = "IX0001";
        MarketBigKUI* page = ShowIndex(c.mode);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetSymbol(), c.symbol);
        EXPECT_EQ(center.marketChartList1.Size(), 0u);
        EXPECT_TRUE(center.minuteKLineLists[0].name.empty());
        // The first show lands on one-minute bars with the volume pane.
        EXPECT_EQ(page->GetTypeIndex(), 0);
        EXPECT_EQ(page->GetPaneIndex(), 0);
        EXPECT_EQ(page->GetMinuteIndex(), 0);
        EXPECT_TRUE(kit::Find<VCButton>(page, "TypeButton0")->down);
        EXPECT_TRUE(kit::Find<VCButton>(page, "MinuteButton0")->down);
        EXPECT_TRUE(Shown(page, "MinuteButton4"));
        EXPECT_TRUE(Shown(page, "ChartPanel"));
        EXPECT_TRUE(Shown(page, "VolumePanel"));

        // A step of zero time is enough to subscribe but takes nothing off the countdown, so no
        // history is asked for yet. The countdown starts at 0.1 s, and the next step runs it out.
        page->Update(0.0f);
        EXPECT_EQ(page->GetLiveSubscriptionId(), std::string("sub ") + c.live);
        EXPECT_EQ(connection.Count("mkHistory"), 0);
        page->Update(0.1f);
        EXPECT_EQ(connection.Count(std::string("api/stock/mkHistory/1/") + c.symbol), 1);
        page->Close();
        manager->Update(0.0f);
    }
}

// Within 09:00 to 13:31 of a trading day the selected period is asked for again every 15 s; after it, or on
// a day without trading, once only.
TEST_F(MarketBigKUITest, MinuteBarsArePolledEveryFifteenSecondsOnlyInsideTheTradingWindow) {
    // The expected number includes the first request, which is made at any hour. In 20 s one more
    // poll falls due, at 15 s, and the next would come at 30 s. The window includes the whole
    // minute 13:31, so 13:31:59 still polls and 13:32:00 does not.
    struct Case {
        int hour, minute, second;
        bool tradingDay;
        int requestsAfter20s;
    } cases[] = {{9, 0, 0, true, 2},
                 {13, 31, 59, true, 2},
                 {13, 32, 0, true, 1},
                 {10, 0, 0, false, 1},
                 {8, 59, 59, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.hour << ":" << c.minute << ":" << c.second << " " << c.tradingDay);
        connection.Clear();
        // The time stays fixed through the 20 s of updates below. The cases one second from an
        // edge, 8:59:59 and 13:31:59, therefore never cross it.
        markettest::g_now = MarketTime(c.hour, c.minute, c.second);
        center.isTradingDay = c.tradingDay;
        MarketBigKUI* page = ShowIndex();
        ASSERT_NE(page, nullptr);
        page->Update(0.0f);
        page->Update(0.1f);
        ASSERT_EQ(connection.Count("mkHistory/1/IX0001"), 1);
        // Steps of one second let the countdown expire and start again in between, as it would
        // with real frames.
        for (int i = 0; i < 20; ++i)
            page->Update(1.0f);
        EXPECT_EQ(connection.Count("mkHistory/1/IX0001"), c.requestsAfter20s);
        page->Close();
        manager->Update(0.0f);
    }
}

TEST_F(MarketBigKUITest, TheFuturesPageWaitsForItsSubscriptionAndAsksForHourBarsOnTradingDaysOnly) {
    center.isTradingDay = false;
    // A refused subscription leaves the page without an id, and it tries again on a later update.
    kit::FutureSubscribeSlot::Set([](const std::string&, std::string&) { return false; });
    MarketFutureBigKUI* page = ShowFutures();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetMode(), MarketFutureBigKUI::kFuturesMode);
    EXPECT_EQ(page->GetSymbol(), "TXF");
    for (int i = 0; i < 3; ++i)
        page->Update(0.1f);
    // No countdown runs while the quote is not subscribed.
    EXPECT_EQ(connection.Count("txfMkHistory"), 0);
    // Still at its full start value after three updates of 0.1 s, any of which would otherwise
    // have used it up.
    EXPECT_FLOAT_EQ(page->GetMinuteCountdown(0), 0.1f);

    kit::FutureSubscribeSlot::Set(&BigKTestSubscribe);
    page->Update(0.0f);
    EXPECT_EQ(page->GetLiveSubscriptionId(), "sub /topic/futures.TXF");
    EXPECT_EQ(page->GetLiveBarSubscriptionId(), "sub /topic/futures.main");
    // The one-minute request goes out although the day has no trading; the rule for trading days
    // concerns the hour bars.
    page->Update(0.1f);
    EXPECT_EQ(connection.Count("api/futures/txfMkHistory/1"), 1);
    // The hour buttons' caption gives the bar length; on a day without trading the hour countdown runs out
    // without a request and stays there.
    Click(page, "MinuteButton4");
    EXPECT_EQ(page->GetMinuteBarLength(), 60);
    // Half a second in all, well past the 0.1 s start value, so a missing request is not merely a
    // late one.
    for (int i = 0; i < 5; ++i)
        page->Update(0.1f);
    EXPECT_EQ(connection.Count("txfMkHistory/60"), 0);
    EXPECT_LE(page->GetMinuteCountdown(4), 0.0f);
    center.isTradingDay = true;
    // A countdown that has run out does not start again by itself, so the day becoming a trading
    // day brings no late request.
    page->Update(1.0f);
    EXPECT_EQ(connection.Count("txfMkHistory/60"), 0);
}

TEST_F(MarketBigKUITest, ADayTypeAsksForWhatItsListsLackAndDrawsAFilledListAtOnce) {
    MarketBigKUI* page = ShowIndex();
    ASSERT_NE(page, nullptr);
    Click(page, "TypeButton1");
    EXPECT_EQ(page->GetLoadedTypeIndex(), 1);
    // With both lists empty the day type sends two requests, one for the institutional figures and
    // one for the bars.
    EXPECT_EQ(connection.Count("api/data/BU1-10002a/IX0001/999"), 1);
    EXPECT_EQ(connection.Count("api/data/BU1-10001a/IX0001/999"), 1);
    EXPECT_FALSE(Shown(page, "MinuteButton0"));

    // With the institutional figures at hand only the bars are asked for; filled bars need no request.
    connection.Clear();
    // One blank record is enough: the page asks only when the list is empty and does not look at
    // what it holds.
    center.corporateList2.Add(MakeRef<GameCenter::CorporateData>());
    // Goes to another type and back, so each type asks for its own bars once while the
    // institutional figures are not asked for again.
    Click(page, "TypeButton2");
    Click(page, "TypeButton1");
    EXPECT_EQ(connection.Count("BU1-10002a"), 0);
    EXPECT_EQ(connection.Count("BU1-10001a"), 1);
    EXPECT_EQ(connection.Count("BU1-12181a"), 1);
    IndexDays({"20261126", "20261127"});
    connection.Clear();
    // Clicking the type already selected loads it again. The list now has two days, so the bars
    // are there right after the click, without a reply or an update.
    Click(page, "TypeButton1");
    EXPECT_EQ(connection.Count("BU1-10001a"), 0);
    EXPECT_EQ(page->GetBars().size(), 2u);
}

TEST_F(MarketBigKUITest, EachTypeShowsItsPaneButtonsOnEachPage) {
    // Writes one digit for each pane button, 1 for shown, with button 0 at the left. "11111000001"
    // means buttons 0 to 4 and button 10.
    auto shownPanes = [](UI* page) {
        std::string shown;
        for (int k = 0; k < BigKLinePage::kPaneCount; ++k)
            shown += Shown(page, "FuncButton" + std::to_string(k)) ? '1' : '0';
        return shown;
    };
    struct Case {
        int type;
        const char* index;
        const char* futures;
    } cases[] = {{0, "11111000001", "11111000001"},
                 {1, "11111111111", "11111000111"},
                 {2, "11111111001", "11111000001"},
                 {3, "11111111001", "11111000001"}};
    // Both pages are open together and go through the types side by side, so each row also shows
    // that neither page's selection disturbs the other's buttons.
    MarketBigKUI* index = ShowIndex();
    MarketFutureBigKUI* futures = ShowFutures();
    ASSERT_NE(index, nullptr);
    ASSERT_NE(futures, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Click(index, "TypeButton" + std::to_string(c.type));
        Click(futures, "TypeButton" + std::to_string(c.type));
        EXPECT_EQ(shownPanes(index), c.index);
        EXPECT_EQ(shownPanes(futures), c.futures);
        // Pane 0 is among the shown ones for each type, so changing the type never has to move the
        // selection away from it.
        EXPECT_EQ(index->GetPaneIndex(), 0);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Replies

// The replies themselves, an expired token and a failed minute request are the simulator test's; here which
// period a minute reply must be for.
TEST_F(MarketBigKUITest, OnlyAMinuteReplyOfTheShownPeriodReloads) {
    MarketBigKUI* page = ShowIndex();
    ASSERT_NE(page, nullptr);
    Click(page, "MinuteButton2");  // 15 minutes
    ASSERT_TRUE(page->IsReloadPending());
    EXPECT_FALSE(page->MatchesSelectedMinutes(5));
    EXPECT_TRUE(page->MatchesSelectedMinutes(15));
    // Asking whether a reply matches changes nothing: the reload stays pending after both a wrong
    // and a right period.
    EXPECT_TRUE(page->IsReloadPending());
    // A day type takes no minute reply at all.
    Click(page, "TypeButton1");
    EXPECT_FALSE(page->MatchesSelectedMinutes(15));
}

TEST_F(MarketBigKUITest, TheFuturesPageReloadsOnItsOwnRegistryMessagesOnly) {
    MarketFutureBigKUI* page = ShowFutures();
    ASSERT_NE(page, nullptr);
    // Showing the page leaves a reload pending. This update carries it out, so a pending reload
    // seen below comes from the message.
    page->Update(0.0f);
    ASSERT_FALSE(page->IsReloadPending());
    // The text must be the registry's full key with its "sub-" prefix; the bare symbol is refused.
    // Another stock's bars and a quote for the right symbol do not reload either.
    struct Case {
        int32_t id;
        const char* text;
        bool reloads;
    } cases[] = {{LumeriStockRegistry::kMsgMinuteBar5, "sub-TXF", true},
                 {LumeriStockRegistry::kMsgMinuteBar60, "sub-TXF", true},
                 {LumeriStockRegistry::kMsgMinuteBar1, "sub-2330", false},
                 {LumeriStockRegistry::kMsgMinuteBar1, "TXF", false},
                 {LumeriStockRegistry::kMsgQuote, "sub-TXF", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Offer(page, Message(c.id, 0, 0, c.text)), c.reloads);
        EXPECT_EQ(page->IsReloadPending(), c.reloads);
        // Carries out the reload of this case, so that the next one starts with none pending.
        page->Update(0.0f);
    }
    // A feed error empties both ids and arms the countdowns again.
    EXPECT_TRUE(Offer(page, Message(LumeriFutureStomp::kMsgError, 0)));
    EXPECT_TRUE(page->GetLiveSubscriptionId().empty());
    EXPECT_TRUE(page->GetLiveBarSubscriptionId().empty());
    EXPECT_FLOAT_EQ(page->GetMinuteCountdown(3), 0.1f);
}

// After the morning reset a shown page asks for its type again instead of staying empty until a click.
TEST_F(MarketBigKUITest, TheDailyResetEmptiesTheSeriesAndAsksForTheShownTypeAgain) {
    MarketBigKUI* page = ShowIndex();
    ASSERT_NE(page, nullptr);
    // Subscribes first, so that the empty id checked after the reset is the work of the reset.
    page->Update(0.0f);
    Click(page, "TypeButton3");
    ASSERT_EQ(connection.Count("BU1-12179a"), 1);
    // The page acts on the reset but leaves it unhandled, so it does not claim a message that
    // concerns other screens too.
    EXPECT_FALSE(Offer(page, Message(kMsgDayReset, 0)));
    EXPECT_TRUE(page->GetBars().empty());
    EXPECT_TRUE(page->GetLiveSubscriptionId().empty());
    // The count runs from the start of the test: one request from the click and one from the
    // reset.
    EXPECT_EQ(connection.Count("BU1-12179a"), 2);
    EXPECT_EQ(page->GetTypeIndex(), 3);
}

TEST_F(MarketBigKUITest, AHiddenPageAndAnotherSubscriptionChangeNothing) {
    MarketBigKUI* page = ShowIndex();
    ASSERT_NE(page, nullptr);
    page->Update(0.0f);
    const std::string id = page->GetLiveSubscriptionId();
    // Index messages are told apart by subscription id alone. Another id is left unhandled, and
    // the page's own is claimed.
    EXPECT_FALSE(Offer(page, Message(NyrelExponentStompClient::kMsgIndex, 0, 0, "sub /topic/other")));
    EXPECT_TRUE(Offer(page, Message(NyrelExponentStompClient::kMsgIndex, 0, 0, id)));
    page->SetVisible(false);
    // While shown, a feed error would empty the id. Hidden, the page keeps it and leaves the
    // message alone.
    EXPECT_FALSE(Offer(page, Message(NyrelExponentStompClient::kMsgError, 0)));
    EXPECT_EQ(page->GetLiveSubscriptionId(), id);
    // 401 is the HTTP status for a refused token. A hidden page must not answer it by asking for a
    // new one, which would show as a request to /auth.
    EXPECT_FALSE(Offer(page, Message(GameCenter::kMsgMarketChart, 401)));
    EXPECT_EQ(connection.Count("/auth"), 0);
}

// ---------------------------------------------------------------------------------------------------------
// The rebuild's view

TEST_F(MarketBigKUITest, AReloadFitsTheViewToTheSeriesAndKeepsAUserScrollUnlessItFallsOff) {
    MarketBigKUI* page = ShowIndex();
    ASSERT_NE(page, nullptr);
    std::vector<std::string> dates;
    for (int day = 1; day <= 28; ++day)
        dates.push_back("202611" + std::string(day < 10 ? "0" : "") + std::to_string(day));
    IndexDays(dates);
    Click(page, "TypeButton1");
    // 28 bars in a view of 60: the view shrinks to the series, nothing to scroll.
    EXPECT_EQ(page->GetVisibleBarCount(), 28);
    auto* bar = kit::Find<VCScrollBar>(page, "ScrollBar");
    // The scroll range is the number of bars less the number in view, here 28 - 28 = 0.
    EXPECT_EQ(bar->max, 0);
    const VisualComponent* chart = Control(page, "ChartPanel");
    // The bars in view always share the full chart width, so fewer bars are drawn wider.
    EXPECT_FLOAT_EQ(page->GetBarWidth(), static_cast<float>(chart->width) / 28.0f);

    // A series longer than the view follows its newest bars until the member scrolls back; the scroll stays
    // across reloads unless the series shrinks under it.
    auto days = [](int count) {
        std::vector<std::string> dates;
        for (int i = 0; i < count; ++i) {
            char date[32];
            // Puts 25 days in each month, which keeps the dates valid and rising. The last of 100
            // has i = 99, which gives month 4 and day 25.
            std::snprintf(date, sizeof date, "2026%02d%02d", 1 + i / 25, 1 + i % 25);
            dates.push_back(date);
        }
        return dates;
    };
    center.marketChartList1.Clear();
    IndexDays(days(100));
    // Choosing another type and coming back opens the view to its normal 60 bars again after it
    // had shrunk to 28.
    Click(page, "TypeButton2");
    Click(page, "TypeButton1");
    EXPECT_EQ(page->GetVisibleBarCount(), 60);
    EXPECT_EQ(bar->max, 40);
    // The highest position shows the newest bars: with 100 bars and 60 in view that is 40.
    EXPECT_EQ(bar->position, 40);
    bar->position = 10;
    VCEventArgs args;
    // Writing the position alone does not count as a scroll by the user. The change handler has to
    // run, or the reload would follow the newest bars again.
    page->OnScrollBarChange(bar, args);
    page->ReloadBars();
    EXPECT_EQ(bar->position, 10);
    center.marketChartList1.Clear();
    IndexDays(days(65));
    page->ReloadBars();
    EXPECT_EQ(bar->max, 5);
    // The kept position of 10 lies past the new end, since 65 - 60 leaves only 5. The scroll is
    // pulled back to the end and not to the start.
    EXPECT_EQ(bar->position, 5);

    // A pending crosshair index means nothing after the rebuild.
    page->SetChartCrosshair(5);
    // The crosshair is given as a place in the view and stored as a place in the series: 5 plus
    // the scroll position 5 makes 10.
    EXPECT_EQ(page->GetPendingCrosshairBar(), bar->position + 5);
    page->ReloadBars();
    // The stored index pointed into the old bars, and after a rebuild the same number could mean
    // another day, so it is set back to -1.
    EXPECT_EQ(page->GetPendingCrosshairBar(), -1);
}

TEST_F(MarketBigKUITest, HalvingAOneBarViewNeverLeavesZeroBarsToDivideBy) {
    MarketBigKUI* page = ShowIndex();
    ASSERT_NE(page, nullptr);
    IndexDays({"20261127"});
    Click(page, "TypeButton1");
    ASSERT_EQ(page->GetVisibleBarCount(), 1);
    Click(page, "FullKButton0");
    Click(page, "FullRealButton1");  // from the full K-line chart: the count is halved to 0
    // The reload works out the bar width from the count. A count of 0 would make the width
    // infinite, so the count has to be raised to at least 1 first.
    page->ReloadBars();
    EXPECT_GE(page->GetVisibleBarCount(), 1);
    EXPECT_TRUE(std::isfinite(page->GetBarWidth()));
}

// ---------------------------------------------------------------------------------------------------------
// Layouts

TEST_F(MarketBigKUITest, TheRightArrowEnlargesTheChartAndASecondClickRestoresThePanesAndChecks) {
    MarketBigKUI* page = ShowIndex();
    ASSERT_NE(page, nullptr);
    auto* arrow = kit::Find<VCButton>(page, "ArrawButton1");
    ASSERT_TRUE(arrow->selectable);
    const int32_t normalTop = arrow->top;
    // ApplyArrow reads the button's down state to choose the layout. The test sets it by hand
    // because it calls the method without a real click.
    arrow->down = true;
    page->ApplyArrow(arrow);
    EXPECT_TRUE(Shown(page, "HalfChartPanel"));
    EXPECT_FALSE(Shown(page, "ChartPanel"));
    EXPECT_FALSE(Shown(page, "FuncButton0"));
    EXPECT_TRUE(kit::Find<VCButton>(page, "ArrawButton3")->down);  // the partner follows
    arrow->down = false;
    page->ApplyArrow(arrow);
    EXPECT_TRUE(Shown(page, "ChartPanel"));
    EXPECT_TRUE(Shown(page, "VolumePanel"));
    EXPECT_TRUE(Shown(page, "FuncButton10"));
    EXPECT_FALSE(Shown(page, "FuncButton5"));  // type 0 shows no institutional panes
    // The arrow moves with the layout, so its old place must come back exactly and not merely near
    // it.
    EXPECT_EQ(arrow->top, normalTop);
    const VisualComponent* box = Control(page, "EmaCheckBox");
    const VisualComponent* bottom = Control(page, "BottomPanel");
    // The bottom panel ends where the arrow begins, so the arrow's top less the panel height is
    // the panel's top. The box then gets the inset that centres a pane button: a panel 30 high and
    // a button 20 high would give 5.
    EXPECT_EQ(box->top,
              arrow->top - bottom->height + (bottom->height - Control(page, "FuncButton1")->height) / 2);
}

TEST_F(MarketBigKUITest, TheFullWindowTabsDoubleAndHalveTheBarsAndNormalGoesBack) {
    MarketBigKUI* page = ShowIndex();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetVisibleBarCount(), 60);
    Click(page, "FullKButton0");
    EXPECT_TRUE(Shown(page, "FullChartPanel"));
    EXPECT_TRUE(Shown(page, "NormalButton"));
    EXPECT_TRUE(kit::Find<VCButton>(page, "FullKButton1")->down);
    // The tab of the chart already shown cannot be picked, so the user cannot double the count
    // twice by clicking it again.
    EXPECT_FALSE(kit::Find<VCButton>(page, "FullKButton1")->pickable);
    // The full window has room for twice the bars, so 60 becomes 120.
    EXPECT_EQ(page->GetVisibleBarCount(), 120);
    EXPECT_FALSE(Shown(page, "MatchListBox"));
    // The K-line tab while the full chart shows keeps the count.
    page->ShowFullChart();
    // Doubling belongs to entering the full chart and not to the call itself, or a repeat would
    // give 240.
    EXPECT_EQ(page->GetVisibleBarCount(), 120);
    Click(page, "FullRealButton1");
    // Leaving the full chart for the real-time tab takes the doubling back, 120 to 60.
    EXPECT_EQ(page->GetVisibleBarCount(), 60);
    EXPECT_TRUE(Shown(page, "FullRealPanel"));
    EXPECT_TRUE(Shown(page, "FullListBox"));
    EXPECT_FALSE(Shown(page, "FullChartPanel"));
    EXPECT_FALSE(Shown(page, "RealVolumePanel"));
    EXPECT_FALSE(Shown(page, "VolumePanel"));
    EXPECT_TRUE(kit::Find<VCButton>(page, "FullRealButton1")->down);
    Click(page, "NormalButton");
    EXPECT_FALSE(Shown(page, "FullBgBasePanel"));
    EXPECT_TRUE(Shown(page, "RealTimePanel"));
    EXPECT_TRUE(Shown(page, "ChartPanel"));
    EXPECT_TRUE(Shown(page, "FullKButton0"));
    EXPECT_FALSE(Shown(page, "NormalButton"));
    // The count was already halved on the real-time tab. Going back to normal from there must not
    // halve it again to 30.
    EXPECT_EQ(page->GetVisibleBarCount(), 60);
}

TEST_F(MarketBigKUITest, AResizeStacksTheRightColumnAndLaysOutOnlyTheVisiblePaneButtons) {
    MarketFutureBigKUI* page = ShowFutures();
    ASSERT_NE(page, nullptr);
    Click(page, "TypeButton1");  // panes 0-4, 8, 9, 10
    // The new size comes after the type was chosen, so the layout has to work with the pane
    // buttons of that type and not with the first ones.
    page->RequestResize(1400, 700);
    const VisualComponent* bg = Control(page, "BgPanel");
    const VisualComponent* right = Control(page, "RightPanel");
    const VisualComponent* bar = Control(page, "ScrollBar");
    const VisualComponent* bottom = Control(page, "BottomPanel");
    EXPECT_EQ(bg->height, 700);
    EXPECT_EQ(bar->top + bar->height, right->top + right->height);
    // The right column is stacked from the bottom up: the scroll bar ends with the panel, the
    // button row sits on it, the volume pane on that, and the chart takes the height left over.
    EXPECT_EQ(bottom->top, bar->top - bottom->height);
    const VisualComponent* volume = Control(page, "VolumePanel");
    EXPECT_EQ(volume->top + volume->height, bottom->top);
    const VisualComponent* chart = Control(page, "ChartPanel");
    EXPECT_GT(chart->height, 0);
    // Strictly less, because a strip stays free between the chart and the volume pane.
    EXPECT_LT(chart->top + chart->height, volume->top);
    // The first button is set in by two gaps from the panel's edge, so half of that distance is
    // the space between neighbours. An inset of 10 would mean a gap of 5.
    const int32_t gap = (Control(page, "FuncButton0")->left - right->left) / 2;
    const VisualComponent* b4 = Control(page, "FuncButton4");
    const VisualComponent* b8 = Control(page, "FuncButton8");
    EXPECT_FALSE(Shown(page, "FuncButton5"));
    // Button 8 follows button 4 directly. The hidden buttons 5 to 7 take no room and leave no hole
    // in the row.
    EXPECT_EQ(b8->left, b4->left + b4->width + gap);
}

}  // namespace
