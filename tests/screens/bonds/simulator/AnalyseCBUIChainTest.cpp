// The two bond panels of a stock page against the service simulator, with the stock and bond quote feeds as
// the shell wires them, on the suite's own simulator pinned to 11:00 of today in Taipei:
// - the analysis panel asks for the stock's K-lines, corporate and indicator rows, then the bond's K-lines,
//   and merges the bond's days by date (a day the bond did not trade and the days before its listing stay
//   empty); the live bond quote is kept, and on a trading day the live stock and bond quotes make and then
//   update today's bar;
// - a tab change while the earlier bond's rows are on their way lets that bond's subscription go and never
//   shows its days; a stock of 5 bars shows them all and never asks for its bond's K-lines;
// - with the Hollin record of the bond held, the terms take its figures; a bond without one keeps the
// preset's;
// - the induction panel's logic step fills the trigger marks; an expired Orvath token is renewed and the
//   logic asked again; a late logic reply for the previous tab is not taken;
// - bond codes that need escaping travel escaped in every path.
#include "screens/bonds/AnalyseCBUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/AsyncTask.h"
#include "foundation/Clock.h"
#include "foundation/StringPreset.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelStompClient.h"
#include "screens/analysis/simulator/AnalysisPanelChainFixture.h"
#include "screens/bonds/AnalyseCBFixture.h"
#include "support/PinnedSimulator.h"
#include "ui/UIManager.h"

namespace analysecbuichaintest {
using namespace bondpaneltest;

namespace {

std::string& FeedUrl() {
    static std::string url;
    return url;
}
std::string FeedUrlNow() {
    return FeedUrl();
}
std::string FeedTokenNow() {
    return testsupport::Simulator::Token();
}

// Bonds of 2317 (one whose code needs escaping), the two of 2330 the simulator has a logic record for, and
// one of the stock with 5 bars.
const char* kChainBonds =
    "id\ttype\tcbId\tname\tstockId\tconversionPrice\texpiryDate\tlistingDate\tamount\ttcri\n"
    "1\t7\t23171\t鴻海一\t2317\t450\t2029-01-01\t2024-02-01\t30\t3\n"
    "2\t7\t23178\t鴻海八\t2317\t470\t2030-01-01\t2025-02-01\t20\t4\n"
    "3\t7\t2317/9 x\t鴻海九\t2317\t480\t2031-01-01\t\t10\t5\n"
    "4\t7\t23301\t台積一\t2330\t500\t2029-01-01\t2024-02-01\t30\t3\n"
    "5\t7\t23303\t台積三\t2330\t520\t2030-01-01\t\t20\t5\n"
    "6\t7\t69051\t五日一\t6905\t30\t2029-01-01\t\t5\t6\n";

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts)
        out += text;
    return out;
}

std::string Text(int32_t id) {
    std::string out;
    return GetText(out, id);
}

template <class Probe>
class BondChainTest : public chaintest::AnalysisPanelChainFixture<Probe, BondStock> {
protected:
    using Chain = chaintest::AnalysisPanelChainFixture<Probe, BondStock>;

    static void SetUpTestSuite() {
        Chain::SetUpTestSuite();
        testsupport::PinnedSimulator::Start();
    }
    static void TearDownTestSuite() { testsupport::PinnedSimulator::Stop(); }

