// The index strip on its real layout and text table, with the feeds' records filled as their clients fill
// them and a market clock pinned to the minutes that change its colours.
#include "screens/views/ViewExponentUI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <regex>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "foundation/EstimatePreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/NumberFormat.h"
#include "net/FeedTestSupport.h"
#include "net/LumeriFutureStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/FeedSlots.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

// The pinned moment sits at file scope because SetMarketClock takes a plain function pointer,
// which cannot carry a value of its own. A test moves the market by assigning here, even between
// two strips of the same test.
std::time_t g_exponentNow = 0;
std::time_t ExponentClock() {
    return g_exponentNow;
}
// 2026-11-30 (a Monday) at hh:mm, UTC+8.
std::time_t ExponentMarketTime(int hour, int minute) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 10;
    t.tm_mday = 30;
    // timegm reads the fields as UTC, so the eight hours come off first: 10:00 in the market is
    // stored as 02:00, and 08:40 as 00:40. The month counts from zero, so 10 is November, and the
    // year counts from 1900.
    t.tm_hour = hour - 8;
    t.tm_min = minute;
    return timegm(&t);
}

// Accepts every topic at once and builds the id from it, so a test can work out a row's
// subscription id from its symbol as "sub " + symbol, without a connection or a wait.
bool SubscribeAnyTopic(const std::string& topic, std::string& id) {
    id = "sub " + topic;
    return true;
}

// The page host that records the market tabs asked for.
class MarketRecordingHost : public screenhost::RecordingPageHost {
public:
    void OpenMarketPage(int32_t tab) override { tabs.push_back(tab); }
    std::vector<int32_t> tabs;
};

// White marks a row with no change, red a rise and green a fall. The channels are written as n /
// 255.0f because SameColour compares them exactly; a rounded decimal could miss by the last bit.
constexpr VCColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr VCColor kRed{225.0f / 255.0f, 59.0f / 255.0f, 59.0f / 255.0f, 1.0f};
constexpr VCColor kGreen{49.0f / 255.0f, 169.0f / 255.0f, 49.0f / 255.0f, 1.0f};

