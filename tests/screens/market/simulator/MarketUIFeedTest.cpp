// The market overview shown signed in against the service simulator: its three charts fill from the index and
// index-futures feeds (points, whole-percent ranges about the previous closes, quote lines), the contribution
// lists arrive, every request of its spine is answered and lands in the data centre, and an expired token is
// renewed once by the data centre, after which each set asks again and the panels fill from the replies.
#include "screens/market/MarketUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/StrategyFixture.h"
#include "foundation/AsyncTask.h"
#include "foundation/DataNode.h"
#include "foundation/FuturePreset.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/LumeriFutureStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "net/NyrelStompClient.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "screens/ScreenHostFixture.h"
#include "screens/Screens.h"
#include "screens/industry/ContributionUI.h"
#include "screens/stock/FeedSlots.h"
#include "support/RecordingDisplay.h"

namespace {

// The feeds' keyed messages, handed from the feed threads to the test's frames.
std::mutex g_feedMutex;
std::vector<UIMessage> g_feedMessages;
std::string g_feedUrl;

std::string FeedUrlNow() {
    return g_feedUrl;
}
std::string FeedTokenNow() {
    return testsupport::Simulator::Token();
}

// The previous closes and the futures reference the simulator's days start from.
constexpr float kListedClose = 22817.35f;
constexpr float kCounterClose = 251.42f;
constexpr float kFuturesReference = 22850.0f;

class MarketUIFeedTest : public replytest::StrategyFixture {
protected:
    void SetUp() override {
        StrategyFixture::SetUp();
        center.memberInfo.memberToken = "mt-test";
        SetMarketClock(nullptr);  // the simulator's day is the machine's
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
        feedPath = scope + "nyrel2-realtime/portfolio/websocket";
        g_feedUrl = "ws://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("http")) + feedPath;
        for (FeedEndpoints::Feed feed : {FeedEndpoints::Feed::kIndex, FeedEndpoints::Feed::kLumeriFuture})
            FeedEndpoints::SetSource(feed, &FeedUrlNow);
        FeedTokens::SetDataTokenSource(&FeedTokenNow);
        ASSERT_TRUE(queue.Start(1));
        StompClientHost stompHost;
        stompHost.taskQueue = &queue;
        stompHost.broadcast = [](int32_t id, uint64_t p1, uint64_t p2) {
            std::lock_guard<std::mutex> lock(g_feedMutex);
            g_feedMessages.push_back(UIMessage{id, p1, p2, nullptr, nullptr});
        };
        stompHost.broadcastText = [](int32_t id, const std::string& text, uint64_t p2) {
            std::lock_guard<std::mutex> lock(g_feedMutex);
            g_feedMessages.push_back(UIMessage{id, 0, p2, nullptr, std::make_shared<const std::string>(text)});
        };
        NyrelStompClient::SetHost(stompHost);
        testsupport::Simulator::Control("POST", "/feeds", R"({"path":")" + scope + R"(","snapshots":true,"rate":0})");
        LumeriFutureStomp::CreatePool();
    }
    void TearDown() override {
        if (overview)
            overview->Close();
        window.Update(0.0f);
        NyrelExponentStompClient::CloseInstance();
        LumeriFutureStomp::CloseAll();
        LumeriFutureStomp::DestroyPool();
        NyrelStompClient::SetHost(StompClientHost());
        queue.Stop();
        testsupport::Simulator::Control("POST", "/feeds", R"({"path":")" + scope + R"(","snapshots":false,"rate":0})");
        for (FeedEndpoints::Feed feed : {FeedEndpoints::Feed::kIndex, FeedEndpoints::Feed::kLumeriFuture})
            FeedEndpoints::SetSource(feed, nullptr);
        FeedTokens::SetDataTokenSource(nullptr);
        {
            std::lock_guard<std::mutex> lock(g_feedMutex);
            g_feedMessages.clear();
        }
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        StrategyFixture::TearDown();
    }

