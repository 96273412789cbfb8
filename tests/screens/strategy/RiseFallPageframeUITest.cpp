// The rise/fall page. Headless: the minutes of the trend's times (a time outside 09:00-13:30 or no time at
// all is left out), the trend scale, the cursor's minute and label, the buckets keyed by their own key (a
// missing bucket moves no other button, slot, colour or sum), the page key's bucket, a bucket's first 50
// stocks, the histogram's taps, lines that each run over their own length, a zero-width trend panel, the
// timers of the show and the overview's hand-over of a key. Against the service simulator: the chain of
// counts, trend lines and symbols fills the page, with a point before the session and one of a malformed time
// left out, a missing bucket from the simulator's counts, and an expired data token renewed by the data
// centre.
#include "screens/strategy/RiseFallPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../ScreenHostFixture.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "net/Subscription.h"
#include "screens/Screens.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/StockInfo.h"
#include "ui/ChartDraw.h"
#include "ui/PageArguments.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

std::time_t riseFallPinnedSeconds = 0;
std::time_t RiseFallPinnedClock() {
    return riseFallPinnedSeconds;
}

// A trading Monday at hh:mm, UTC+8.
void PinRiseFallClock(int32_t hour, int32_t minute) {
    riseFallPinnedSeconds = static_cast<std::time_t>(MarketEpochSeconds(2026, 11, 30, hour, minute, 0));
    SetMarketClock(RiseFallPinnedClock);
}

RefPtr<GameCenter::UpDown> RiseFallRecord(const std::string& key, int32_t count,
                                          std::vector<std::pair<int32_t, int32_t>> trend = {},
                                          std::vector<std::string> symbols = {}) {
    auto record = MakeRef<GameCenter::UpDown>();
    record->key = record->label = key;
    record->count = count;
    record->trend = std::move(trend);
    record->symbols = std::move(symbols);
    return record;
}

// The main frame noting the market pages it was asked to open.
class RiseFallHost : public screenhost::RecordingPageHost {
public:
    void OpenMarketPage(int32_t tab) override { calls.push_back("market " + std::to_string(tab)); }
};

class RiseFallFixture : public screenhost::ScreenHostFixture {
protected:
    RiseFallFixture() {
        SetPageHost(&riseFallHost);
        WriteMediaLayouts({"risefallpageframeui.xml", "viewstockui.xml", "messageboxui.xml"});
        RegisterScreens();
    }
    ~RiseFallFixture() {
        SetMarketClock(nullptr);
        StockPreset::Table().Clear();
        SetPageHost(&host);
    }
    RiseFallPageframeUI* Open() {
        auto* frame = new RiseFallPageframeUI();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }
    static std::vector<std::string> Rows(RiseFallPageframeUI& frame) {
        std::vector<std::string> out;
        if (ViewStockUI* panel = frame.GetStockPanel())
            for (const MyStockInfo* row : panel->GetRows())
                out.push_back(row->stockNo);
        return out;
    }
    static std::string PressedButtons(const RiseFallPageframeUI& frame) {
        std::string out;
        for (int32_t bucket = 0; bucket < RiseFallPageframeUI::kBuckets; ++bucket)
            if (frame.GetBucketButton(bucket) && frame.GetBucketButton(bucket)->down)
                out += (out.empty() ? "" : ",") + std::to_string(bucket);
        return out;
    }
    // A press and release on the histogram at the middle of a bucket's slot (or of `releaseBucket`'s).
    static void TapSlot(RiseFallPageframeUI& frame, int32_t bucket, int32_t releaseBucket = -1) {
        VisualComponent* panel = frame.GetHistogramPanel();
        ASSERT_NE(panel, nullptr);
        const int32_t slot = panel->width / RiseFallPageframeUI::kBuckets;
        VCEventArgs down;
        down.x = bucket * slot + slot / 2;
        down.y = panel->height / 2;
        VCEventArgs up = down;
        if (releaseBucket >= 0)
            up.x = releaseBucket * slot + slot / 2;
        frame.OnHistogramTouchDown(panel, down);
        frame.OnHistogramTouchUp(panel, up);
    }

    RiseFallHost riseFallHost;
};

