// The page frame's data of its selected stock: today's minute bars and their averages, the large-trade series
// with its fillers and cuts, the tick histogram's slots, and the description with its limit plate, each built
// from the live record and the data centre's lists as the replies leave them.
#include "screens/lists/ViewPageframeUI.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "../ScreenHostFixture.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "controls/VCPanel.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/AsyncTask.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelStompClient.h"
#include "net/Subscription.h"
#include "screens/Screens.h"
#include "screens/lists/PinnedMarketClock.h"
#include "screens/stock/StockInfo.h"
#include "support/PinnedSimulator.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

using listtest::PinnedClock;
using listtest::pinnedSeconds;

using Change = SelectedStock::Change;

// A frame that writes down its model's notices (for minute bars: the last bar's seconds after 09:00 and the
// number of bars) and reads the model's figures.
class DataFrame : public ViewPageframeUI {
public:
    const char* GetClassName() const override { return "ViewPageframeUI"; }
    void OnSelectedStockChanged(SelectedStock& stock, Change change) override {
        const auto& bars = stock.GetMinuteBars();
        const uint64_t last = bars.empty() ? 0 : static_cast<uint64_t>(bars.back().secondsFrom0900);
        notices.push_back({change, last, bars.size()});
        ViewPageframeUI::OnSelectedStockChanged(stock, change);
    }
    VisualComponent* LimitPanel() const { return GetDescription().GetLimitPanel(); }
    VCHTMLViewer* Description() const { return GetDescription().GetViewer(); }
    SelectedStock& Stock() { return GetSelectedStock(); }

    struct Notice {
        Change change;
        uint64_t p1, p2;
    };
    std::optional<Notice> Last(Change change) const {
        for (auto it = notices.rbegin(); it != notices.rend(); ++it)
            if (it->change == change)
                return *it;
        return std::nullopt;
    }
    std::vector<Notice> notices;
};

// Two stocks, one of them with texts the description must escape.
constexpr const char* kStockTable =
    "id\ttype\tStockNo\tName\tClass\tClassifyCode\tClassification\tNumberOfShares\tIsListed\n"
    "1\t2\t2317\tHonHai\tTWSE\t2401\tElectronics\t100\t1\n"
    "2\t2\t2498\tA<b>&\"C\tTWSE\t24&01\tPhones <i>\t100\t1\n";

class ViewPageframeUIDataTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    ViewPageframeUIDataTest() {
        WriteLayout("viewpageframeui.xml",
                    testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/viewpageframeui.xml")));
        for (const char* layout : {"analyserealtimechartui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
        RegisterScreens();
        WriteLayout("stock.txt", kStockTable);
        StockPreset::Table().SetNameColumn(2);
        EXPECT_TRUE(StockPreset::LoadFile("stock.txt"));
        center.serverRole = 0;
        PinClock(10, 30);
        LumeriStockRegistry::Instance().Clear();
    }
    ~ViewPageframeUIDataTest() override {
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
        StockPreset::Table().Clear();
    }
    static void PinClock(int32_t hour, int32_t minute) {
        pinnedSeconds = static_cast<std::time_t>(MarketEpochSeconds(2026, 11, 30, hour, minute, 0));
        SetMarketClock(PinnedClock);
    }

    DataFrame* Open() {
        auto* frame = new DataFrame();
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }
    // The live record as the feed leaves it: last trade, limits and reference, day range.
    static void SetQuote(const std::string& stockNo, const std::string& match, const std::string& limits,
                         const std::string& dayHighLow) {
        RefPtr<LumeriStock> live = LumeriStockRegistry::Instance().GetOrCreate(stockNo);
        live->match = match;
        live->bullBearRefPx = limits;
        live->dayHighLow = dayHighLow;
        live->exchange = "TWSE";
        live->tradingSession = 0;
    }
    // The 1-minute list of a reply for `stockNo`: records "yyyymmddhhmm" with the close given.
    void SetMinuteList(const std::string& stockNo, const std::vector<std::pair<std::string, float>>& bars) {
        GuardedList<datacenter::MinK>* list = center.MinuteKLineList(1);
        list->Clear();
        list->name = stockNo;
        for (const auto& [time, close] : bars) {
            RefPtr<datacenter::MinK> bar = MakeRef<datacenter::MinK>();
            bar->time = time;
            bar->open = bar->high = bar->low = bar->close = close;
            bar->volume = 1;
            list->Add(bar);
        }
    }
    // A minute of the large-trade list: yyyymmdd, hhmm and the four buy-minus-sell differences.
    void AddLargeTrade(const std::string& date, const std::string& hhmm, std::array<int64_t, 4> diff) {
        RefPtr<datacenter::LargeTradingData> minute = MakeRef<datacenter::LargeTradingData>();
        minute->date = date;
        minute->timeText = hhmm;
        minute->key = date + hhmm;
        for (int i = 0; i < 4; ++i)
            minute->diff[i] = diff[static_cast<size_t>(i)];
        center.largeTradingList.Add(minute);
    }

    GameCenter center{nullptr};
};

constexpr const char* kMatch = "50.00,1,100,49.50,20261130103000,49.90,50.00";

TEST_F(ViewPageframeUIDataTest, MinuteBarsOfTheTradeDayWithAveragesOnceEachHasItsBars) {
    DataFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    SetQuote("2317", kMatch, "55,45,50", "51,48.5");
    frame->SelectStock("2317", "");
    ASSERT_EQ(frame->Stock().GetLastMatchTime(), "2026/11/30 10:30:00");

    // A bar of the day before, then 25 bars from 09:01 closing at 10, 11, 12, ...
    std::vector<std::pair<std::string, float>> bars = {{"202611271330", 99.0f}};
    for (int i = 0; i < 25; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "2026113009%02d", i + 1);
        bars.push_back({time, 10.0f + static_cast<float>(i)});
    }
    SetMinuteList("2317", bars);
    frame->Stock().BuildMinuteBars();

    const std::vector<SelectedStock::MinuteBar>& built = frame->Stock().GetMinuteBars();
    ASSERT_EQ(built.size(), 25u);
    EXPECT_TRUE(frame->Stock().AreMinuteBarsReady());
    EXPECT_EQ(built[0].time, "2026/11/30 09:01");
    EXPECT_EQ(built[0].rawTime, "202611300901");
    EXPECT_EQ(built[24].secondsFrom0900, 25 * 60);
    // The mean of closes i-n+1..i of 10+i is 10 + i - (n-1)/2.
    for (size_t i = 0; i < built.size(); ++i) {
        const float at = 10.0f + static_cast<float>(i);
        EXPECT_FLOAT_EQ(built[i].ma5, i >= 4 ? at - 2.0f : 0.0f) << i;
        EXPECT_FLOAT_EQ(built[i].ma10, i >= 9 ? at - 4.5f : 0.0f) << i;
        EXPECT_FLOAT_EQ(built[i].ma20, i >= 19 ? at - 9.5f : 0.0f) << i;
    }
    ASSERT_TRUE(frame->Last(Change::kMinuteBars));
    EXPECT_EQ(frame->Last(Change::kMinuteBars)->p1, 1500u);
    EXPECT_EQ(frame->Last(Change::kMinuteBars)->p2, 25u);

    // The same newest bar again: nothing new, nothing sent. Another stock's list: nothing either.
    frame->notices.clear();
    frame->Stock().BuildMinuteBars();
    SetMinuteList("2330", {{"202611301031", 1.0f}});
    frame->Stock().BuildMinuteBars();
    EXPECT_FALSE(frame->Last(Change::kMinuteBars));
    EXPECT_EQ(frame->Stock().GetMinuteBars().size(), 25u);
}

TEST_F(ViewPageframeUIDataTest, AFirstBarAtNineBuildsAndTheMinutesBeforeTheOpenBuildNothing) {
    DataFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    SetQuote("2317", kMatch, "55,45,50", "51,48.5");
    frame->SelectStock("2317", "");
    SetMinuteList("2317", {{"202611300900", 50.0f}});
    frame->Stock().BuildMinuteBars();
    ASSERT_EQ(frame->Stock().GetMinuteBars().size(), 1u);
    EXPECT_EQ(frame->Stock().GetMinuteBars()[0].secondsFrom0900, 0);
    ASSERT_TRUE(frame->Last(Change::kMinuteBars));
    EXPECT_EQ(frame->Last(Change::kMinuteBars)->p2, 1u);

    // Between 08:25 and 09:00 of a trading day the day has no bars yet: ready, empty, silent.
    center.isTradingDay = true;
    PinClock(8, 40);
    frame->notices.clear();
    frame->Stock().BuildMinuteBars();
    EXPECT_TRUE(frame->Stock().GetMinuteBars().empty());
    EXPECT_TRUE(frame->Stock().AreMinuteBarsReady());
    EXPECT_FALSE(frame->Last(Change::kMinuteBars));
}

TEST_F(ViewPageframeUIDataTest, LargeTradesFillTheMinutesFromTheOpenAndStopAtHalfPastOne) {
    struct Case {
        int32_t role;
        // The values of the 09:05 entry and of the 10:00 entry.
        std::array<int64_t, 4> at0905, at1000;
    } cases[] = {
        // Running sums of d0, d1 and of all four; d3 as it is.
        {0, {3000000000LL, 20, 3000000060LL, 30}, {3000000001LL, 22, 3000000066LL, 1}},
        // d0, d1, d2 as they are; d0 less the previous entry's.
        {1, {3000000000LL, 20, 10, 3000000000LL}, {1, 2, 2, 1 - 3000000000LL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        center.serverRole = c.role;
        DataFrame* frame = Open();
        ASSERT_NE(frame, nullptr);
        SetQuote("2317", kMatch, "55,45,50", "51,48.5");
        frame->SelectStock("2317", "");
        SetMinuteList("2317", {{"202611300901", 50.0f}, {"202611300902", 50.0f}});
        frame->Stock().BuildMinuteBars();
        ASSERT_EQ(frame->Stock().GetMinuteBars().size(), 2u);

        center.largeTradingList.Clear();
        AddLargeTrade("20261127", "1300", {7, 7, 7, 7});  // the day before
        AddLargeTrade("20261130", "0859", {7, 7, 7, 7});  // before the open
        AddLargeTrade("20261130", "0905", {3000000000LL, 20, 10, 30});
        AddLargeTrade("20261130", "1000", {1, 2, 2, 1});
        AddLargeTrade("20261130", "1330", {0, 0, 0, 0});
        AddLargeTrade("20261130", "1331", {9, 9, 9, 9});  // after 13:30
        frame->Stock().BuildLargeTradeSeries();

        const std::vector<SelectedStock::LargeTradeMinute>& series = frame->Stock().GetLargeTradeSeries();
        // One entry a minute from 09:01 to 13:30.
        ASSERT_EQ(series.size(), 270u);
        for (size_t i = 0; i < series.size(); ++i)
            ASSERT_EQ(series[i].seconds, 60 * static_cast<int32_t>(i + 1)) << i;
        for (size_t i : {0u, 1u, 2u, 3u})
            EXPECT_EQ(series[i].time, "") << i;
        EXPECT_EQ(series[0].value0, 0);
        EXPECT_EQ(series[4].time, "202611300905");
        EXPECT_EQ(series[59].time, "202611301000");
        EXPECT_EQ(series[269].time, "202611301330");
        const auto values = [](const SelectedStock::LargeTradeMinute& m) {
            return std::array<int64_t, 4>{m.value0, m.value1, m.value2, m.value3};
        };
        EXPECT_EQ(values(series[4]), c.at0905);
        EXPECT_EQ(values(series[5]), c.at0905) << "a filler repeats the minute before it";
        EXPECT_EQ(values(series[59]), c.at1000);
        ASSERT_TRUE(frame->Last(Change::kLargeTrades));
        frame->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewPageframeUIDataTest, TicksCountInTheirPriceStepAboveTheDayLowAndNeverOutsideTheCounters) {
    struct Case {
        const char* name;
        const char* dayHighLow;  // "" while the day's range is not known
        double price;
        const char* time;
        int32_t slot;  // -1: counted nowhere
    } cases[] = {
        {"step of 5 above 48.5", "51,48.5", 49.0, "2026/11/30 10:00:00", 10},
        {"at the low", "51,48.5", 48.5, "2026/11/30 10:00:00", 0},
        {"below the low", "51,48.5", 48.4, "2026/11/30 10:00:00", -1},
        {"another day", "51,48.5", 49.0, "2026/11/27 10:00:00", -1},
        {"step of 50 above 100", "120,100", 100.5, "2026/11/30 10:00:00", 1},
        {"no day low yet", "", 150.0, "2026/11/30 10:00:00", -1},
        {"day low of 0", "0,0", 150.0, "2026/11/30 10:00:00", -1},
        {"10,000 steps up", "200,9.5", 109.5, "2026/11/30 10:00:00", -1},
        {"the last counter", "200,9.5", 109.49, "2026/11/30 10:00:00", 9999},
    };
    // The model with the day's trade history marked complete, as the last history page leaves it.
    struct TickModel : SelectedStock {
        void MarkTicksReady() { ticksReady_ = true; }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetQuote("2317", kMatch, "55,45,50", c.dayHighLow);
        LumeriStockRegistry::Instance().GetOrCreate("2317")->rows.clear();
        TickModel stock;
        auto record = std::make_unique<MyStockInfo>();
        record->stockNo = "2317";
        stock.Select(std::move(record), false);
        stock.MarkTicksReady();
        MatchRow row;
        row.timeText = c.time;
        row.price = c.price;
        row.volume = 7;
        LumeriStockRegistry::Instance().GetOrCreate("2317")->rows = {row};
        // Counted once only: the rows already added are skipped on the next read.
        stock.GetTickVolumes();
        const std::vector<int32_t>& slots = stock.GetTickVolumes();
        ASSERT_EQ(slots.size(), 10000u);
        int64_t total = 0;
        for (int32_t volume : slots)
            total += volume;
        EXPECT_EQ(total, c.slot < 0 ? 0 : 7);
        if (c.slot >= 0)
            EXPECT_EQ(slots[static_cast<size_t>(c.slot)], 7);
    }
}

TEST_F(ViewPageframeUIDataTest, DescriptionEscapesTheRecordsTextsAndPlatesALimitPrice) {
    struct Case {
        const char* match;
        bool plate;
        float red;  // the plate's red channel when shown
    } cases[] = {
        {"55.00,1,100,50,20261130103000,54.9,55", true, 225 / 255.0f},
        {"45.00,1,100,50,20261130103000,45,45.1", true, 49 / 255.0f},
        {"50.00,1,100,50,20261130103000,49.9,50", false, 0.0f},
    };
    DataFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->Description(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.match);
        SetQuote("2498", c.match, "55,45,50", "55,45");
        frame->SelectStock("", "");
        frame->SelectStock("2498", "");
        std::string html;
        for (const std::string& line : frame->Description()->source)
            html += line;
        EXPECT_NE(html.find("A&lt;b&gt;&amp;"), std::string::npos) << html;
        EXPECT_NE(html.find("Phones &lt;i&gt;"), std::string::npos) << html;
        EXPECT_NE(html.find("href=\"2=24&amp;01\""), std::string::npos) << html;
        EXPECT_EQ(html.find("<i>"), std::string::npos) << html;
        ASSERT_NE(frame->LimitPanel(), nullptr);
        EXPECT_EQ(frame->LimitPanel()->visible, c.plate);
        if (c.plate) {
            EXPECT_FLOAT_EQ(dynamic_cast<VCPanel*>(frame->LimitPanel())->color.r, c.red);
            EXPECT_NE(html.find("#ffffff"), std::string::npos) << "a plated price is written in white";
        }
    }
    // Without a selection the description is empty.
    frame->SelectStock("", "");
    EXPECT_TRUE(frame->Description()->source.empty());
}

TEST_F(ViewPageframeUIDataTest, ASessionOneQuoteFromATrialOrAnotherDayIsNoDataDuringTheSession) {
    struct Case {
        const char* name;
        int32_t session;
        int32_t hour, minute;
        bool today, preOpen, closingTrial;
        bool usable;
    } cases[] = {
        {"session 0", 0, 10, 0, false, true, true, true},
        {"today's last trade", 1, 10, 0, true, false, false, true},
        {"stamped another day", 1, 10, 0, false, false, false, false},
        {"a pre-open trial", 1, 10, 0, true, true, false, false},
        {"a closing trial", 1, 10, 0, true, false, true, false},
        {"before the trial matches", 1, 8, 27, true, false, false, false},
        {"after the close", 1, 14, 0, false, true, true, true},
    };
    DataFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PinClock(c.hour, c.minute);
        SetQuote("2317", kMatch, "55,45,50", "51,48.5");
        RefPtr<LumeriStock> live = LumeriStockRegistry::Instance().GetOrCreate("2317");
        live->tradingSession = c.session;
        live->lastRowToday = c.today;
        live->lastRowPreOpen = c.preOpen;
        live->lastRowClosingTrial = c.closingTrial;
        frame->SelectStock("", "");
        frame->notices.clear();
        frame->SelectStock("2317", "");
        EXPECT_EQ(frame->Stock().HasNoData(), !c.usable);
        EXPECT_EQ(frame->Last(Change::kNoData).has_value(), !c.usable);
        EXPECT_EQ(frame->Last(Change::kQuote).has_value(), c.usable);
        EXPECT_EQ(frame->Stock().GetLastMatchTime(), c.usable ? "2026/11/30 10:30:00" : "");
    }
}

// ---------------------------------------------------------------------------------------------------------
// The selected stock against the simulator: its quote feed, its minute bars and its large trades

std::string& FeedUrl() {
    static std::string url;
    return url;
}
std::string FeedUrlNow() { return FeedUrl(); }
std::string FeedTokenNow() { return testsupport::Simulator::Token(); }

class ViewPageframeUILiveDataTest : public ViewPageframeUIDataTest {
protected:
    // The simulator's day stands still at the fixture's 10:30: a minute turning over between the bars and the
    // quote would move the last price between them.
    static void SetUpTestSuite() {
        ViewPageframeUIDataTest::SetUpTestSuite();
        testsupport::PinnedSimulator::Start();
    }
    static void TearDownTestSuite() { testsupport::PinnedSimulator::Stop(); }
    void SetUp() override {
        ASSERT_TRUE(testsupport::PinnedSimulator::Started())
            << "the suite's own simulator did not start: " << testsupport::PinnedSimulator::StateDir();
        testsupport::PinnedSimulator::Pin(2026, 11, 30, 10, 30);
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        scope = "/frame-data-" + name + "/";
        // The quote feed, as the shell wires it: connects on a task queue, messages to every screen manager.
        FeedUrl() = "ws://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("http")) + scope;
        FeedEndpoints::SetSource(FeedEndpoints::Feed::kLumeriStock, &FeedUrlNow);
        FeedTokens::SetDataTokenSource(&FeedTokenNow);
        FeedTokens::SetRoleTokenSource(&FeedTokenNow);
        ASSERT_TRUE(queue.Start(1));
        StompClientHost stompHost;
        stompHost.taskQueue = &queue;
        stompHost.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) { BroadcastMessage(id, p1, p2, -1, nullptr); };
        stompHost.broadcastText = [](int32_t id, const std::string& text, uint64_t p2) {
            BroadcastKeyText(id, text, p2, -1, nullptr);
        };
        NyrelStompClient::SetHost(stompHost);
        testsupport::Simulator::Control("POST", "/reset", R"({"path":")" + scope + R"("})");
        testsupport::Simulator::Control("POST", "/feeds", R"({"path":")" + scope + R"(","snapshots":true,"rate":0})");
        LumeriStockStomp::CreatePool();
        // The data API under the test's own scope.
        connection.SetCaFile(testsupport::Simulator::CaFile());
        std::string origin = ConfigNyrelDataApiUrl();
        origin.resize(origin.find('/', std::strlen("https://")) + 1);
        connection.SetHostRewrite(
            origin, "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        ASSERT_TRUE(live.RequestDataToken(false, "test"));
        ASSERT_TRUE(RunUntil([&] { return !live.dataTokenPending; }));
        ASSERT_FALSE(live.dataToken.empty());
    }
    void TearDown() override {
        LumeriStockStomp::CloseAll();
        LumeriStockStomp::DestroyPool();
        NyrelStompClient::SetHost(StompClientHost());
        queue.Stop();
        testsupport::Simulator::Control("POST", "/feeds", R"({"path":")" + scope + R"(","snapshots":false,"rate":0})");
        FeedEndpoints::SetSource(FeedEndpoints::Feed::kLumeriStock, nullptr);
        FeedTokens::SetDataTokenSource(nullptr);
        FeedTokens::SetRoleTokenSource(nullptr);
        InternetStateImp::Instance()->ForceStatus(-1);
        testsupport::PinnedSimulator::Unpin();
    }
    // Frames of 50 ms: the feed pool, the transfers and the screens, until `done`.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            LumeriStockStomp::UpdateAll(0.05f);
            connection.Poll();
            manager->Update(0.05f);
            live.UpdateKeptSets(0.05f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // How many requests of this scope asked for that path (after the scope).
    int Requests(const std::string& path) {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        int count = 0;
        for (DataNode& request : root.children) {
            DataNode* logged = request.name == "requests" ? request.FindChild("path") : nullptr;
            count += logged && logged->value == scope + path ? 1 : 0;
        }
        return count;
    }

    std::string scope;
    AsyncTaskQueue queue;
    HTTPConnectionImp connection;
    // The fixture's own data centre gives way to one with a connection.
    GameCenter live{&connection};
};

TEST_F(ViewPageframeUILiveDataTest, TheSelectedStocksQuoteBarsAndLargeTradesFollowTheSimulatorsDay) {
    DataFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->SelectStock("2317", "");
    // Subscribed, quoted, then the 1-minute bars of the day and, after them, the large trades and the trades.
    ASSERT_TRUE(RunUntil([&] {
        return frame->Last(Change::kLargeTrades).has_value() &&
               frame->Last(Change::kTicks).has_value();
    }));
    ASSERT_TRUE(frame->Last(Change::kQuote));
    EXPECT_FALSE(frame->Stock().HasNoData());

    // The simulator makes the quote from the same bars: they end at its last price and add up to its volume.
    const std::vector<SelectedStock::MinuteBar>& bars = frame->Stock().GetMinuteBars();
    ASSERT_FALSE(bars.empty());
    EXPECT_FLOAT_EQ(bars.back().close, frame->Stock().GetLastPrice());
    int64_t volume = 0;
    for (const SelectedStock::MinuteBar& bar : bars)
        volume += bar.volume;
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().Find("2317");
    ASSERT_TRUE(record);
    double price = 0, value3 = 0, bid = 0, ask = 0;
    int32_t lastVolume = 0, total = 0;
    std::string time;
    ASSERT_TRUE(record->ParseLastMatch(price, lastVolume, total, value3, time, bid, ask));
    EXPECT_EQ(volume, total);
    // Every trade of the day lies inside the day's range: the histogram holds the whole volume.
    int64_t counted = 0;
    for (int32_t slot : frame->Stock().GetTickVolumes())
        counted += slot;
    EXPECT_EQ(counted, total);
    EXPECT_EQ(bars.front().time.substr(0, 10), frame->Stock().GetLastMatchTime().substr(0, 10));
    EXPECT_EQ(bars.front().secondsFrom0900, 60);
    EXPECT_EQ(bars.back().secondsFrom0900, 60 * static_cast<int32_t>(bars.size()));

    // Large trades: the day before and 08:59 are left out; the simulator gives every minute from 09:01 its record.
    const std::vector<SelectedStock::LargeTradeMinute>& series = frame->Stock().GetLargeTradeSeries();
    ASSERT_FALSE(series.empty());
    const std::string day = bars.front().rawTime.substr(0, 8);
    for (size_t i = 0; i < series.size(); ++i) {
        const int32_t minute = 9 * 60 + static_cast<int32_t>(i) + 1;
        char hhmm[5];
        std::snprintf(hhmm, sizeof hhmm, "%02d%02d", minute / 60, minute % 60);
        EXPECT_EQ(series[i].seconds, 60 * static_cast<int32_t>(i + 1)) << i;
        EXPECT_EQ(series[i].time, day + hhmm) << i;
    }
}

TEST_F(ViewPageframeUILiveDataTest, BuiltMinuteBarsAreAskedForAgainOnlyDuringTradingHours) {
    struct Case {
        const char* name;
        bool tradingDay;
        int32_t hour, minute;
        bool repeats;
    } cases[] = {
        {"a trading day at 10:00", true, 10, 0, true},
        {"a trading day at 13:40", true, 13, 40, false},
        {"a day without trading", false, 10, 0, false},
    };
    const std::string path = "nyrel2-api/api/stock/mkHistory/1/2317";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        live.isTradingDay = c.tradingDay;
        PinClock(c.hour, c.minute);
        DataFrame* frame = Open();
        ASSERT_NE(frame, nullptr);
        const int before = Requests(path);
        frame->SelectStock("2317", "");
        // The previous case's last reply can still be on its way and build this frame's bars (the same stock)
        // before its own request is logged, so the request is waited for too.
        ASSERT_TRUE(RunUntil([&] { return frame->Stock().AreMinuteBarsReady() && Requests(path) >= before + 1; }));
        EXPECT_EQ(Requests(path), before + 1);
        // 15 s of frames later: asked again only while the session runs.
        int frames = 0;
        ASSERT_TRUE(RunUntil([&] { return ++frames > 320; }));
        ASSERT_TRUE(RunUntil([&] { return Requests(path) >= before + (c.repeats ? 2 : 1); }));
        EXPECT_EQ(Requests(path), before + (c.repeats ? 2 : 1));
        frame->Close();
        manager->Update(0.0f);
    }
}

}  // namespace