    // Frames: the feeds, the transfers and the overview with its messages, until `done`.
    bool RunOverview(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        auto last = std::chrono::steady_clock::now();
        return RunUntil([&] {
            // Frames as long as they really take: the feed clients time their heart-beats by them.
            const auto now = std::chrono::steady_clock::now();
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            NyrelExponentStompClient::UpdateInstance(dt);
            LumeriFutureStomp::UpdateAll(dt);
            overview->Update(dt);
            if (popup)
                popup->Update(dt);
            center.UpdateKeptSets(dt);
            window.Pump();
            std::vector<UIMessage> feed;
            {
                std::lock_guard<std::mutex> lock(g_feedMutex);
                feed.swap(g_feedMessages);
            }
            for (; seen < window.messages.size(); ++seen)
                feed.push_back(window.messages[seen]);
            for (const UIMessage& message : feed) {
                bool handled = false;
                overview->OnMessage(message, &handled);
                handled = false;
                if (popup)
                    popup->OnMessage(message, &handled);
            }
            return done();
        });
    }
    bool Requested(const std::string& path) {
        for (const replytest::LoggedRequest& request : Logged())
            if (request.path.find(path) != std::string::npos)
                return true;
        return false;
    }
    // The statuses the simulator answered the requests whose path holds `path` with, in order (token
    // requests included).
    std::vector<int> Statuses(const std::string& path) {
        DataNode root;
        JsonDoc(&root).Parse(testsupport::Simulator::Control("GET", "/service/requests?path=" + scope));
        std::vector<int> out;
        for (DataNode* request : replytest::Children(root, "requests"))
            if (replytest::ChildText(*request, "path").find(path) != std::string::npos)
                out.push_back(std::atoi(replytest::ChildText(*request, "status").c_str()));
        return out;
    }