    void SetUp() override {
        ASSERT_TRUE(testsupport::PinnedSimulator::Started())
            << "the suite's own simulator did not start: " << testsupport::PinnedSimulator::StateDir();
        Chain::SetUp();
        if (this->HasFatalFailure())
            return;
        // 11:00 of today in Taipei: the live records judge a trade's day by the machine's own clock, so only
        // a trade of the real day makes today's bar (on a weekend the quotes' day is Friday and none does).
        std::tm today{};
        GetTaipeiTime(today);
        testsupport::PinnedSimulator::Pin(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, 11, 0);
        char digits[48];
        std::snprintf(digits, sizeof digits, "%04d%02d%02d", today.tm_year + 1900, today.tm_mon + 1,
                      today.tm_mday);
        todayText = digits;
        tradingToday = today.tm_wday >= 1 && today.tm_wday <= 5;
        LoadBondTable(tables, kChainBonds);
        FeedUrl() = "ws://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("http")) + this->scope +
                    "nyrel2-realtime/portfolio/websocket";
        FeedEndpoints::SetSource(FeedEndpoints::Feed::kLumeriStock, &FeedUrlNow);
        FeedTokens::SetDataTokenSource(&FeedTokenNow);
        ASSERT_TRUE(queue.Start(1));
        StompClientHost stompHost;
        stompHost.taskQueue = &queue;
        stompHost.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) {
            BroadcastMessage(id, p1, p2, -1, nullptr);
        };
        stompHost.broadcastText = [](int32_t id, const std::string& text, uint64_t p2) {
            BroadcastKeyText(id, text, p2, -1, nullptr);
        };
        NyrelStompClient::SetHost(stompHost);
        feedsOpen = true;
        testsupport::Simulator::Control("POST", "/feeds",
                                        R"({"path":")" + this->scope + R"(","snapshots":true,"rate":0})");
        LumeriStockRegistry::Instance().Clear();
        LumeriStockStomp::CreatePool();
        LumeriCBStockStomp::CreatePool();
        ASSERT_TRUE(this->center.RequestOrvathToken("test"));
        ASSERT_TRUE(this->RunUntil([&] { return !this->center.roleTokenPending.Any(); }));
        ASSERT_FALSE(this->center.orvathToken.empty());
        this->window.messages.clear();
    }
    void TearDown() override {
        // The panel closes first: hiding it lets its bond go on the pool.
        Chain::TearDown();
        if (feedsOpen) {
            LumeriStockStomp::CloseAll();
            LumeriCBStockStomp::CloseAll();
            LumeriStockStomp::DestroyPool();
            LumeriCBStockStomp::DestroyPool();
            NyrelStompClient::SetHost(StompClientHost());
            queue.Stop();
            testsupport::Simulator::Control(
                "POST", "/feeds", R"({"path":")" + this->scope + R"(","snapshots":false,"rate":0})");
        }
        FeedEndpoints::SetSource(FeedEndpoints::Feed::kLumeriStock, nullptr);
        FeedTokens::SetDataTokenSource(nullptr);
        LumeriStockRegistry::Instance().Clear();
        ConvertibleBondPreset::Table().Clear();
        testsupport::PinnedSimulator::Unpin();
    }

    // Frames of the panel, the data centre's kept sets and both quote pools, until `done`.
    bool RunLive(const std::function<bool()>& done) {
        return this->RunFrames([&] {
            LumeriStockStomp::UpdateAll(0.016f);
            LumeriCBStockStomp::UpdateAll(0.016f);
            return done();
        });
    }
    // The page's own subscription of its stock, as the stock page holds it, with its first quote in; before
    // the panel opens, so only the pool and the transfers run.
    void SubscribeStock(const std::string& symbol) {
        std::string id;
        const auto pools = [&](const std::function<bool()>& done) {
            return this->RunUntil([&] {
                LumeriStockStomp::UpdateAll(0.016f);
                LumeriCBStockStomp::UpdateAll(0.016f);
                return done();
            });
        };
        ASSERT_TRUE(pools([&] { return LumeriStockStomp::SubscribeSymbol(symbol, id); }));
        ASSERT_TRUE(pools([&] {
            RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().Find(symbol);
            return record && !record->IsQuoteEmpty();
        }));
        this->window.messages.clear();
    }
    // The last trade's price of a live record; 0 without one.
    static double LivePrice(const std::string& symbol) {
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().Find(symbol);
        double price = 0.0, value3 = 0.0, bid = 0.0, ask = 0.0;
        int32_t volume = 0, total = 0;
        std::string time;
        if (!record || !record->ParseLastMatch(price, volume, total, value3, time, bid, ask))
            return 0.0;
        return price;
    }
    // The paths the simulator logged with `part` in them, in the order they came.
    std::vector<std::string> Paths(const std::string& part) {
        std::vector<std::string> paths;
        for (const replytest::LoggedRequest& request : this->Logged())
            if (request.path.find(part) != std::string::npos)
                paths.push_back(request.path);
        return paths;
    }
    std::vector<std::string> Authorizations(const std::string& part) {
        std::vector<std::string> found;
        for (const replytest::LoggedRequest& request : this->Logged())
            if (request.path.find(part) != std::string::npos)
                found.push_back(request.authorization);
        return found;
    }
    // A press in the middle of the tab of `code`.
    void PressTab(const std::string& code) {
        for (const BondTab& tab : this->panel->GetTabs()) {
            if (tab.code != code)
                continue;
            VCEventArgs args;
            args.x = tab.left + tab.width / 2;
            args.y = 4;
            this->panel->OnTabMouseDown(nullptr, args);
            return;
        }
        ADD_FAILURE() << "no tab " << code;
    }

    testsupport::ScopedTempDir tables;
    AsyncTaskQueue queue;
    bool feedsOpen = false;
    std::string todayText;
    bool tradingToday = false;
};

