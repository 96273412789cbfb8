// The row topic readers, the strategy-signal rules, the signal filter and the list's warning topics.
#include "screens/lists/RowTopics.h"

#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "globalfunc/StringUtil.h"
#include "net/FeedTestSupport.h"
#include "net/FinancialDrexoStomp.h"
#include "foundation/StringPreset.h"
#include "screens/stock/StockInfo.h"
#include "screens/lists/ViewStockUI.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks how feed message bodies become a row's markers, figures and warning lines, first with
// bodies written in the tests and then with bodies taken from the service simulator. Signal bodies
// go straight into a MyStockInfo row, while warning bodies fill one map per topic, from which
// CollectWarningLines gathers the lines of a single stock. The thresholds and filter ranges are
// not passed to the readers: a test sets them on the fixture's data centre before it reads. The
// feed tests also need the connection pool in place before the first subscription.
class RowTopicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The language is shared by the whole process, so it is saved before anything that can
        // fail: TearDown runs even after a failed assertion here and would otherwise put back 0.
        language_ = GetTextLanguage();
        SetTextLanguage(0);
        // Declared before the scope that points at it, so it is destroyed after that scope ends.
        testsupport::FolderFileSystem media{testsupport::SourcePath("media")};
        testsupport::ScopedFileSystem useMedia{&media};
        ASSERT_TRUE(StringPreset::LoadDefault());
    }
    // The suites after this one read the texts in the language they found.
    void TearDown() override { SetTextLanguage(language_); }
    // The long threshold is held in attackUp and the short one in attackDown; the readers compare
    // a row's attack value with them.
    void Thresholds(float longThreshold, float shortThreshold) {
        center.attackUp = longThreshold;
        center.attackDown = shortThreshold;
    }

    // GoogleTest builds a new fixture for each test, so settings made here do not carry over to
    // the next one.
    GameCenter center{nullptr};
    int32_t language_ = 0;
};

// ---- Strategy-signal messages ----

struct SignalCase {
    const char* name;
    // A threshold of 0 sets no limit for its side.
    float longThreshold, shortThreshold;
    std::string text;
    // The two markers number the sides in opposite ways: icon 1 is long and 2 is short, while side
    // 1 is short and 2 is long. In both, 0 means no marker.
    int32_t icon, side;
    float attack;
    const char* volumePText;
};