    // The up and down lists the index feed's record of a market holds now (`market` 0 listed, 1 over the
    // counter); false until the record has come. Their lengths follow the stocks' moves at the simulator's clock.
    static bool FeedLists(int32_t market, std::vector<ContributionItem>& up, std::vector<ContributionItem>& down) {
        std::string topic;
        GetText(topic, market == 0 ? 3021 : 3022);
        RefPtr<SubscribedExponent> record = NyrelExponentStompClient::FindExponent(topic);
        return record && indexchart::ReadContributionLists(up, down, record->contentText);
    }
    template <class Row>
    static std::vector<std::string> Symbols(const std::vector<Row>& rows) {
        std::vector<std::string> out;
        for (const Row& row : rows)
            out.push_back(row.symbol);
        return out;
    }
    // True once `up` and `down` list the stocks the feed's lists of `market` name, in their order.
    template <class Row>
    static bool ListsAsFed(int32_t market, const std::vector<Row>& up, const std::vector<Row>& down) {
        std::vector<ContributionItem> fedUp, fedDown;
        return FeedLists(market, fedUp, fedDown) && Symbols(up) == Symbols(fedUp) &&
               Symbols(down) == Symbols(fedDown);
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    AsyncTaskQueue queue;
    std::string feedPath;
    MarketUI* overview = nullptr;
    ContributionUI* popup = nullptr;  // the overview's contribution popup once a test opened it
};

TEST_F(MarketUIFeedTest, TheThreeChartsFillFromTheFeedsAndEveryRequestOfTheSpineIsAnswered) {
    {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        overview = new MarketUI();  // its manager deletes it once it closes
        ASSERT_TRUE(overview->Open(false));
    }
    overview->RequestResize(1600, 800);
    overview->SetVisible(true);
    auto filled = [&] {
        return !overview->GetPoints(IndexChartScreen::kTse).empty() &&
               !overview->GetPoints(IndexChartScreen::kTwo).empty() &&
               !overview->GetPoints(IndexChartScreen::kTxf).empty() &&
               ListsAsFed(0, overview->GetUpList(IndexChartScreen::kTse),
                          overview->GetDownList(IndexChartScreen::kTse)) &&
               ListsAsFed(1, overview->GetUpList(IndexChartScreen::kTwo),
                          overview->GetDownList(IndexChartScreen::kTwo)) &&
               !overview->GetViewer(IndexChartScreen::kTxf)->source.empty();
    };
    ASSERT_TRUE(RunOverview(filled));

    // The index charts: one point a minute from 09:00, inside the day's range, which lies a whole number of
    // percent either side of the previous close.
    struct IndexCase {
        IndexChartScreen::Chart chart;
        float previousClose;
    };
    for (const IndexCase& c : {IndexCase{IndexChartScreen::kTse, kListedClose},
                               IndexCase{IndexChartScreen::kTwo, kCounterClose}}) {
        SCOPED_TRACE(c.chart);
        const std::vector<IndexChartPoint>& points = overview->GetPoints(c.chart);
        EXPECT_EQ(points.front().seconds, 0);  // the day's first row, 09:00:00
        for (size_t i = 1; i < points.size(); ++i)
            EXPECT_EQ(points[i].seconds % 60, 0);
        const float max = overview->GetMaxValue(c.chart), min = overview->GetMinValue(c.chart);
        ASSERT_TRUE(indexchart::IsDrawableRange(max, min));
        EXPECT_NEAR(max - c.previousClose, c.previousClose - min, c.previousClose * 1e-5f);
        const float percent = (max - c.previousClose) * 100.0f / c.previousClose;
        EXPECT_NEAR(percent, std::round(percent), 1e-3f);
        for (const IndexChartPoint& point : points) {
            EXPECT_LE(point.value, max);
            EXPECT_GE(point.value, min);
        }
        EXPECT_EQ(overview->GetGrid(c.chart).size(), static_cast<size_t>(indexchart::kGridLines));
        EXPECT_FALSE(overview->GetViewer(c.chart)->source.empty());
    }
    // The middle grid line is the previous close; the first point carries the hour label.
    char close[16];
    std::snprintf(close, sizeof close, "%.02f", kListedClose);
    EXPECT_EQ(overview->GetGrid(IndexChartScreen::kTse)[2].label, close);
    EXPECT_FALSE(overview->GetPoints(IndexChartScreen::kTse).front().label.empty());

    // The future: its bars from 08:45, one a minute, in a range about its reference.
    const std::vector<IndexChartPoint>& futures = overview->GetPoints(IndexChartScreen::kTxf);
    EXPECT_EQ(futures.front().seconds, 0);
    for (size_t i = 1; i < futures.size(); ++i)
        EXPECT_EQ(futures[i].seconds - futures[i - 1].seconds, 60);
    const float fmax = overview->GetMaxValue(IndexChartScreen::kTxf),
                fmin = overview->GetMinValue(IndexChartScreen::kTxf);
    ASSERT_TRUE(indexchart::IsDrawableRange(fmax, fmin));
    EXPECT_NEAR(fmax - kFuturesReference, kFuturesReference - fmin, 0.01f);
    // The quote line names the futures price in whole points: the last bar's close.
    std::string quoteLine;
    for (const std::string& line : overview->GetViewer(IndexChartScreen::kTxf)->source)
        quoteLine += line;
    char last[16];
    std::snprintf(last, sizeof last, ">%.0f<", futures.back().value);
    EXPECT_NE(quoteLine.find(last), std::string::npos) << quoteLine;

    // The contribution lists hold every stock the feed lists, however many moved each way by now: ups signed,
    // except the up list's last whose figure comes unsigned and keeps its first digit; downs below nought.
    for (const std::vector<ContributionItem>* list :
         {&overview->GetUpList(IndexChartScreen::kTse), &overview->GetUpList(IndexChartScreen::kTwo)}) {
        for (const ContributionItem& item : *list) {
            EXPECT_GT(item.point, 0.0f) << item.symbol;
            std::string number;
            GetText(number, 9, static_cast<double>(item.point));
            EXPECT_EQ(item.pointText, (&item == &list->back() ? "" : "+") + number) << item.symbol;
        }
    }
    for (const std::vector<ContributionItem>* list :
         {&overview->GetDownList(IndexChartScreen::kTse), &overview->GetDownList(IndexChartScreen::kTwo)}) {
        for (const ContributionItem& item : *list) {
            EXPECT_LT(item.point, 0.0f) << item.symbol;
            EXPECT_EQ(item.pointText.front(), '-') << item.symbol;
        }
    }

    // The spine: every request sent and its reply kept by the data centre. The market's corporate figures are
    // asked for under text 3002's symbol; the data centre files only "TSE" and "OTC" as the market's, so only
    // the request is checked here.
    ASSERT_TRUE(RunOverview([&] {
        return center.sectorLongRankingList.Size() > 0 && !center.etfHoldings0050.empty() &&
               center.marketCorporateList.Size() > 0 && !center.stockFuturesVolumeRanking.empty() &&
               Requested("api/realtime/upDownTrendline") && !overview->GetMoneyFlowUpdatedAt().empty();
    }));
    for (const char* path : {"api/realtime/mainSectorLongRanking", "api/realtime/mainSectorShortRanking",
                             "api/data/BU1-10010a/0050/1", "api/realtime/moneyFlow",
                             "api/velquor/stockFuturesVolumeRanking", "api/data/BU1-10005b", "api/data/BU1-10002a/",
                             "api/realtime/upDownCount"})
        EXPECT_TRUE(Requested(path)) << path;
    EXPECT_TRUE(std::any_of(std::begin(center.moneyFlow), std::end(center.moneyFlow),
                            [](float value) { return value != 0.0f; }));
}

TEST_F(MarketUIFeedTest, AnExpiredTokenIsRenewedOnceAndEverySetAsksAgain) {
    ExpireTokens();
    {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        overview = new MarketUI();
        ASSERT_TRUE(overview->Open(false));
    }
    overview->RequestResize(1600, 800);
    overview->SetVisible(true);
    // The sets ask at their own times, the advance/decline counts among the last on a busy machine: each is
    // waited for until the service has answered it.
    const char* const sets[] = {"api/realtime/moneyFlow", "api/data/BU1-10010a/0050/1", "api/data/BU1-10005b",
                                "api/realtime/upDownCount"};
    const auto answered = [&] {
        for (const char* path : sets) {
            const std::vector<int> statuses = Statuses(path);
            if (statuses.empty() || statuses.back() != 200)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(RunOverview([&] {
        return center.sectorLongRankingList.Size() > 0 && !center.etfHoldings0050.empty() &&
               center.marketCorporateList.Size() > 0 && !center.stockFuturesVolumeRanking.empty() &&
               !overview->GetMoneyFlowUpdatedAt().empty() && answered();
    }));
    // The sign-in's token and one renewal. The first set to ask met the expired token and asked again; the
    // others asked once the renewal had dropped it, or met it as well, and each got its answer in the end.
    EXPECT_EQ(Statuses(scope + "nyrel2-api/auth").size(), 2u);
    EXPECT_EQ(Statuses("api/realtime/mainSectorLongRanking"), (std::vector<int>{401, 200}));
    for (const char* path : sets) {
        const std::vector<int> statuses = Statuses(path);
        ASSERT_FALSE(statuses.empty()) << path;
        EXPECT_EQ(statuses.back(), 200) << path;
        EXPECT_LE(statuses.size(), 2u) << path;
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 401), static_cast<long>(statuses.size()) - 1) << path;
    }
}

// The presets the panels name their rows from, for one test.
class ScopedOverviewPresets {
public:
    ScopedOverviewPresets() {
        testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        testsupport::ScopedFileSystem use(&media);
        StockPreset::Table().SetNameColumn(2);
        FuturePreset::Table().SetNameColumn(2);
        loaded = StockPreset::LoadFile("stock.txt") && FuturePreset::LoadFile("future.txt");
    }
    ~ScopedOverviewPresets() {
        StockPreset::Table().Clear();
        FuturePreset::Table().Clear();
    }
    bool loaded = false;
};

// With the token expired, every family meets one 401 at most, the token is renewed, and each panel fills from
// the simulator's replies: the main sectors (the long ranking ends flat), the 0050 constituents, the
// advance/decline buckets it shares with the overview, the stock futures and the market figures.
TEST_F(MarketUIFeedTest, AfterAnExpiredTokenEveryFamilyIsAnsweredAndThePanelsFill) {
    ScopedOverviewPresets presets;
    ASSERT_TRUE(presets.loaded);
    // The constituents as the service lists them: the date, the fund, then the stock.
    AddRule(R"("route":"BU1-10010a","body":"{\"Data\":[[\"20261130\",\"0050\",\"2330\"],)"
            R"([\"20261130\",\"0050\",\"2317\"],[\"20261130\",\"0050\",\"2454\"]]}")");
    ExpireTokens();
    {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        overview = new MarketUI();
        ASSERT_TRUE(overview->Open(false));
    }
    overview->RequestResize(1600, 800);
    overview->SetVisible(true);
    // Every family's request answered, the money flow's too: its first ask comes a little after the others',
    // and the panels can fill before it.
    const char* const families[] = {"api/realtime/mainSectorLongRanking",
                                    "api/realtime/mainSectorShortRanking",
                                    "api/data/BU1-10010a/0050/1",
                                    "api/realtime/moneyFlow",
                                    "api/velquor/stockFuturesVolumeRanking",
                                    "api/data/BU1-10005b",
                                    "api/data/BU1-10002a/",
                                    "api/realtime/upDownCount"};
    const auto answered = [&] {
        for (const char* path : families) {
            const std::vector<int> statuses = Statuses(path);
            if (statuses.empty() || statuses.back() != 200)
                return false;
        }
        return true;
    };
    // The service has answered a reply some frames before the panel reads it: the institutional and margin
    // figures are waited for on the panel itself.
    const auto figuresShown = [&] {
        for (VCLabel* label :
             {overview->GetForeignLabel(), overview->GetTrustLabel(), overview->GetSelfLabel(),
              overview->GetFinancingLabel(), overview->GetMarginLabel()})
            if (label->caption == "- -" || label->caption == "-")
                return false;
        return true;
    };
    const bool filled = RunOverview([&] {
        return overview->GetSectors().size() == 13 && !overview->GetWeightStocks().empty() &&
               overview->GetUpDownBuckets().size() == 12 && !overview->GetFuturesRows().empty() &&
               overview->GetSumLabel()->caption != "- -" && Requested("api/realtime/upDownTrendline") &&
               answered() && figuresShown();
    });
    ASSERT_TRUE(filled) << overview->GetSectors().size() << " sectors, " << overview->GetWeightStocks().size()
                        << " constituents, " << overview->GetUpDownBuckets().size() << " buckets, "
                        << overview->GetFuturesRows().size() << " futures, sum "
                        << overview->GetSumLabel()->caption;
    for (const char* path : families) {
        const std::vector<int> statuses = Statuses(path);
        ASSERT_FALSE(statuses.empty()) << path;
        EXPECT_EQ(statuses.back(), 200) << path;
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 401), static_cast<long>(statuses.size()) - 1) << path;
    }
    // The long ranking's sectors rise and its last is flat; the short one's fall: net flow is chosen and the
    // largest rise leads.
    EXPECT_TRUE(overview->GetNetFlowButton()->down);
    EXPECT_GT(overview->GetSectors().front().value1, 0.0f);
    EXPECT_LT(overview->GetSectors().back().value1, 0.0f);
    EXPECT_GT(overview->GetSectorScaleTop(), 0.0f);
    for (const SectorRow& sector : overview->GetSectors())  // a sector's Chinese name, not its code
        EXPECT_TRUE(!sector.name.empty() && static_cast<unsigned char>(sector.name[0]) >= 0x80)
            << sector.name;
    // The constituents named from the stock table; the futures rows from the futures table, a live topic each.
    ASSERT_EQ(overview->GetWeightStocks().size(), 3u);
    EXPECT_EQ(overview->GetWeightStocks().front().symbol, "2330");
    EXPECT_EQ(overview->GetWeightStocks().front().name, "台積電");
    EXPECT_GE(overview->GetFuturesRows().size(), 10u);
    for (const FuturesRow& row : overview->GetFuturesRows()) {
        EXPECT_FALSE(row.name.empty()) << row.stockId;
        EXPECT_NE(row.futuresSymbol.find(row.code), std::string::npos);
    }
    EXPECT_GT(overview->GetMaxBucketCount(), 0);
    for (const UpDownBucket& bucket : overview->GetUpDownBuckets())
        EXPECT_GT(bucket.count, 0) << bucket.bucketIndex;
    // The three institutional categories are found by their codes, and the margin balance is a real figure.
    for (VCLabel* label : {overview->GetForeignLabel(), overview->GetTrustLabel(), overview->GetSelfLabel(),
                           overview->GetFinancingLabel(), overview->GetMarginLabel()}) {
        EXPECT_NE(label->caption, "- -");
        EXPECT_NE(label->caption, "-");
        EXPECT_NE(label->caption, "0.00");
    }
}

// The twelve buckets of the overview as the service names them, one missing, and trend points inside and
// outside the session: the bars take the eleven, the series only the session's minutes.
TEST_F(MarketUIFeedTest, TheRiseFallBucketsAndTheirTrendFillTheAdvanceDeclinePanels) {
    AddRule(R"("route":"upDownCount","body":"{\"labels\":[\"-8\",\"-6\",\"-4\",\"-2\",\"-1\",\"-0\",)"
            R"(\"+0\",\"+1\",\"+2\",\"+4\",\"+6\",\"+9\"],\"counts\":[\"3\",\"5\",\"9\",\"20\",)"
            R"(\"41\",\"60\",\"70\",\"52\",\"30\",\"12\",\"6\",\"4\"]}")");
    AddRule(R"("route":"upDownTrendline","body":"{\"labels\":[\"-8\",\"-6\",\"-4\",\"-2\",\"-1\",)"
            R"(\"-0\",\"+0\",\"+1\",\"+2\",\"+4\",\"+6\",\"+9\"],\"trend\":[[],[],[],)"
            R"([{\"time\":\"0901\",\"count\":\"7\"}],[],[],[],[],)"
            R"([{\"time\":\"0859\",\"count\":\"99\"},{\"time\":\"0901\",\"count\":\"11\"},)"
            R"({\"time\":\"1330\",\"count\":\"13\"},{\"time\":\"1340\",\"count\":\"99\"}],[],[],[]]}")");
    {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        overview = new MarketUI();
        ASSERT_TRUE(overview->Open(false));
    }
    overview->RequestResize(1600, 800);
    overview->SetVisible(true);
    ASSERT_TRUE(RunOverview([&] { return !overview->GetRiseSeries().empty(); }));
    ASSERT_EQ(overview->GetUpDownBuckets().size(), 11u);  // "+9" is none of the twelve
    EXPECT_EQ(overview->GetUpDownBuckets().back().bucketIndex, 10);
    EXPECT_EQ(overview->GetMaxBucketCount(), 70);
    ASSERT_EQ(overview->GetRiseSeries().size(), 271u);
    EXPECT_EQ(overview->GetRiseSeries()[1], 11);
    EXPECT_EQ(overview->GetRiseSeries()[270], 13);
    EXPECT_EQ(overview->GetFallSeries()[1], 7);
    EXPECT_EQ(overview->GetTrendScaleMax(), 16);
}

// The simulator's fixtures put in place of the overview's topics: an index without a previous close draws no
// curve, and a future whose day high equals its low keeps one percent either side of its reference.
// The listed index's and the futures quote's topics stand for the fixtures; the others stay.
const char* const kListedTopic = "/topic/securitiesIndex.1";
const char* const kFuturesTopic = "/topic/futures.TXF";
const char* const kIndexFixture = "/topic/securitiesIndex.9999";
const char* const kFutureFixture = "/topic/futures.FLAT";
std::string IndexTopic(const std::string& topic) {
    return topic == kListedTopic ? kIndexFixture : topic;
}
std::string FutureTopic(const std::string& topic) {
    return topic == kFuturesTopic ? kFutureFixture : topic;
}
RefPtr<SubscribedExponent> FindIndexFixture(const std::string& topic) {
    return NyrelExponentStompClient::FindExponent(IndexTopic(topic));
}
bool SubscribeIndexFixture(const std::string& topic, std::string& id) {
    return NyrelExponentStompClient::SubscribeIndex(IndexTopic(topic), id);
}
RefPtr<SubscribedFuture> FindFutureFixture(const std::string& topic) {
    return LumeriFutureStomp::FindQuote(FutureTopic(topic));
}
bool SubscribeFutureFixture(const std::string& topic, std::string& id) {
    return LumeriFutureStomp::SubscribeTopic(FutureTopic(topic), id);
}

TEST_F(MarketUIFeedTest, AnIndexWithoutPreviousCloseHasNoCurveAndAFlatFutureKeepsOnePercent) {
    kit::IndexSubscribeSlot::Set(&SubscribeIndexFixture);
    kit::IndexFindSlot::Set(&FindIndexFixture);
    kit::FutureSubscribeSlot::Set(&SubscribeFutureFixture);
    kit::FutureFindSlot::Set(&FindFutureFixture);
    {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        overview = new MarketUI();
        ASSERT_TRUE(overview->Open(false));
    }
    overview->RequestResize(1600, 800);
    overview->SetVisible(true);
    // The range of the future is set when its bars arrive after its quote: the feed updates until then.
    int frames = 0;
    const bool filled = RunOverview([&] {
        if (++frames % 200 == 0)
            testsupport::Simulator::Control("POST", "/feeds/tick", R"({"path":")" + scope + R"("})");
        return !overview->GetPoints(IndexChartScreen::kTse).empty() &&
               indexchart::IsDrawableRange(overview->GetMaxValue(IndexChartScreen::kTxf),
                                           overview->GetMinValue(IndexChartScreen::kTxf));
    });
    kit::IndexSubscribeSlot::Set(nullptr);
    kit::IndexFindSlot::Set(nullptr);
    kit::FutureSubscribeSlot::Set(nullptr);
    kit::FutureFindSlot::Set(nullptr);
    ASSERT_TRUE(filled);
    RefPtr<SubscribedExponent> record = NyrelExponentStompClient::FindExponent(kIndexFixture);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->previousClose.empty());
    // The points are there, but no curve: the range is not one a curve can be drawn in.
    indexchart::ChartCurve curve;
    indexchart::BuildCurve(curve, overview->GetPoints(IndexChartScreen::kTse),
                           overview->GetMaxValue(IndexChartScreen::kTse),
                           overview->GetMinValue(IndexChartScreen::kTse), 0, 0, 800, 200);
    EXPECT_TRUE(curve.segments.empty());
    EXPECT_FALSE(indexchart::IsDrawableRange(overview->GetMaxValue(IndexChartScreen::kTse),
                                             overview->GetMinValue(IndexChartScreen::kTse)));
    EXPECT_FLOAT_EQ(overview->GetMaxValue(IndexChartScreen::kTxf), 17200.0f * 1.01f);
    EXPECT_FLOAT_EQ(overview->GetMinValue(IndexChartScreen::kTxf), 17200.0f * 0.99f);
}

// The overview's contribution popup on the simulator's list topics: both markets read, figures without a sign
// keeping their first digit, the sort buttons on the up list, and a market switch with its own scroll ranges.
TEST_F(MarketUIFeedTest, TheContributionPopupListsBothMarketsAndSortsThem) {
    RegisterScreens();
    {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        overview = new MarketUI();  // its manager deletes it once it closes
        ASSERT_TRUE(overview->Open(false));
        overview->RequestResize(1600, 800);
        overview->SetVisible(true);
        kit::Find(overview, "ViewContribButton")->CallHandler(kHandlerClick, VCEventArgs());
    }
    popup = dynamic_cast<ContributionUI*>(overview->GetContributionPopup());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(RunOverview([&] {
        return ListsAsFed(0, popup->GetUpList(0), popup->GetDownList(0)) &&
               ListsAsFed(1, popup->GetUpList(1), popup->GetDownList(1));
    }));
    EXPECT_EQ(popup->SelectedMarket(), 0);
    for (int32_t market = 0; market < ContributionUI::kMarkets; ++market) {
        SCOPED_TRACE(market);
        for (const ContributionRow& row : popup->GetUpList(market)) {
            std::string number;
            GetText(number, 9, static_cast<double>(row.point));
            const bool signedPoint = row.pointText.front() == '+';
            EXPECT_EQ(row.pointText, (signedPoint ? "+" : "") + number) << row.symbol;
            EXPECT_FALSE(row.price.empty());
            EXPECT_NE(row.changeText.find('('), std::string::npos);
        }
        for (const ContributionRow& row : popup->GetDownList(market))
            EXPECT_LT(row.point, 0.0f);
    }
    // Two clicks on the up list's point column: descending, then ascending.
    VCButton* pointButton = popup->GetSortButton(1);
    for (bool descending : {true, false}) {
        pointButton->down = !pointButton->down;
        pointButton->CallHandler(kHandlerClick, VCEventArgs());
        const std::vector<ContributionRow>& up = popup->GetUpList(0);
        for (size_t i = 1; i < up.size(); ++i)
            EXPECT_EQ(descending ? up[i - 1].point >= up[i].point : up[i - 1].point <= up[i].point, true)
                << i;
    }
    popup->GetMarketButton(1)->CallHandler(kHandlerClick, VCEventArgs());
    EXPECT_EQ(popup->SelectedMarket(), 1);
    const int32_t h = kit::Find(popup, "NameLabel")->height;
    const int32_t upRows = static_cast<int32_t>(popup->GetUpList(1).size());
    EXPECT_EQ(popup->GetScrollBar(0)->max, std::max(0, upRows * h - popup->GetLongPanel()->height));
    EXPECT_GE(popup->GetScrollBar(1)->max, 0);
    popup->OnCancel(nullptr, VCEventArgs());
    popup = nullptr;
}

}  // namespace