// Keeps every request it is handed, answered only when the test says so.
class RiseFallConnection : public HTTPConnection {
public:
    bool Send(HTTPRequest* request) override {
        if (request)
            sent.push_back(request);
        return HTTPConnection::Send(request);
    }
    int Count(const std::string& path) const {
        int n = 0;
        for (const HTTPRequest* request : sent)
            n += request->url.find(path) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<HTTPRequest*> sent;
};

class RiseFallPageframeUITest : public ::testing::Test, public RiseFallFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    RiseFallPageframeUITest() {
        center.dataToken = "data-token";
        center.isTradingDay = true;
        PinRiseFallClock(10, 0);
    }
    // The twelve buckets but the ones named, each with its index plus one stocks counted.
    void FillBuckets(const std::vector<std::string>& missing = {}) {
        center.upDownList.Clear();
        for (int32_t bucket = 0; bucket < RiseFallPageframeUI::kBuckets; ++bucket) {
            const std::string key = RiseFallPageframeUI::BucketKey(bucket);
            if (std::find(missing.begin(), missing.end(), key) == missing.end())
                center.upDownList.Add(RiseFallRecord(key, (bucket + 1) * 10, {}, {"2330"}));
        }
    }

    RiseFallConnection connection;
    GameCenter center{&connection};
};