TEST_F(RowTopicsTest, SignalMessagesSetTheMarkersUnderTheThresholds) {
    // The quotes inside content are not escaped, so the text is not valid JSON as a whole; the
    // reader has to cut the inner object out of it. Its attack of 2.5 reaches the long threshold
    // of 2 and type 101 is a long one, hence icon 1 and side 2 in the table.
    const std::string wrapped =
        R"(seq=7;{"content":"{"icon":"1","attack_m":"2.5","volume_p":"1200","datetime":"202612011030",)"
        R"("star":"3","dollar":"2","types":[{"id":"101"}]}"})";
    const SignalCase cases[] = {
        {"long icon reaching its threshold", 2, 0, R"({"icon":"1","attack_m":"3.0"})", 1, 0, 3.0f, ""},
        {"long icon below its threshold", 4, 0, R"({"icon":"1","attack_m":"3.0"})", 0, 0, 3.0f, ""},
        {"threshold 0.5 truncates to 0: the icon shows", 0.5f, 0, R"({"icon":"1","attack_m":"0.1"})", 1, 0, 0.1f,
         ""},
        {"short icon", 0, 3, R"({"icon":"2","attack_m":"3.5"})", 2, 0, 3.5f, ""},
        {"an icon other than 1 or 2", 0, 0, R"({"icon":"3","attack_m":"9"})", 0, 0, 9.0f, ""},
        {"long then short type: the short one comes last", 0, 0,
         R"({"attack_m":"1","types":[{"id":"101"},{"id":"202"}]})", 0, 1, 1.0f, ""},
        {"short then long type: the long one comes last", 0, 0,
         R"({"attack_m":"1","types":[{"id":"202"},{"id":"101"}]})", 0, 2, 1.0f, ""},
        {"the short threshold unreached keeps the long side", 0, 5,
         R"({"attack_m":"1","types":[{"id":"101"},{"id":"202"}]})", 0, 2, 1.0f, ""},
        {"an empty code occurs in both type lists", 0, 0, R"({"attack_m":"1","types":[{"id":""}]})", 0, 1, 1.0f,
         ""},
        {"a type without an id is passed over", 0, 0, R"({"attack_m":"1","types":[{"name":"x"}]})", 0, 0, 1.0f,
         ""},
        {"the marker after other text cuts where it stands", 2, 0, wrapped, 1, 2, 2.5f, "1200"},
        {"the 13:30 figure keeps its value, not its text", 0, 0,
         R"({"volume_p":"800","datetime":"202612011330","attack_m":"1"})", 0, 0, 1.0f, ""},
        {"a datetime of 11 characters keeps the text", 0, 0, R"({"volume_p":"800","datetime":"20261201133"})", 0,
         0, 0.0f, "800"},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Thresholds(c.longThreshold, c.shortThreshold);
        MyStockInfo row;
        // No case expects 9, so a marker the reader failed to set would show up as a mismatch.
        row.signalIcon = 9;  // each parsed body starts the markers again
        row.signalSide = 9;
        row.ApplySignalContent(c.text);
        EXPECT_TRUE(row.signalReceived);
        EXPECT_EQ(row.signalIcon, c.icon);
        EXPECT_EQ(row.signalSide, c.side);
        EXPECT_FLOAT_EQ(row.attackValue, c.attack);
        EXPECT_EQ(row.volumePText, c.volumePText);
    }
    // The table has no columns for these figures, so the wrapped body is read once more. Its time
    // is 10:30, not 13:30, which is why the volume keeps its text in the table as well as its
    // value here.
    MyStockInfo row;
    row.ApplySignalContent(wrapped);
    EXPECT_EQ(row.attackText, "2.5");
    EXPECT_FLOAT_EQ(row.volumePValue, 1200.0f);
    EXPECT_EQ(row.star, 3);
    EXPECT_EQ(row.dollar, 2);
}

TEST_F(RowTopicsTest, UnparsableOrShortSignalBodiesLeaveTheFigures) {
    Thresholds(0, 0);
    // All three are longer than the 10 characters that are dropped outright below, so they get as
    // far as being parsed: plain text, an object whose content is not JSON, and brackets that are
    // never closed.
    for (const char* text : {"feed paused, no signal today", "{\"content\":\"not json\"}", "[[[[[[[[[[[[[[[["}) {
        SCOPED_TRACE(text);
        MyStockInfo row;
        // Values other than the defaults, so that figures left alone can be told from figures
        // reset to 0. A body that does parse resets the markers, as the test above shows.
        row.attackValue = 4.0f;
        row.signalIcon = 2;
        row.signalSide = 1;
        row.star = 5;
        row.ApplySignalContent(text);
        EXPECT_TRUE(row.signalReceived);  // received, though nothing was read
        EXPECT_FLOAT_EQ(row.attackValue, 4.0f);
        EXPECT_EQ(row.signalIcon, 2);
        EXPECT_EQ(row.signalSide, 1);
        EXPECT_EQ(row.star, 5);
    }
    MyStockInfo row;
    // Unlike the bodies above, one this short does not even count as received, and the icon it
    // names is not taken.
    row.ApplySignalContent(R"({"icon":1})");  // 10 characters: nothing at all
    EXPECT_FALSE(row.signalReceived);
    EXPECT_EQ(row.signalIcon, 0);
}

// ---- Kama and score ----

TEST_F(RowTopicsTest, KamaAndScoreTakeTheNumberAtTheFront) {
    MyStockInfo row;
    row.SetKamaMessage("612.35,rising");
    EXPECT_EQ(row.kamaText, "612.35,rising");
    EXPECT_FLOAT_EQ(row.kamaValue, 612.35f);
    EXPECT_TRUE(row.kamaReceived);
    // The score is the leading 87; the words after it stay only in the text.
    row.SetScoreMessage("87 of 100");
    EXPECT_EQ(row.scoreText, "87 of 100");
    EXPECT_EQ(row.score, 87);
    EXPECT_TRUE(row.scoreReceived);
    row.SetKamaMessage("");  // an empty message keeps the figure
    EXPECT_FLOAT_EQ(row.kamaValue, 612.35f);
}