using AnalyseCBUIChainTest = BondChainTest<CBProbe>;
using AnalyseCBInductionUIChainTest = BondChainTest<InductionProbe>;

TEST_F(AnalyseCBUIChainTest, TheChainMergesTheBondsDaysByDateAndTheLiveQuotesMakeToday) {
    SubscribeStock("2317");
    owner.SetRecordOf("2317", "23171", 0.0f, 0.0f);
    OpenPanel();
    ASSERT_TRUE(RunLive([&] {
        return !panel->GetBars().empty() && center.bondCandleChartList.Size() > 0 &&
               window.Count(GameCenter::kMsgBondCandleChart) > 0 && panel->bondLivePrice_ > 0.0;
    }));
    SettleFrames();

    // One request a step, in the chain's order, the bond's K-lines last.
    const std::vector<std::string> data = Paths("api/data/");
    ASSERT_EQ(data.size(), 4u);
    EXPECT_NE(data[0].find("BU1-10001a/2317/999"), std::string::npos) << data[0];
    EXPECT_NE(data[1].find("BU1-10002a/2317/999"), std::string::npos) << data[1];
    EXPECT_NE(data[2].find("BU1-12189a/2317/999"), std::string::npos) << data[2];
    EXPECT_NE(data[3].find("BU1-10001a/23171/999"), std::string::npos) << data[3];

    // 999 days of the stock, and today's bar when its live trade is of today.
    const std::vector<BondIndicatorBar>& bars = panel->GetBars();
    ASSERT_EQ(bars.size(), tradingToday ? 1000u : 999u);
    EXPECT_LT(bars[998].date, todayText);
    // The bond was listed 240 days back and did not trade on the third newest day: merged by date, those days
    // stay empty and every other day carries the bond's own row of that date.
    int32_t withBond = 0;
    for (size_t i = 0; i < 999; ++i) {
        const BondIndicatorBar& bar = bars[i];
        RefPtr<datacenter::CandleChartData> day = center.bondCandleChartList.Find(bar.date);
        if (!day) {
            EXPECT_EQ(bar.bondClose, 0.0f) << bar.date;
            EXPECT_EQ(bar.bondVolume, 0) << bar.date;
            continue;
        }
        ++withBond;
        EXPECT_FLOAT_EQ(bar.bondClose, day->close) << bar.date;
        EXPECT_FLOAT_EQ(bar.bondHigh, day->high) << bar.date;
        EXPECT_EQ(bar.bondVolume, day->volume) << bar.date;
    }
    EXPECT_EQ(withBond, 239);
    EXPECT_EQ(bars[996].bondClose, 0.0f) << "the day the bond did not trade";
    EXPECT_GT(bars[995].bondClose, 0.0f);
    EXPECT_GT(bars[997].bondClose, 0.0f);
    EXPECT_EQ(bars[758].bondClose, 0.0f) << "before the listing";
    EXPECT_GT(bars[759].bondClose, 0.0f);
    // The corporate rows reached their days.
    int32_t withCorporate = 0;
    for (const BondIndicatorBar& bar : bars)
        withCorporate += bar.screenCount2 != 0;
    EXPECT_GT(withCorporate, 900);

    // Today: the stock's live trade and the bond's.
    EXPECT_DOUBLE_EQ(panel->bondLivePrice_, LivePrice("23171"));
    EXPECT_GT(panel->bondLivePrice_, 0.0);
    if (tradingToday) {
        EXPECT_EQ(bars.back().date, todayText);
        EXPECT_FLOAT_EQ(bars.back().close, static_cast<float>(LivePrice("2317")));
        EXPECT_FLOAT_EQ(bars.back().bondClose, static_cast<float>(LivePrice("23171")));
    }
    EXPECT_EQ(panel->GetSubscriptionId(), "sub-23171");
    // The terms of the selected bond.
    EXPECT_NE(Joined(panel->cardViewer_->source).find("鴻海一"), std::string::npos);

    // A live bond trade updates today's bar in place.
    QuoteWatch tick;
    tick.Watch("23171");
    const std::string ticked =
        testsupport::Simulator::Control("POST", "/feeds/tick", R"({"path":")" + scope + R"("})");
    ASSERT_EQ(ticked.find("\"delivered\":0"), std::string::npos) << ticked;
    ASSERT_TRUE(RunLive(
        [&] { return (tick.Take() & LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote)) != 0; }));
    SettleFrames();
    // In place: no bar more.
    ASSERT_EQ(panel->GetBars().size(), tradingToday ? 1000u : 999u);
    EXPECT_DOUBLE_EQ(panel->bondLivePrice_, LivePrice("23171"));
    if (tradingToday)
        EXPECT_FLOAT_EQ(panel->GetBars().back().bondClose, static_cast<float>(LivePrice("23171")));
}