TEST_F(RiseFallPageframeUITest, TheCursorTakesTheMinuteWhoseHalfPixelBandHoldsThePointer) {
    const struct {
        float x;
        int32_t width;
        int32_t minute;
    } cases[] = {{92.5f, 675, 37},
                 {0.0f, 675, 0},
                 {1.2f, 675, 0},
                 {91.25f, 675, -1},
                 {675.0f, 675, 270},
                 {700.0f, 675, -1},
                 {-2.0f, 675, -1},
                 {10.0f, 0, -1},
                 {10.0f, -5, -1},
                 {std::numeric_limits<float>::quiet_NaN(), 675, -1},
                 {std::numeric_limits<float>::infinity(), 675, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(RiseFallPageframeUI::CursorMinuteAt(c.x, c.width), c.minute) << c.x << " in " << c.width;

    // The cursor on a 675-pixel panel: 2.5 pixels a minute.
    RiseFallPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetTrendPanel(), nullptr);
    frame->GetTrendPanel()->width = 675;
    VCEventArgs at;
    at.x = 92;
    frame->OnTrendDoubleClick(frame->GetTrendPanel(), at);
    ASSERT_TRUE(frame->IsCursorOn());
    frame->MoveCursorTo(92.5f);
    EXPECT_EQ(frame->GetCursorMinute(), 37);
    EXPECT_FLOAT_EQ(frame->GetCursorOffset(), 92.5f);
    std::string time;
    EXPECT_EQ(frame->GetCursorLabel()->caption, GetText(time, 109, 9, 37));
    EXPECT_EQ(frame->GetCursorLabel()->caption, "09:37");
    // A pointer no minute takes leaves the cursor where it was; a second double click turns it off.
    frame->MoveCursorTo(91.25f);
    EXPECT_EQ(frame->GetCursorMinute(), 37);
    frame->OnTrendDoubleClick(frame->GetTrendPanel(), at);
    EXPECT_FALSE(frame->IsCursorOn());
    EXPECT_EQ(frame->GetInfoViewer()->source, std::vector<std::string>{frame->GetInfoViewer()->hint});
}

TEST_F(RiseFallPageframeUITest, TrendPointsLandOnTheirMinutesAndTimesOutsideTheSessionAreLeftOut) {
    center.upDownList.Clear();
    // up2 and up4 sum into rise-2, up4 alone into rise-4; down4 into both falling series.
    center.upDownList.Add(RiseFallRecord("up2", 5, {{905, 3}, {1330, 2}, {900, 7}, {859, 50}, {1275, 60}}));
    center.upDownList.Add(RiseFallRecord("up4", 5, {{905, 4}, {1331, 70}, {-1, 80}}));
    center.upDownList.Add(RiseFallRecord("down4", 5, {{910, 12}}));
    RiseFallPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    const std::vector<int32_t>& rise2 = frame->GetSeries(RiseFallPageframeUI::kRise2);
    ASSERT_EQ(rise2.size(), 271u);  // minute 270, 13:30, is the last
    EXPECT_EQ(rise2[0], 7);         // 09:00 is summed
    EXPECT_EQ(rise2[5], 7);         // 3 + 4
    EXPECT_EQ(rise2[270], 2);
    EXPECT_EQ(frame->GetSeries(RiseFallPageframeUI::kRise4), (std::vector<int32_t>{0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(frame->GetSeries(RiseFallPageframeUI::kFall2).size(), 11u);
    EXPECT_EQ(frame->GetSeries(RiseFallPageframeUI::kFall4)[10], 12);
    // The largest value is 12: the scale is 16. Nothing of the points left out counts.
    EXPECT_EQ(frame->GetTrendMaximum(), 16);

    // Minute 0 is never drawn; each line runs over its own minutes.
    const std::vector<ChartPoint> rise = frame->TrendPoints(RiseFallPageframeUI::kRise2, 100, 50, 270, 160);
    ASSERT_EQ(rise.size(), 2u);
    EXPECT_FLOAT_EQ(rise[0].x, 105.0f);
    EXPECT_FLOAT_EQ(rise[0].y, 50.0f + (16 - 7) * 160 / 16);
    EXPECT_FLOAT_EQ(rise[1].x, 370.0f);
    const std::vector<ChartPoint> fall = frame->TrendPoints(RiseFallPageframeUI::kFall2, 100, 50, 270, 160);
    ASSERT_EQ(fall.size(), 1u);
    EXPECT_FLOAT_EQ(fall[0].x, 110.0f);
    EXPECT_FLOAT_EQ(fall[0].y, 50.0f + (16 - 12) * 160 / 16);
}

TEST_F(RiseFallPageframeUITest, AShortRiseSeriesDoesNotCutTheFallLinesAndAZeroWidthPanelHasNoPoints) {
    center.upDownList.Clear();
    center.upDownList.Add(RiseFallRecord("up2", 5, {{902, 3}}));
    center.upDownList.Add(RiseFallRecord("down2", 5, {{901, 3}, {1000, 4}, {1300, 8}}));
    RiseFallPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetSeries(RiseFallPageframeUI::kRise2).size(), 3u);
    EXPECT_EQ(frame->TrendPoints(RiseFallPageframeUI::kFall2, 0, 0, 540, 100).size(), 3u);
    EXPECT_EQ(frame->TrendPoints(RiseFallPageframeUI::kRise2, 0, 0, 540, 100).size(), 1u);
    for (int32_t series = 0; series < RiseFallPageframeUI::kSeriesCount; ++series) {
        EXPECT_TRUE(frame->TrendPoints(series, 0, 0, 0, 100).empty()) << series;
        EXPECT_TRUE(frame->TrendPoints(series, 0, 0, -30, 100).empty()) << series;
    }
}

TEST_F(RiseFallPageframeUITest, AMissingBucketMovesNoOtherButtonSlotColourOrSum) {
    FillBuckets({"down2", "up6"});
    RiseFallPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetBucketEntry(3), nullptr);
    EXPECT_EQ(frame->GetBucketEntry(10), nullptr);
    ASSERT_NE(frame->GetBucketEntry(4), nullptr);
    EXPECT_EQ(frame->GetBucketEntry(4)->id, "down1");
    EXPECT_EQ(frame->GetBucketEntry(11)->id, "up8");
    // Counts are (bucket + 1) * 10: the falling side sums buckets 0 to 5 without 3, the rising 6 to 11
    // without 10.
    EXPECT_EQ(frame->GetFallingCount(), 10 + 20 + 30 + 50 + 60);
    EXPECT_EQ(frame->GetRisingCount(), 70 + 80 + 90 + 100 + 120);
    EXPECT_EQ(frame->GetBarMaximum(), 120);

    // The "-1%" button and slot choose "-1%"; the "-2%" ones choose nothing and keep the choice.
    frame->SelectBucket(frame->GetBucketButton(4));
    EXPECT_EQ(frame->GetCurrentPageId(), "down1");
    EXPECT_EQ(PressedButtons(*frame), "4");
    frame->SelectBucket(frame->GetBucketButton(3));
    EXPECT_EQ(frame->GetCurrentPageId(), "down1");
    EXPECT_EQ(PressedButtons(*frame), "4");
    TapSlot(*frame, 3);
    EXPECT_EQ(frame->GetCurrentPageId(), "down1");
    TapSlot(*frame, 5);
    EXPECT_EQ(frame->GetCurrentPageId(), "down0");
    EXPECT_EQ(PressedButtons(*frame), "5");
}

TEST_F(RiseFallPageframeUITest, ThePageKeyChoosesTheBucketAtTheNextShow) {
    const struct {
        const char* key;
        const char* current;  // "" for none
        const char* pressed;
    } cases[] = {{"", "up8", "11"}, {"down2", "down2", "3"}, {"up10", "", ""}, {"2", "", ""}};
    FillBuckets();
    RiseFallPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        frame->SetVisible(false);
        PageArguments arguments;
        arguments.text = c.key;
        frame->TakePageArguments(arguments);
        frame->SetVisible(true);
        EXPECT_EQ(frame->GetCurrentPage() ? frame->GetCurrentPage()->id : "", c.current);
        EXPECT_EQ(PressedButtons(*frame), c.pressed);
    }
    // A group notice handed to the page shown is not a key.
    PageArguments notice;
    notice.groupChange = PageArguments::GroupChange::kGroups;
    frame->TakePageArguments(notice);
    frame->SetPageKey("down2");
    frame->TakePageArguments(notice);
    EXPECT_EQ(frame->GetCurrentPageId(), "down2");
}

TEST_F(RiseFallPageframeUITest, ABucketListsItsFirstFiftyStocks) {
    screenhost::StockRows stocks;
    std::vector<std::string> symbols;
    for (int32_t i = 0; i < 73; ++i) {
        symbols.push_back(std::to_string(1001 + i));
        stocks.emplace_back(symbols.back(), "S" + symbols.back(), 1);
    }
    ASSERT_TRUE(screenhost::LoadStockTable(layouts, stocks));
    center.upDownList.Clear();
    center.upDownList.Add(RiseFallRecord("up8", 73, {}, symbols));
    center.upDownList.Add(RiseFallRecord("up6", 2, {}, {"1001", "1002"}));
    RiseFallPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    manager->Update(0.0f);
    const std::vector<std::string> rows = Rows(*frame);
    ASSERT_EQ(rows.size(), RiseFallPageframeUI::kListedStocks);
    EXPECT_EQ(rows.front(), "1001");
    EXPECT_EQ(rows.back(), "1050");
    EXPECT_EQ(frame->GetCurrentPage()->requestState, "1");

    // Another bucket's rows replace them once its record is read at the next frame.
    frame->SelectBucket(frame->GetBucketButton(10));
    EXPECT_TRUE(frame->GetCurrentPage()->requestState.empty());
    manager->Update(0.0f);
    EXPECT_EQ(Rows(*frame), (std::vector<std::string>{"1001", "1002"}));
}

TEST_F(RiseFallPageframeUITest, AReleaseOnTheCurrentSlotOrAnotherThanThePressedOneDoesNothing) {
    FillBuckets();
    RiseFallPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetCurrentPageId(), "up8");
    TapSlot(*frame, 11);
    EXPECT_EQ(frame->GetCurrentPage()->requestState, "1") << "the current bucket is not chosen again";
    TapSlot(*frame, 2, 4);
    EXPECT_EQ(frame->GetCurrentPageId(), "up8");
    TapSlot(*frame, 2);
    EXPECT_EQ(frame->GetCurrentPageId(), "down4");
    EXPECT_EQ(PressedButtons(*frame), "2");
}