TEST_F(RowTopicsTest, TopicsAreAssignedAndTheDailyResetForgetsEveryId) {
    MyStockInfo a, b;
    a.stockNo = "2330";
    b.stockNo = "2317";
    // Old ids are put in first so that the assignment can be seen to clear them along with setting
    // the topics.
    a.kamaSubscriptionId = "sub-1";
    a.scoreSubscriptionId = "sub-2";
    // A null entry in the list is passed over, and the row after it still gets its topics.
    AssignScoreTopics({&a, nullptr, &b});
    EXPECT_TRUE(a.hasScoreTopics);
    EXPECT_EQ(a.kamaTopic, "/topic/kama.2330");
    EXPECT_EQ(b.scoreTopic, "/topic/scoringTable.2317");
    EXPECT_TRUE(a.kamaSubscriptionId.empty());
    EXPECT_TRUE(a.scoreSubscriptionId.empty());

    a.signalTopic = "/topic/cowbear.2330";
    a.signalSubscriptionId = a.kamaSubscriptionId = a.scoreSubscriptionId = "sub-9";
    a.ResetTopics();
    EXPECT_TRUE(a.signalSubscriptionId.empty() && a.kamaSubscriptionId.empty() && a.scoreSubscriptionId.empty());
    EXPECT_EQ(a.kamaTopic, "/topic/kama.2330");  // the topics stay: the panel subscribes them again
    EXPECT_EQ(a.signalTopic, "/topic/cowbear.2330");
}

// ---- Codes and the filter ----

// One row of the rule table: the settings, the row's figures, then a code to classify and the outcomes.
struct RuleCase {
    const char* name;
    float longThreshold, shortThreshold;
    // A minimum of 0 switches its range off, maximum included; with a minimum set, a maximum of 0
    // is a real limit that any positive amount exceeds.
    float minAmount, maxAmount, minRate, maxRate;
    bool excludeNoDayTrade;
    // The amount cases fit volumeP times lastPrice: 100 at 20 gives 2000, inside 1000 to 5000,
    // while 10 at 20 gives 200 and 1000 at 20 gives 20000, both outside.
    float attack, volumeP;
    double lastPrice;
    float changeRate;
    int32_t dayTradingForbidden;
    const char* code;
    // The two outcomes are independent: a dimmed row can still pass the filter, as the first case
    // shows.
    bool dimmed, passes;
};