// One bond's days as the data centre read them: date to (open, close, volume).
struct BondDay {
    float open = 0.0f, close = 0.0f;
    int32_t volume = 0;
};
using BondDays = std::map<std::string, BondDay>;

TEST_F(AnalyseCBUIChainTest, ATabChangeMidReplyDropsTheEarlierBondAndNeverShowsItsDays) {
    // Both bonds' days, read once by the test itself, to tell them apart on the bars.
    const auto daysOf = [&](const std::string& bond) {
        const int replies = window.Count(GameCenter::kMsgBondCandleChart);
        EXPECT_TRUE(center.RequestBondCandleChart10001a(bond, 999, false, "test"));
        EXPECT_TRUE(RunUntil([&] { return window.Count(GameCenter::kMsgBondCandleChart) > replies; }));
        BondDays days;
        for (size_t i = 0; i < center.bondCandleChartList.Size(); ++i)
            if (RefPtr<datacenter::CandleChartData> day = center.bondCandleChartList.At(i))
                days[day->date] = {day->open, day->close, day->volume};
        return days;
    };
    const BondDays first = daysOf("23171");
    const BondDays second = daysOf("23178");
    ASSERT_EQ(first.size(), 239u);
    ASSERT_EQ(second.size(), 239u);
    center.bondCandleChartList.Clear();
    window.messages.clear();
    const auto showing = [&](const BondDays& days) {
        int32_t n = 0;
        for (const BondIndicatorBar& bar : panel->GetBars()) {
            const auto day = days.find(bar.date);
            n += day != days.end() && bar.bondClose == day->second.close &&
                 bar.bondOpen == day->second.open && bar.bondVolume == day->second.volume;
        }
        return n;
    };

    owner.SetRecordOf("2317", "23171", 0.0f, 0.0f);
    // The first bond's rows take their time.
    AddRule(R"("route":"BU1-10001a/23171/","delayMs":1500,"times":1)");
    const size_t asked = Paths("BU1-10001a/23171/999").size();  // the test's own
    OpenPanel();
    ASSERT_TRUE(RunLive([&] {
        return Paths("BU1-10001a/23171/999").size() > asked && panel->GetSubscriptionId() == "sub-23171";
    }));
    ASSERT_EQ(panel->GetTabs().size(), 3u);
    PressTab("23178");
    EXPECT_EQ(panel->GetBondCode(), "23178");
    // Every frame until both replies are in and all is quiet: the first bond's days never stand on the bars.
    int32_t mostOfFirst = 0;
    ASSERT_TRUE(RunLive([&] {
        mostOfFirst = std::max(mostOfFirst, showing(first));
        return window.Count(GameCenter::kMsgBondCandleChart) >= 2 &&
               panel->GetSubscriptionId() == "sub-23178";
    }));
    int quiet = 0;
    ASSERT_TRUE(RunLive([&] {
        mostOfFirst = std::max(mostOfFirst, showing(first));
        quiet = connection.TransferCount() == 0 ? quiet + 1 : 0;
        return quiet >= 20;
    }));
    EXPECT_EQ(mostOfFirst, 0) << "the earlier bond's days were shown under the new one";
    EXPECT_EQ(showing(second), 239) << "the new bond's days by date";
    // The previous bond's subscription is gone from the pool (it has thirty slots a client).
    for (size_t i = 0; i < LumeriStockStomp::kPoolSize; ++i) {
        LumeriCBStockStomp* client = LumeriCBStockStomp::PoolClient(i);
        EXPECT_FALSE(client && client->IsSubscribed("23171")) << i;
    }
}