TEST_F(RiseFallPageframeUITest, TheShowStartsTheCountsOnlyInsideTheirWindowOfATradingDay) {
    const struct {
        const char* what;
        bool tradingDay;
        int32_t hour;
        int32_t minute;
        float countTimer;
    } cases[] = {{"before nine", true, 8, 59, 0.0f},
                 {"nine", true, 9, 0, 60.0f},
                 {"13:31", true, 13, 31, 60.0f},
                 {"13:32", true, 13, 32, 0.0f},
                 {"holiday", false, 10, 0, 0.0f}};
    RiseFallPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PinRiseFallClock(c.hour, c.minute);
        center.isTradingDay = c.tradingDay;
        frame->SetVisible(false);
        frame->SetVisible(true);
        EXPECT_FLOAT_EQ(frame->GetCountTimer(), c.countTimer);
        EXPECT_FLOAT_EQ(frame->GetTrendTimer(), 0.0f);
        EXPECT_FLOAT_EQ(frame->GetListTimer(), RiseFallPageframeUI::kChainStep);
    }
    // The symbols are asked 0.1 s after the show; outside the window nothing else follows.
    const int before = connection.Count("upDown");
    manager->Update(0.05f);
    EXPECT_EQ(connection.Count("upDownList"), 0);
    for (int32_t frame = 0; frame < 6; ++frame)
        manager->Update(0.05f);
    EXPECT_EQ(connection.Count("upDownList"), 1);
    for (int32_t second = 0; second < 300; ++second)
        manager->Update(1.0f);
    EXPECT_EQ(connection.Count("upDown"), before + 1);
}