TEST_F(RowTopicsTest, StrategyCodesAndTheSignalFilterFollowTheMembersSettings) {
    const RuleCase cases[] = {
        {"long code under the long threshold", 3, 0, 0, 0, 0, 0, false, 2, 0, 0, 0, 0, "101", true, true},
        {"long code reaching it", 3, 0, 0, 0, 0, 0, false, 3, 0, 0, 0, 0, "907", false, true},
        {"\"10\" occurs in the long codes", 3, 9, 0, 0, 0, 0, false, 2, 0, 0, 0, 0, "10", true, true},
        {"\"20\" occurs only in the short codes", 0, 3, 0, 0, 0, 0, false, 2, 0, 0, 0, 0, "20", true, true},
        {"the empty code is a long one", 3, 0, 0, 0, 0, 0, false, 2, 0, 0, 0, 0, "", true, true},
        {"an unknown code has no threshold", 3, 3, 0, 0, 0, 0, false, 0, 0, 0, 0, 0, "999", false, true},
        {"a threshold of 0 never dims", 0, 0, 0, 0, 0, 0, false, 0, 0, 0, 0, 0, "201", false, true},
        {"amount inside the range", 0, 0, 1000, 5000, 0, 0, false, 0, 100, 20, 0, 0, "", false, true},
        {"amount below the minimum", 0, 0, 1000, 5000, 0, 0, false, 0, 10, 20, 0, 0, "", false, false},
        {"amount above the maximum", 0, 0, 1000, 5000, 0, 0, false, 0, 1000, 20, 0, 0, "", false, false},
        {"minimum 1 and maximum 0 fail a positive amount", 0, 0, 1, 0, 0, 0, false, 0, 1000, 20, 0, 0, "", false,
         false},
        {"no minimum: the maximum is not looked at", 0, 0, 0, 1, 0, 0, false, 0, 1000, 20, 0, 0, "", false, true},
        {"a falling rate counts by its size", 0, 0, 0, 0, 2, 3, false, 0, 0, 0, -2.5f, 0, "", false, true},
        {"a rate past the maximum", 0, 0, 0, 0, 2, 3, false, 0, 0, 0, -4, 0, "", false, false},
        {"a rate under the minimum", 0, 0, 0, 0, 2, 3, false, 0, 0, 0, 1, 0, "", false, false},
        {"no day trading, left out", 0, 0, 0, 0, 0, 0, true, 0, 0, 0, 0, 1, "", false, false},
        {"no day trading, kept when the flag is off", 0, 0, 0, 0, 0, 0, false, 0, 0, 0, 0, 1, "", false, true},
        {"day trading allowed", 0, 0, 0, 0, 0, 0, true, 0, 0, 0, 0, 0, "", false, true},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Thresholds(c.longThreshold, c.shortThreshold);
        center.estimateGoldRange = {c.minAmount, c.maxAmount};
        center.spreadRateRange = {c.minRate, c.maxRate};
        center.excludeDayTradingForbidden = c.excludeNoDayTrade;
        MyStockInfo row;
        row.attackValue = c.attack;
        row.volumePValue = c.volumeP;
        row.lastPrice = c.lastPrice;
        row.changeRate = c.changeRate;
        // Starts as the opposite of the expected value, so only the call can make the check below
        // hold.
        row.dimmed = !c.dimmed;
        // A preset of the test's own, handed to the filter directly; the stock table is not
        // involved.
        StockPreset entry;
        entry.DayTradingForbidden = c.dayTradingForbidden;
        EXPECT_EQ(ClassifyStrategyCode(row, c.code), c.dimmed);
        EXPECT_EQ(row.dimmed, c.dimmed);
        EXPECT_EQ(PassesSignalFilter(row, &entry), c.passes);
    }
}