TEST_F(AnalyseCBUIChainTest, AStockOfFiveBarsShowsThemAllAndNeverAsksForItsBondsKLines) {
    owner.SetRecordOf("6905", "69051", 0.0f, 0.0f);
    OpenPanel();
    ASSERT_TRUE(RunLive([&] { return panel->GetBars().size() == 5; }));
    SettleFrames();
    EXPECT_EQ(panel->GetVisibleCount(), 5);
    EXPECT_EQ(panel->FirstVisibleBar(), 0);
    // Fewer than 31 K-lines: the bond's series is never asked for.
    for (int round = 0; round < 20; ++round)
        RunLive([] { return true; });
    EXPECT_TRUE(Paths("BU1-10001a/69051").empty());
    EXPECT_EQ(Paths("BU1-10001a/6905/999").size(), 1u);
    for (const BondIndicatorBar& bar : panel->GetBars())
        EXPECT_EQ(bar.bondClose, 0.0f) << bar.date;
    // Zooming out never shows more bars than there are.
    VisualComponent* chart = panel->chartPanel_;
    const int32_t point[2] = {chart->left + chart->width / 2, chart->top + chart->height / 2};
    bool handled = false;
    panel->OnMessage(UIMessage{kMsgWheel, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(point)),
                               static_cast<uint64_t>(static_cast<int64_t>(-5 * 100)), nullptr, nullptr},
                     &handled);
    EXPECT_EQ(panel->GetVisibleCount(), 5);
}