TEST_F(RiseFallPageframeUITest, BackOpensTheMarketOverviewAndAHiddenPageHandlesNoMessage) {
    RiseFallPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    bool handled = false;
    frame->OnMessage(UIMessage{kMsgBack, 0, 0, nullptr, nullptr}, &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(riseFallHost.calls.back(), "market 0");
    // The morning reset starts the chain at once, counts first.
    frame->OnMessage(UIMessage{kMsgDayReset, 0, 0, nullptr, nullptr}, &handled);
    EXPECT_FLOAT_EQ(frame->GetCountTimer(), RiseFallPageframeUI::kChainStep);

    frame->SetVisible(false);
    const size_t calls = riseFallHost.calls.size();
    handled = false;
    frame->OnMessage(UIMessage{kMsgBack, 0, 0, nullptr, nullptr}, &handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(riseFallHost.calls.size(), calls);
}

// ---------------------------------------------------------------------------------------------------------
// Against the simulator

class RiseFallPageframeUISimulatorTest : public ::testing::Test, public RiseFallFixture {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(screenhost::LoadDefaultStrings()); }
    void SetUp() override {
        ASSERT_TRUE(testsupport::Simulator::Available()) << "the suite needs the simulator fixture";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        scope = std::string("/risefall-") + info->name() + "/";
        connection.SetCaFile(testsupport::Simulator::CaFile());
        std::string origin = ConfigNyrelDataApiUrl();
        origin.resize(origin.find('/', std::strlen("https://")) + 1);
        connection.SetHostRewrite(
            origin, "https://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("https")) + scope);
        testsupport::Simulator::Control("POST", "/service/reset", R"({"path":")" + scope + R"("})");
        InternetState::Install(InternetStateImp::Instance());
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
        ASSERT_TRUE(screenhost::LoadProgramStockTable());
        center.isTradingDay = true;
        PinRiseFallClock(10, 0);
        ASSERT_TRUE(center.RequestDataToken(false, "test"));
        ASSERT_TRUE(RunUntil([&] { return !center.dataTokenPending && !center.dataToken.empty(); }));
    }
    void TearDown() override {
        InternetStateImp::Instance()->ForceStatus(-1);
        InternetState::Install(nullptr);
    }
    bool RunUntil(const std::function<bool()>& done, float dt = 0.05f) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            connection.Poll();
            manager->Update(dt);
            if (done())
                return true;
            center.UpdateKeptSets(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void AddRule(const std::string& fields) {
        const std::string reply = testsupport::Simulator::Control(
            "POST", "/service/rule", R"({"path":")" + scope + "\"," + fields + "}");
        ASSERT_NE(reply.find("\"rule\""), std::string::npos) << reply;
    }
    // The page's requests of the scope in the order they arrived, as "path status".
    std::vector<std::string> ChainLog() {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<std::string> out;
        for (DataNode* request = root.FindChild("requests"); request; request = root.FindNextSibling()) {
            DataNode* path = request->FindChild("path");
            if (!path || path->value.find("upDown") == std::string::npos)
                continue;
            DataNode* status = request->FindChild("status");
            out.push_back(path->value.substr(path->value.rfind('/') + 1) + " " +
                          (status ? status->value : ""));
        }
        return out;
    }
    bool Logged(const std::string& entry) {
        const std::vector<std::string> log = ChainLog();
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
    // Shown at 10:00: the symbols come 0.1 s after the show, the counts a minute after it (the test moves the
    // minute on at once), then the trend lines and the symbols again.
    RiseFallPageframeUI* OpenAndRunChain() {
        RiseFallPageframeUI* frame = Open();
        if (!frame || !RunUntil([&] { return Logged("upDownList 200") && connection.TransferCount() == 0; }))
            return nullptr;
        manager->Update(RiseFallPageframeUI::kFirstCountDelay);
        const bool done = RunUntil([&] {
            const std::vector<std::string> log = ChainLog();
            return connection.TransferCount() == 0 && Logged("upDownTrendline 200") && !log.empty() &&
                   log.back() == "upDownList 200" &&
                   std::count(log.begin(), log.end(), "upDownList 200") == 2;
        });
        return done ? frame : nullptr;
    }

    std::string scope;
    HTTPConnectionImp connection;
    GameCenter center{&connection};
};

TEST_F(RiseFallPageframeUISimulatorTest, TheChainFillsTheBucketsTrendAndListWithoutPointsOutsideTheSession) {
    RiseFallPageframeUI* frame = OpenAndRunChain();
    ASSERT_NE(frame, nullptr) << ::testing::PrintToString(ChainLog());
    // The symbols at the show, then counts, trend lines and symbols again, each after the one before.
    EXPECT_EQ(ChainLog(), (std::vector<std::string>{"upDownList 200", "upDownCount 200",
                                                    "upDownTrendline 200", "upDownList 200"}));
    for (int32_t bucket = 0; bucket < RiseFallPageframeUI::kBuckets; ++bucket)
        EXPECT_NE(frame->GetBucketEntry(bucket), nullptr) << bucket;
    EXPECT_EQ(frame->GetBucketEntry(11)->sort, 37);
    EXPECT_EQ(frame->GetCurrentPageId(), "up8");
    // "+8%" holds 00632R and 3711; the list shows those the stock table has.
    EXPECT_EQ(frame->GetCurrentPage()->stockNos, (std::vector<std::string>{"00632R", "3711"}));
    const std::vector<std::string> rows = Rows(*frame);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "3711"), rows.end());
    // "+4" has a point at 08:59 and "-2" one at "09:3x", both of count 999: neither reaches a series.
    for (int32_t series = 0; series < RiseFallPageframeUI::kSeriesCount; ++series) {
        const std::vector<int32_t>& values = frame->GetSeries(series);
        EXPECT_GT(values.size(), 1u) << series;  // the points run from 09:01 to the simulator's clock
        EXPECT_LE(values.size(), 271u) << series;
        for (int32_t value : values)
            EXPECT_LT(value, 999) << series;
    }
    EXPECT_EQ(frame->GetSeries(RiseFallPageframeUI::kRise2)[0], 0);
    // "-2%" lists the first 50 of its 60 members.
    frame->SelectBucket(frame->GetBucketButton(3));
    manager->Update(0.0f);
    EXPECT_EQ(Rows(*frame).size(), RiseFallPageframeUI::kListedStocks);
}

TEST_F(RiseFallPageframeUISimulatorTest, ABucketTheCountsLeaveOutHasNoEntryAndMovesNothing) {
    // "+6" replaced by a label the page has no bucket for.
    AddRule(
        R"("route":"upDownCount","times":1,"body":"{\"labels\":[\"-8\",\"-6\",\"-4\",\"-2\",\"-1\",\"-0\",)"
        R"(\"+0\",\"+1\",\"+2\",\"+4\",\"+7\",\"+8\"],\"counts\":[\"9\",\"21\",\"64\",\"187\",\"243\",\"162\",)"
        R"(\"131\",\"268\",\"291\",\"176\",\"83\",\"37\"]}")");
    RiseFallPageframeUI* frame = OpenAndRunChain();
    ASSERT_NE(frame, nullptr) << ::testing::PrintToString(ChainLog());
    EXPECT_EQ(frame->GetBucketEntry(10), nullptr);
    ASSERT_NE(frame->GetBucketEntry(11), nullptr);
    EXPECT_EQ(frame->GetBucketEntry(11)->id, "up8");
    EXPECT_EQ(frame->GetBucketEntry(11)->sort, 37);
    EXPECT_EQ(frame->GetRisingCount(), 131 + 268 + 291 + 176 + 37);
    EXPECT_EQ(frame->GetFallingCount(), 9 + 21 + 64 + 187 + 243 + 162);
    EXPECT_EQ(PressedButtons(*frame), "11");
}

TEST_F(RiseFallPageframeUISimulatorTest, AnExpiredDataTokenIsRenewedAndTheChainGoesOn) {
    testsupport::Simulator::Control("POST", "/service/expire",
                                    R"({"path":")" + scope + R"(","family":"nyrel2-api"})");
    RiseFallPageframeUI* frame = OpenAndRunChain();
    ASSERT_NE(frame, nullptr) << ::testing::PrintToString(ChainLog());
    const std::vector<std::string> log = ChainLog();
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0], "upDownList 401");
    EXPECT_EQ(log[1], "upDownList 200");
    EXPECT_EQ(log.back(), "upDownList 200");
    EXPECT_FALSE(center.dataToken.empty());
    EXPECT_NE(frame->GetBucketEntry(0), nullptr);
}

}  // namespace