// Compares without tolerance, alpha included.
bool SameColour(const VCColor& a, const VCColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Opens the strip without a network. The slots hand out predictable ids, the quote helpers push
// raw feed bodies into the clients so that these parse and keep them, and Send then gives the
// strip the message naming the id. Both steps are needed: the body fills the record, the message
// makes the strip read it.
class ViewExponentUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // Everything the strip reads is in place before a test opens one: texts, layout, subscribe
    // slots, clients and clock. These hooks are shared by the whole process, so whatever is set
    // here is undone in TearDown.
    void SetUp() override {
        {
            // The media folder is in force only while the text table loads. The scoped switch is
            // declared after the folder object and therefore ends before it, so the file system
            // never points at a destroyed object.
            testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
            testsupport::ScopedFileSystem useMedia{&media};
            ASSERT_TRUE(StringPreset::LoadDefault());
        }
        SetPageHost(&marketHost);
        // Copies the real layout into the fixture's own files, so the control names and hints the
        // tests look up are those of the shipped strip.
        WriteLayout("viewexponentui.xml",
                    testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/viewexponentui.xml")));
        kit::IndexSubscribeSlot::Set(&SubscribeAnyTopic);
        kit::FutureSubscribeSlot::Set(&SubscribeAnyTopic);
        NyrelExponentStompClient::ResetInstance();
        LumeriFutureStomp::CreatePool();
        EstimatePreset::Table().RegisterPrototype(new EstimatePreset());
        // Starts with no estimate rows; a test that wants one adds it itself.
        EstimatePreset::Table().Clear();
        // At 10:00 both the index and the futures rows show their change, so a test that is not
        // about the clock need not set it.
        g_exponentNow = ExponentMarketTime(10, 0);
        SetMarketClock(&ExponentClock);
    }
    void TearDown() override {
        SetMarketClock(nullptr);
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);
        NyrelExponentStompClient::ResetInstance();
        LumeriFutureStomp::DestroyPool();
        EstimatePreset::Table().Clear();
    }

    // The one update after showing makes the strip subscribe, so it comes back with its ids set.
    // The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a
    // value.
    ViewExponentUI* OpenStrip() {
        auto made = std::make_unique<ViewExponentUI>();
        ViewExponentUI* strip = made.release();  // its manager deletes it once it closes
        EXPECT_TRUE(strip->Open(false));
        strip->SetVisible(true);
        strip->Update(0.0f);
        return strip;
    }
    // An index row as the feed sends it: value, count, -, turnover so far, quote time, previous close.
    void IndexQuote(const std::string& topic, double value, double previousClose, double turnover,
                    const char* time = "20261130100000") {
        char row[160];
        // A value of 17300, a previous close of 17200 and a turnover of 1e9 give
        // "17300.00,1,0,1000000000,20261130100000,17200.00".
        std::snprintf(row, sizeof row, "%.2f,1,0,%.0f,%s,%.2f", value, turnover, time, previousClose);
        // The content field is itself JSON held in a string, so its inner quotes must reach the
        // client still escaped. This only fills the client's record; the labels stay as they are
        // until the message is sent to the strip.
        NyrelExponentStompClient::Instance().HandleMessage("sub " + topic, topic,
                                                           "{\"content\":\"{\\\"data\\\":\\\"" + std::string(row) +
                                                               "\\\"}\"}");
    }
    // A futures quote: limit up, limit down and the reference, then the last match.
    void FuturesQuote(const std::string& topic, double price, double reference) {
        char body[320];
        // A reference of 17200 gives the limits 18920 and 15480; a reference of 0 sends three
        // zeros. %.0f rounds prices to whole points, and the match time stays at 08:46 whatever
        // the pinned clock says.
        std::snprintf(body, sizeof body,
                      "{\"content\":\"{\\\"bullBearRefPx\\\":\\\"%.0f,%.0f,%.0f\\\",\\\"match\\\":\\\"%.0f,1,100,"
                      "%.0f,20261130084600,%.0f,%.0f,1,1\\\"}\"}",
                      reference * 1.1, reference * 0.9, reference, price, price, price, price);
        // Needs the pool created in SetUp, since the quote goes straight to its first client.
        LumeriFutureStomp::PoolClient(0)->HandleMessage("sub " + topic, topic, body);
    }
    // The message as the strip gets it; a live quote is shown on the window's next live beat, which follows.
    void Send(ViewExponentUI* strip, int32_t id, const std::string& text = "") {
        Offer(strip, id, text);
        // Only the two quote messages wait for a beat. The reset, error and feeds-closed messages
        // are checked right after delivery, so no update is run for them.
        if (id == NyrelExponentStompClient::kMsgIndex || id == LumeriFutureStomp::kMsgQuote)
            manager->Update(UIManager::kLiveInterval);
    }
    // Whether the strip handled it: its own quotes are, so that the window looks at it on the live beat.
    static bool Offer(ViewExponentUI* strip, int32_t id, const std::string& text) {
        UIMessage message;
        message.id = id;
        // Without a text the shared pointer stays null, as for the daily reset and the feed
        // errors.
        if (!text.empty())
            message.text = std::make_shared<const std::string>(text);
        // Starts false, so a true result can only come from the strip.
        bool handled = false;
        strip->OnMessage(message, &handled);
        return handled;
    }
    static VCLabel* Label(ViewExponentUI* strip, const char* name) { return kit::Find<VCLabel>(strip, name); }

    // Each test gets a new fixture object, so the recorded tabs start empty.
    MarketRecordingHost marketHost;
};