// Both setters get every code, so each is also checked to ignore the other's codes. 901 gives side
// 1 once the attack reaches the long threshold of 2, and 902 gives side 2 once it reaches the
// short threshold of 3. The 907 kinds need no attack: 907 gives 1, 910 gives 4, and 911 lies past
// the last kind.
TEST_F(RowTopicsTest, TarvikMatchMarkers) {
    Thresholds(2, 3);
    struct Case {
        int32_t code;
        float attack;
        int32_t side901, kind907;
    } cases[] = {{901, 2, 1, 0}, {901, 1, 0, 0}, {902, 3, 2, 0}, {903, 9, 0, 0}, {907, 0, 0, 1}, {910, 0, 0, 4},
                 {911, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        MyStockInfo row;
        row.attackValue = c.attack;
        row.SetSignal901Side(c.code);
        row.SetSignal907Kind(c.code);
        EXPECT_EQ(row.signal901Side, c.side901);
        EXPECT_EQ(row.signal907Kind, c.kind907);
    }
    MyStockInfo row;
    row.SetSignal903Side("905,906");  // the second pass: the later code wins
    EXPECT_EQ(row.signal903Side, 2);
    // Cleared so that the 2 from the call before cannot be taken for a result of the next one.
    row.signal903Side = 0;
    // 903 gives 1; had the second pass run as well, 906 would have turned it into 2.
    row.SetSignal903Side("903,906");  // the first pass found a side: the second is not run
    EXPECT_EQ(row.signal903Side, 1);
}

// ---- Warning topics ----

TEST_F(RowTopicsTest, WarningTopicsAreMadeOnce) {
    ViewStockUI panel;
    panel.SubscribeWarnings();
    // A reference to the panel's own list, so the checks after the second call see whatever that
    // call did to it.
    const std::vector<std::unique_ptr<WarningTopic>>& topics = panel.GetWarningTopics();
    ASSERT_EQ(topics.size(), 9u);
    EXPECT_EQ(topics[0]->topic, "/topic/warning01");
    EXPECT_EQ(topics[8]->topic, "/topic/warning09");
    // The ids run from 2001 in topic order and are also the text ids of the warning titles, as the
    // next test uses them.
    EXPECT_EQ(topics[0]->id, 2001);
    EXPECT_EQ(topics[8]->id, 2009);
    // An id and an address are noted before the second call: a list built anew would lose the id
    // even if it had the same nine topics.
    topics[3]->subscriptionId = "sub-4";
    const WarningTopic* first = topics[0].get();
    panel.SubscribeWarnings();
    ASSERT_EQ(topics.size(), 9u);
    EXPECT_EQ(topics[0].get(), first);
    EXPECT_EQ(topics[3]->subscriptionId, "sub-4");
}

TEST_F(RowTopicsTest, WarningBodiesFillTheMapAndTheRowsLines) {
    std::vector<std::unique_ptr<WarningTopic>> topics;
    // Returns true when it fills the list and false when the list is already filled.
    ASSERT_TRUE(MakeWarningTopics(topics));
    EXPECT_FALSE(MakeWarningTopics(topics));
    // The index is the topic's number less one, so this is warning02. Four entries leave three
    // keys, because 2330 comes twice.
    topics[1]->ReadStocks(R"({"stocks":[{"stockNo":"2330","time":"09:05"},{"stockNo":"2317","time":"09:06"},)"
                          R"({"stockNo":"2330","time":"10:15"},{"time":"11:00"}]})");
    EXPECT_EQ(topics[1]->stocks.size(), 3u);       // the nameless entry keys on the empty number
    EXPECT_EQ(topics[1]->stocks["2330"], "09:05");  // the first time given stays
    topics[4]->ReadStocks(R"({"stocks":[{"stockNo":"2330","time":"13:01"}]})");
    topics[6]->ReadStocks(R"({"stocks":[{"stockNo":"2330","time":"13:02"}]})");
    topics[6]->ReadStocks("warning feed restarting");  // not JSON: emptied
    EXPECT_TRUE(topics[6]->stocks.empty());
    topics[4]->ReadStocks("");  // empty: kept
    EXPECT_EQ(topics[4]->stocks.size(), 1u);

    MyStockInfo row;
    row.stockNo = "2330";
    // An old line, to show that collecting replaces the row's lines and does not add to them.
    row.warningLines = {"stale"};
    CollectWarningLines(row, topics);
    std::string title2, title5, suffix;
    GetText(title2, 2002);
    GetText(title5, 2005);
    GetText(suffix, 78);
    // Without these checks, texts that failed to load would make both sides of the comparison
    // equally blank.
    ASSERT_FALSE(title2.empty());
    ASSERT_FALSE(suffix.empty());
    // One line per topic that names 2330, in topic order. The seventh topic named it too, but was
    // emptied by its last body, so it gives no line.
    const std::vector<std::string> expected = {
        title2 + " <font color=\"#6fbfed\">09:05" + suffix + "</font>",
        title5 + " <font color=\"#6fbfed\">13:01" + suffix + "</font>",
    };
    EXPECT_EQ(row.warningLines, expected);
    // No topic names this stock, so the lines collected for 2330 must go.
    row.stockNo = "1101";
    CollectWarningLines(row, topics);
    EXPECT_TRUE(row.warningLines.empty());
}

// ---- Against the simulator's analysis feed ----

class RowTopicsFeedTest : public ::testing::Test {
protected:
    // The skip leaves SetUp before env is made, and TearDown still runs after it; that is why
    // TearDown tests env first. The pool is created only once the environment is ready.
    void SetUp() override {
        if (!feedtest::Simulator::Available())
            GTEST_SKIP() << "needs the service simulator (run through CTest)";
        env = std::make_unique<feedtest::FeedEnvironment>(feedtest::TestPath("rowtopics"));
        ASSERT_TRUE(env->Ready());
        FinancialDrexoStomp::CreatePool();
    }
    void TearDown() override {
        if (!env)
            return;
        // Taken down in the reverse order of use: connections closed, stored bodies cleared, pool
        // destroyed, and the environment they ran in last.
        FinancialDrexoStomp::CloseAll();
        FinancialDrexoStomp::ClearData();
        FinancialDrexoStomp::DestroyPool();
        env.reset();
    }

    // The topic's snapshot as the panel takes it: subscribed, then its last body, unescaped for signals.
    std::string Body(const std::string& topic, bool signal) {
        // EXPECT is used here because ASSERT cannot be used in a function that returns a value. If
        // the feed stays silent, the failure is recorded and the body comes back empty.
        std::string id;
        // Subscribing is tried again on each frame until it succeeds, since the connection may not
        // be up at the first try.
        EXPECT_TRUE(feedtest::Pump([] { FinancialDrexoStomp::UpdateAll(0.02f); },
                                   [&] { return FinancialDrexoStomp::SubscribeTopic(topic, id); }))
            << topic;
        // The topic's snapshot follows the subscription; on a loaded machine it can take a few frames.
        EXPECT_TRUE(feedtest::Pump([] { FinancialDrexoStomp::UpdateAll(0.02f); },
                                   [&] { return !FinancialDrexoStomp::GetLastBody(topic).empty(); }))
            << topic;
        std::string body;
        AssignJsonText(FinancialDrexoStomp::GetLastBody(topic), body, signal);
        return body;
    }

    std::unique_ptr<feedtest::FeedEnvironment> env;
    GameCenter center{nullptr};
};

TEST_F(RowTopicsFeedTest, TheFeedsBodiesReachTheRowsReaders) {
    // The long side needs an attack of 2 and the short side has no limit. So 1101 with 2.5 shows
    // the long icon, while 1216 with 1.2 shows the short one.
    center.attackUp = 2.0f;
    center.attackDown = 0.0f;
    struct Case {
        const char* stockNo;
        int32_t icon, side;
        float attack;
    } cases[] = {
        {"1101", 1, 1, 2.5f},  // wrapped after a prefix; the short type comes last
        {"1216", 2, 1, 1.2f},  // the empty code occurs in both lists; the long threshold is not reached
        // "10" and "20" occur in the type lists too: the long side misses its threshold, the short one has none.
        {"2882", 0, 1, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stockNo);
        MyStockInfo row;
        row.ApplySignalContent(Body(std::string("/topic/cowbear.") + c.stockNo, true));
        EXPECT_TRUE(row.signalReceived);
        EXPECT_EQ(row.signalIcon, c.icon);
        EXPECT_EQ(row.signalSide, c.side);
        EXPECT_FLOAT_EQ(row.attackValue, c.attack);
    }
    MyStockInfo paused;
    paused.signalIcon = 2;
    paused.ApplySignalContent(Body("/topic/cowbear.2891", true));  // not JSON
    EXPECT_TRUE(paused.signalReceived);
    EXPECT_EQ(paused.signalIcon, 2);

    MyStockInfo row;
    // The number must be set first, because the topics are built from it.
    row.stockNo = "2330";
    AssignScoreTopics({&row});
    row.SetKamaMessage(Body(row.kamaTopic, false));
    row.SetScoreMessage(Body(row.scoreTopic, false));
    EXPECT_GT(row.kamaValue, 0.0f);
    EXPECT_NE(row.kamaText.find(','), std::string::npos) << row.kamaText;  // the number, then its trend
    EXPECT_TRUE(row.scoreReceived);
    EXPECT_GE(row.score, 0);
    EXPECT_LE(row.score, 100);

    std::vector<std::unique_ptr<WarningTopic>> topics;
    MakeWarningTopics(topics);
    size_t named = 0;
    for (const std::unique_ptr<WarningTopic>& topic : topics) {
        // An empty body would leave the map as it was, so the loss of this entry proves that a
        // body arrived and was read, even where it was not JSON.
        topic->stocks["stale"] = "00:00";
        topic->ReadStocks(Body(topic->topic, false));
        EXPECT_EQ(topic->stocks.count("stale"), 0u) << topic->topic;
        named += topic->stocks.size();
        for (const auto& [stockNo, time] : topic->stocks)
            EXPECT_NE(time, "24:00") << topic->topic << " " << stockNo;  // a repeated stock keeps its first time
    }
    // Counted over all topics together, because a single one may rightly name no stock.
    EXPECT_GT(named, 0u);
    EXPECT_TRUE(topics[8]->stocks.empty());  // its body is not JSON
}

}  // namespace