TEST_F(AnalyseCBUIChainTest, AnExpiredDataTokenIsRenewedAndTheStepAskedAgain) {
    owner.SetRecordOf("2317", "23171", 0.0f, 0.0f);
    ExpireTokens();
    OpenPanel();
    ASSERT_TRUE(RunLive([&] { return !panel->GetBars().empty() && center.bondCandleChartList.Size() > 0; }));
    SettleFrames();
    const std::vector<std::string> tokens = Authorizations("BU1-10001a/2317/999");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_NE(tokens[0], tokens[1]);
    EXPECT_EQ(tokens[1], "Bearer " + center.dataToken);
    EXPECT_EQ(Paths("BU1-10002a/2317/999").size(), 1u);
    EXPECT_EQ(Paths("BU1-10001a/23171/999").size(), 1u);
}

TEST_F(AnalyseCBUIChainTest, ABondCodeThatNeedsEscapingTravelsEscaped) {
    owner.SetRecordOf("2317", "2317/9 x", 0.0f, 0.0f);
    OpenPanel();
    ASSERT_TRUE(RunLive([&] { return window.Count(GameCenter::kMsgBondCandleChart) > 0; }));
    SettleFrames();
    const std::vector<std::string> bond = Paths("BU1-10001a/2317%2F9");
    ASSERT_EQ(bond.size(), 1u);
    EXPECT_EQ(bond[0], "nyrel2-api/api/data/BU1-10001a/2317%2F9%20x/999");
    EXPECT_TRUE(Paths("BU1-10001a/2317/9%20x").empty()) << "the slash never splits the path";
}

// With the Hollin service's record of the bond held (the main frame asks for the table), the terms take its
// figures: the conversion-stop section and the record's remaining days, which only that layout shows.
TEST_F(AnalyseCBUIChainTest, TheHollinRecordOfTheBondGivesItsTerms) {
    testsupport::Simulator::Control("POST", "/service/bonds",
                                    R"({"path":")" + scope + R"(","brannic":true})");
    ASSERT_TRUE(center.RequestHollinToken("test"));
    ASSERT_TRUE(RunUntil([&] { return !center.roleTokenPending.Any(); }));
    ASSERT_TRUE(center.RequestHollinOverall("test", false));
    ASSERT_TRUE(RunUntil([&] { return window.Count(GameCenter::kMsgHollinOverall) > 0; }));
    ASSERT_TRUE(center.hollinBondList.Find("23176"));
    window.messages.clear();
    // 23176 is a bond of 2317 with a Hollin record; 23171 has none.
    LoadBondTable(
        tables, std::string(kChainBonds) + "7\t7\t23176\t鴻海六\t2317\t400\t2029-01-01\t2023-11-15\t30\t3\n");
    owner.SetRecordOf("2317", "23176", 0.0f, 0.0f);
    OpenPanel();
    ASSERT_TRUE(RunLive([&] { return !panel->cardViewer_->source.empty() && !panel->GetBars().empty(); }));
    SettleFrames();
    std::string remaining;
    GetText(remaining, 16, 25);
    const std::string terms = Joined(panel->cardViewer_->source);
    EXPECT_NE(terms.find(Text(10123)), std::string::npos) << terms;
    EXPECT_NE(terms.find(Text(10040) + ": " + remaining), std::string::npos) << terms;
    // The bond with no record keeps the terms of the preset table alone.
    PressTab("23171");
    ASSERT_TRUE(
        RunLive([&] { return Joined(panel->cardViewer_->source).find("鴻海一") != std::string::npos; }));
    EXPECT_EQ(Joined(panel->cardViewer_->source).find(Text(10123)), std::string::npos);
}

// Marks of keys 10023, 10025, 10027, 10024, 10026, 10028 after their labels 10101 .. 10106.
std::vector<std::string> TriggerRowsOf(const char* marks) {
    std::vector<std::string> rows;
    for (int32_t k = 0; k < 6; ++k) {
        rows.push_back(Text(10101 + k));
        rows.push_back(std::string(1, marks[k]));
    }
    return rows;
}