TEST_F(ViewExponentUITest, ColoursFollowTheMarketPhase) {
    std::string up;
    // The prefix before a rising change is row 1 of the text table, and row 2 is the one for a
    // fall. Reading them keeps the expected captions right if the texts are edited.
    GetText(up, 1);
    // A red flag also means that the up prefix is expected. With 17200 as the base, 17300 is +100,
    // or 100 / 17200 = 0.58%, and 17250 is +50, or 0.29%. The price itself is expected at every
    // minute; only the change and the colour wait for the market phase.
    struct Case {
        int hour, minute;
        const char* indexChange;  // after the up prefix, or the whole text when it starts with '0'
        bool indexRed;
        const char* futuresChange;
        bool futuresRed;
    } cases[] = {
        {8, 40, "0.00(0.00%)", false, "0.00(0.00%)", false},  // before the open: no change anywhere
        {8, 50, "0.00(0.00%)", false, "+50.00(+0.29%)", true},  // the futures are live from 08:45
        {10, 0, "+100.00(+0.58%)", true, "+50.00(+0.29%)", true},
        {13, 40, "+100.00(+0.58%)", true, "+50.00(+0.29%)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        g_exponentNow = ExponentMarketTime(c.hour, c.minute);
        ViewExponentUI* strip = OpenStrip();
        const std::string tse = strip->GetSymbol(ViewExponentUI::kRowTse);
        const std::string txf = strip->GetSymbol(ViewExponentUI::kRowTxf);
        ASSERT_FALSE(tse.empty());
        IndexQuote(tse, 17300, 17200, 1e9);
        FuturesQuote(txf, 17250, 17200);
        Send(strip, NyrelExponentStompClient::kMsgIndex, "sub " + tse);
        Send(strip, LumeriFutureStomp::kMsgQuote, "sub " + txf);
        EXPECT_EQ(Label(strip, "TSELabel")->caption, "17300.00");
        EXPECT_EQ(Label(strip, "TXFLabel")->caption, "17250.00");
        const std::string index = c.indexRed ? up + c.indexChange : c.indexChange;
        const std::string futures = c.futuresRed ? up + c.futuresChange : c.futuresChange;
        EXPECT_EQ(Label(strip, "TSEDecLabel")->caption, index);
        EXPECT_EQ(Label(strip, "TXFDecLabel")->caption, futures);
        for (const char* name : {"TSELabel", "TSEDecLabel"})
            EXPECT_TRUE(SameColour(Label(strip, name)->font.textColor, c.indexRed ? kRed : kWhite)) << name;
        for (const char* name : {"TXFLabel", "TXFDecLabel"})
            EXPECT_TRUE(SameColour(Label(strip, name)->font.textColor, c.futuresRed ? kRed : kWhite)) << name;
        strip->Close();
        // Lets the manager drop the closed strip before the next case opens another. Resetting the
        // index client after it keeps this minute's index quote out of the next case.
        manager->Update(0.0f);
        NyrelExponentStompClient::ResetInstance();
    }
}

TEST_F(ViewExponentUITest, FallingAndFlatRowsAndAFuturesQuoteWithoutReference) {
    ViewExponentUI* strip = OpenStrip();
    const std::string two = strip->GetSymbol(ViewExponentUI::kRowTwo);
    const std::string txf = strip->GetSymbol(ViewExponentUI::kRowTxf);
    std::string down;
    GetText(down, 2);
    // 190 against 200 is -10, and -10 / 200 is -5.00%. The minus sign stays in the figure, after
    // the down prefix.
    IndexQuote(two, 190, 200, 0);
    Send(strip, NyrelExponentStompClient::kMsgIndex, "sub " + two);
    EXPECT_EQ(Label(strip, "TWODecLabel")->caption, down + "-10.00(-5.00%)");
    EXPECT_TRUE(SameColour(Label(strip, "TWOLabel")->font.textColor, kGreen));

    // An unchanged price is a real result, so it shows zeros in white without a prefix, unlike the
    // dashes used when there is no reference.
    IndexQuote(two, 200, 200, 0);
    Send(strip, NyrelExponentStompClient::kMsgIndex, "sub " + two);
    EXPECT_EQ(Label(strip, "TWODecLabel")->caption, "0.00(0.00%)");
    EXPECT_TRUE(SameColour(Label(strip, "TWOLabel")->font.textColor, kWhite));

    // No reference: no change and never an infinite percent.
    FuturesQuote(txf, 17250, 0);
    Send(strip, LumeriFutureStomp::kMsgQuote, "sub " + txf);
    EXPECT_EQ(Label(strip, "TXFLabel")->caption, "17250.00");
    EXPECT_EQ(Label(strip, "TXFDecLabel")->caption, "- -");
    EXPECT_TRUE(SameColour(Label(strip, "TXFDecLabel")->font.textColor, kWhite));

    // An id that is none of the strip's changes nothing.
    Label(strip, "TWOLabel")->caption = "kept";
    EXPECT_FALSE(strip->UpdateIndexQuote("sub elsewhere"));
    EXPECT_FALSE(strip->UpdateFuturesQuote("sub elsewhere"));
    EXPECT_FALSE(Offer(strip, NyrelExponentStompClient::kMsgIndex, "sub elsewhere"));
    EXPECT_FALSE(Offer(strip, LumeriFutureStomp::kMsgQuote, "sub elsewhere"));
    manager->Update(UIManager::kLiveInterval);
    EXPECT_EQ(Label(strip, "TWOLabel")->caption, "kept");
}

// Index and futures quotes arrive several times a second: between two live beats the strip keeps what it
// shows, and on the beat each row shows its latest quote once.
TEST_F(ViewExponentUITest, QuotesBetweenTwoLiveBeatsShowTheLatestOnTheBeat) {
    ViewExponentUI* strip = OpenStrip();
    const std::string tse = strip->GetSymbol(ViewExponentUI::kRowTse);
    const std::string txf = strip->GetSymbol(ViewExponentUI::kRowTxf);
    // Stepping onto a beat first fixes the starting point. The three quarter steps in the loop
    // then add up to 0.75 of an interval and cannot reach the next beat.
    manager->Update(UIManager::kLiveInterval);
    ASSERT_TRUE(manager->IsLiveBeat());
    const std::string shownIndex = Label(strip, "TSELabel")->caption;
    const std::string shownFutures = Label(strip, "TXFLabel")->caption;
    const double indexValues[] = {17300, 17310, 17320};
    const double futuresValues[] = {17250, 17260, 17270};
    for (size_t i = 0; i < std::size(indexValues); ++i) {
        IndexQuote(tse, indexValues[i], 17200, 1e9);
        FuturesQuote(txf, futuresValues[i], 17200);
        // Offer is used here because Send would run the beat itself. The quote must be reported as
        // handled even though the labels do not move yet.
        EXPECT_TRUE(Offer(strip, NyrelExponentStompClient::kMsgIndex, "sub " + tse));
        EXPECT_TRUE(Offer(strip, LumeriFutureStomp::kMsgQuote, "sub " + txf));
        manager->Update(UIManager::kLiveInterval / 4);
        ASSERT_FALSE(manager->IsLiveBeat());
        EXPECT_EQ(Label(strip, "TSELabel")->caption, shownIndex) << "quote " << i;
        EXPECT_EQ(Label(strip, "TXFLabel")->caption, shownFutures) << "quote " << i;
    }
    // This full interval passes the next beat, and only the last of the three quotes appears:
    // 17320 and 17270.
    manager->Update(UIManager::kLiveInterval);
    ASSERT_TRUE(manager->IsLiveBeat());
    EXPECT_EQ(Label(strip, "TSELabel")->caption, "17320.00");
    EXPECT_EQ(Label(strip, "TXFLabel")->caption, "17270.00");
}

TEST_F(ViewExponentUITest, TheEstimateShowsOnlyAboveTheTurnover) {
    auto* preset = new EstimatePreset();
    preset->Multiple = 2.5f;
    // The id is the quote's minute as hhmm, so 1000 serves a quote stamped 10:00 and 1001 one
    // stamped 10:01. The pinned clock stays at 10:00 for all three cases, so the results differ by
    // the quote's own time.
    preset->SetId(1000);
    EstimatePreset::Table().Add(preset);
    auto* flat = new EstimatePreset();
    flat->Multiple = 1.0f;
    flat->SetId(1001);
    EstimatePreset::Table().Add(flat);
    ViewExponentUI* strip = OpenStrip();
    const std::string tse = strip->GetSymbol(ViewExponentUI::kRowTse);
    VCLabel* estimate = Label(strip, "TSEstimateLabel");
    // The expected caption is built from the hint, so an empty one would weaken the comparison
    // below.
    ASSERT_FALSE(estimate->hint.empty());
    struct Case {
        const char* time;
        bool shown;
    } cases[] = {{"20261130100000", true}, {"20261130100100", false}, {"20261130100200", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // A leftover text shows that the strip really clears the label when there is no estimate,
        // not merely that it was empty before.
        estimate->caption = "stale";
        IndexQuote(tse, 17300, 17200, 2e10, c.time);
        Send(strip, NyrelExponentStompClient::kMsgIndex, "sub " + tse);
        if (c.shown) {
            std::string amount;
            // 2e10 of turnover so far times 2.5 gives 5e10 for the day.
            FormatLargeNumber(amount, 2, false, 5e10);
            EXPECT_EQ(estimate->caption, estimate->hint + "\n" + amount);
        } else {
            EXPECT_EQ(estimate->caption, "");  // 1.0 x: not above; no preset for 10:02
        }
    }
}

TEST_F(ViewExponentUITest, TheDailyResetShowsDashesAndSubscribesAgain) {
    ViewExponentUI* strip = OpenStrip();
    const std::string tse = strip->GetSymbol(ViewExponentUI::kRowTse);
    IndexQuote(tse, 17300, 17200, 0);
    Send(strip, NyrelExponentStompClient::kMsgIndex, "sub " + tse);
    ASSERT_EQ(strip->GetSubscriptionId(ViewExponentUI::kRowTse), "sub " + tse);
    // The dashes are expected at once, with no live beat in between, and also on the rows that had
    // no quote.
    Send(strip, kMsgDayReset);
    for (const char* name : {"TSELabel", "TSEDecLabel", "TWOLabel", "TWODecLabel", "TXFLabel", "TXFDecLabel"}) {
        EXPECT_EQ(Label(strip, name)->caption, "- -") << name;
        EXPECT_TRUE(SameColour(Label(strip, name)->font.textColor, kWhite)) << name;
    }
    for (auto row : {ViewExponentUI::kRowTse, ViewExponentUI::kRowTwo, ViewExponentUI::kRowTxf})
        EXPECT_TRUE(strip->GetSubscriptionId(row).empty());
    // The empty ids are what make the next update subscribe again. The slot builds the id from the
    // topic, so the same one comes back.
    strip->Update(0.0f);
    EXPECT_EQ(strip->GetSubscriptionId(ViewExponentUI::kRowTse), "sub " + tse);

    // A feed error forgets only its own feed's rows.
    Send(strip, LumeriFutureStomp::kMsgError);
    EXPECT_TRUE(strip->GetSubscriptionId(ViewExponentUI::kRowTxf).empty());
    EXPECT_FALSE(strip->GetSubscriptionId(ViewExponentUI::kRowTse).empty());
    Send(strip, NyrelExponentStompClient::kMsgError);
    EXPECT_TRUE(strip->GetSubscriptionId(ViewExponentUI::kRowTse).empty());
    EXPECT_TRUE(strip->GetSubscriptionId(ViewExponentUI::kRowTwo).empty());
}

// The frame closes every feed as it switches menu pages: the strip forgets its ids, shown or hidden (one
// shown later must not keep them), keeps its figures, and subscribes again on its next update.
TEST_F(ViewExponentUITest, TheFramesFeedsClosedNoticeForgetsTheIdsShownOrHidden) {
    ViewExponentUI* strip = OpenStrip();
    const std::string tse = strip->GetSymbol(ViewExponentUI::kRowTse);
    IndexQuote(tse, 17300, 17200, 0);
    Send(strip, NyrelExponentStompClient::kMsgIndex, "sub " + tse);
    const std::string figure = Label(strip, "TSELabel")->caption;
    // The figure must be a real one, or finding it unchanged later would prove nothing.
    ASSERT_NE(figure, "- -");
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        // Each round starts shown and updated so that there are ids to lose; the round before has
        // just cleared them. Only then is the strip hidden for the second round.
        strip->SetVisible(true);
        strip->Update(0.0f);
        ASSERT_EQ(strip->GetSubscriptionId(ViewExponentUI::kRowTse), "sub " + tse);
        strip->SetVisible(shown);
        Send(strip, PageHost::kMsgFeedsClosed);
        for (auto row : {ViewExponentUI::kRowTse, ViewExponentUI::kRowTwo, ViewExponentUI::kRowTxf})
            EXPECT_TRUE(strip->GetSubscriptionId(row).empty()) << row;
        EXPECT_EQ(Label(strip, "TSELabel")->caption, figure);
    }
    strip->SetVisible(true);
    strip->Update(0.0f);
    EXPECT_EQ(strip->GetSubscriptionId(ViewExponentUI::kRowTse), "sub " + tse);
}

TEST_F(ViewExponentUITest, EachButtonOpensItsMarketTab) {
    ViewExponentUI* strip = OpenStrip();
    for (const char* name : {"TSEButton", "TWOButton", "TXFButton"}) {
        VCButton* button = kit::Find<VCButton>(strip, name);
        ASSERT_NE(button, nullptr) << name;
        // Calls the handler directly, so no pointer input is involved; the button passed in
        // decides the tab. The host keeps the order, which gives 1, 2, 3.
        strip->OnIndexButton(button);
    }
    EXPECT_EQ(marketHost.tabs, (std::vector<int32_t>{1, 2, 3}));
}

// ---- Against the simulator's index and futures feeds ----

class ViewExponentUIFeedTest : public ViewExponentUITest {
protected:
    void SetUp() override {
        // A skip leaves SetUp at once, but TearDown still runs, so the environment pointer stays
        // null and tells it that there is nothing to undo.
        if (!feedtest::Simulator::Available())
            GTEST_SKIP() << "needs the service simulator (run through CTest)";
        env = std::make_unique<feedtest::FeedEnvironment>(feedtest::TestPath("indexstrip"));
        ASSERT_TRUE(env->Ready());
        // The feed environment points the files at its own folder; the layouts are read from the test's.
        useLayouts = std::make_unique<testsupport::ScopedFileSystem>(&files);
        ViewExponentUITest::SetUp();
        // Must follow the base SetUp, which installs the slots that accept any topic; clearing
        // them sends the subscriptions to the feed clients.
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);  // the real feed clients
    }
    void TearDown() override {
        if (!env)
            return;
        // The connections are closed while the feed environment still exists. The file systems are
        // then put back in the reverse order of their setting, the layouts' first and the
        // environment's after it.
        NyrelExponentStompClient::CloseInstance();
        LumeriFutureStomp::CloseAll();
        ViewExponentUITest::TearDown();
        useLayouts.reset();
        env.reset();
    }
    std::unique_ptr<feedtest::FeedEnvironment> env;
    std::unique_ptr<testsupport::ScopedFileSystem> useLayouts;
};

TEST_F(ViewExponentUIFeedTest, TheStripSubscribesTheThreeTopicsAndShowsTheirQuotes) {
    ViewExponentUI* strip = OpenStrip();
    // Nothing advances by itself here: each step lets the strip ask for its topics and both
    // clients do their work. The wait ends once all three rows have ids and at least two index
    // messages and one futures message have been counted.
    ASSERT_TRUE(feedtest::Pump(
        [&] {
            strip->Update(0.02f);
            NyrelExponentStompClient::UpdateInstance(0.02f);
            LumeriFutureStomp::UpdateAll(0.02f);
        },
        [&] {
            return !strip->GetSubscriptionId(ViewExponentUI::kRowTse).empty() &&
                   !strip->GetSubscriptionId(ViewExponentUI::kRowTwo).empty() &&
                   !strip->GetSubscriptionId(ViewExponentUI::kRowTxf).empty() &&
                   feedtest::Count(NyrelExponentStompClient::kMsgIndex) >= 2 &&
                   feedtest::Count(LumeriFutureStomp::kMsgQuote) >= 1;
        }));
    EXPECT_EQ(strip->GetSubscriptionId(ViewExponentUI::kRowTse),
              NyrelExponentStompClient::SubscriptionIdOf(strip->GetSymbol(ViewExponentUI::kRowTse)));
    // Reads the records straight into the labels. The pump never updates the manager, so no live
    // beat shows them.
    for (auto row : {ViewExponentUI::kRowTse, ViewExponentUI::kRowTwo})
        EXPECT_TRUE(strip->UpdateIndexQuote(strip->GetSubscriptionId(row)));
    EXPECT_TRUE(strip->UpdateFuturesQuote(strip->GetSubscriptionId(ViewExponentUI::kRowTxf)));

    std::string up, down;
    GetText(up, 1);
    GetText(down, 2);
    const std::regex price("[0-9]+\\.[0-9]{2}");
    // The first group is lazy, so it takes only the prefix and leaves the sign and all digits to
    // the rest. A greedy one would swallow "+10" of "+100.00(+0.58%)" as well and match no known
    // prefix.
    const std::regex change("(.*?)[+]?-?[0-9]+\\.[0-9]{2}\\([+]?-?[0-9]+\\.[0-9]{2}%\\)");
    for (const char* row : {"TSE", "TWO", "TXF"}) {
        SCOPED_TRACE(row);
        VCLabel* value = Label(strip, (std::string(row) + "Label").c_str());
        VCLabel* delta = Label(strip, (std::string(row) + "DecLabel").c_str());
        EXPECT_TRUE(std::regex_match(value->caption, price)) << value->caption;
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(delta->caption, parts, change)) << delta->caption;
        // The prefix and the colour agree with the sign, on both labels.
        const VCColor& colour = parts[1] == up ? kRed : parts[1] == down ? kGreen : kWhite;
        // A live feed may rise, fall or stand still, so any direction passes, but a caption
        // without a prefix must be exactly the flat one.
        EXPECT_TRUE(parts[1] == up || parts[1] == down || delta->caption == "0.00(0.00%)") << delta->caption;
        EXPECT_TRUE(SameColour(delta->font.textColor, colour));
        EXPECT_TRUE(SameColour(value->font.textColor, colour));
    }
}

}  // namespace