TEST_F(AnalyseCBInductionUIChainTest, TheLogicStepFillsTheMarksAndTheTerms) {
    owner.SetRecordOf("2330", "23301", 0.0f, 0.0f);
    OpenPanel();
    ASSERT_TRUE(
        RunLive([&] { return panel->triggerListBox_->items.size() == 12 && !panel->GetBars().empty(); }));
    SettleFrames();
    const std::vector<std::string> data = Paths("api/data/");
    ASSERT_EQ(data.size(), 3u);
    EXPECT_NE(data[0].find("BU1-10001a/2330/999"), std::string::npos) << data[0];
    EXPECT_NE(data[1].find("BU1-10002a/2330/999"), std::string::npos) << data[1];
    EXPECT_NE(data[2].find("BU1-12189a/2330/999"), std::string::npos) << data[2];
    EXPECT_EQ(Paths("OrvathApi/api/logic/"), (std::vector<std::string>{"OrvathApi/api/logic/23301"}));
    // 23301: 10023 Y, 10025 Y, 10027 N, 10024 N, 10026 "y" (not set), 10028 Y.
    EXPECT_EQ(panel->triggerListBox_->items, TriggerRowsOf("YYNNNY"));
    EXPECT_NE(Joined(panel->cardViewer_->source).find("hline.png"), std::string::npos);
    EXPECT_EQ(panel->GetBars().size(), 999u) << "no live quote of the stock: no bar for today";
}

TEST_F(AnalyseCBInductionUIChainTest, AnExpiredOrvathTokenIsRenewedAndTheLogicAskedAgain) {
    owner.SetRecordOf("2330", "23301", 0.0f, 0.0f);
    const std::string expiredToken = center.orvathToken;
    testsupport::Simulator::Control("POST", "/service/expire",
                                    R"({"path":")" + scope + R"(","family":"OrvathApi"})");
    OpenPanel();
    ASSERT_TRUE(RunLive([&] { return panel->triggerListBox_->items.size() == 12; }));
    SettleFrames();
    EXPECT_GE(window.Count(GameCenter::kMsgOrvathToken), 1);
    const std::vector<std::string> tokens = Authorizations("OrvathApi/api/logic/23301");
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_EQ(tokens.front(), "Bearer " + expiredToken);
    EXPECT_NE(center.orvathToken, expiredToken);
    EXPECT_EQ(tokens.back(), "Bearer " + center.orvathToken);
    EXPECT_EQ(panel->triggerListBox_->items, TriggerRowsOf("YYNNNY"));
}

TEST_F(AnalyseCBInductionUIChainTest, ALateLogicReplyForThePreviousTabIsNotTaken) {
    owner.SetRecordOf("2330", "23301", 0.0f, 0.0f);
    AddRule(R"("route":"api/logic/23301","delayMs":1500,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunLive([&] { return !Paths("OrvathApi/api/logic/23301").empty(); }));
    PressTab("23303");
    ASSERT_TRUE(RunLive([&] { return window.Count(GameCenter::kMsgOrvathBondLogic) >= 2; }));
    SettleFrames();
    EXPECT_EQ(center.bondLogic.text1, "23301") << "the late reply is the data centre's current record";
    EXPECT_EQ(panel->GetBondCode(), "23303");
    // 23303: 10023 N, 10025 N, 10027 Y, 10024 Y, 10026 Y, 10028 N.
    EXPECT_EQ(panel->triggerListBox_->items, TriggerRowsOf("NNYYYN"));
}

TEST_F(AnalyseCBInductionUIChainTest, ABondCodeThatNeedsEscapingTravelsEscaped) {
    owner.SetRecordOf("2317", "2317/9 x", 0.0f, 0.0f);
    OpenPanel();
    ASSERT_TRUE(RunLive([&] { return window.Count(GameCenter::kMsgOrvathBondLogic) > 0; }));
    SettleFrames();
    EXPECT_EQ(Paths("OrvathApi/api/logic/"), (std::vector<std::string>{"OrvathApi/api/logic/2317%2F9%20x"}));
}

}  // namespace
}  // namespace analysecbuichaintest
