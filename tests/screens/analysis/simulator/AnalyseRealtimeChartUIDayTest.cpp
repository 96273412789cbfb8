// The intraday chart panel against the service simulator's scripted day: a show asks once for each of its
// series and builds the CDP levels, both EMA lines and the flows (a missing flow minute carries the running
// sum); a stock change while replies are in flight builds only the new stock's series; a 401 on the flow is
// asked again once the data centre holds the renewed token; a stock without a price limit scales its limit
// range by the day's excursion; the day's trades list their bid a tick below the price and leave the auctions
// unmarked.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "controls/VCListBox.h"
#include "datacenter/DataApiFixture.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseRealtimeChartUIFixture.h"
#include "support/PinnedSimulator.h"
#include "support/RecordingDisplay.h"

namespace {

// The panel with its trade list in reach (the intraday probe's).
class ListProbe : public intradaytest::PanelProbe {
public:
    using intradaytest::PanelProbe::PanelProbe;
};

// The element's text in an XML reply element, empty when it is missing.
std::string Member(const std::string& xml, const std::string& name) {
    const std::string open = "<" + name + ">";
    const size_t at = xml.find(open);
    if (at == std::string::npos)
        return {};
    const size_t start = at + open.size();
    return xml.substr(start, xml.find('<', start) - start);
}

std::vector<double> Numbers(const std::string& text) {
    std::vector<double> out;
    for (const char* at = text.c_str(); *at;) {
        char* end = nullptr;
        out.push_back(std::strtod(at, &end));
        if (end == at)
            break;
        at = *end == ',' ? end + 1 : end;
    }
    return out;
}

// The exchange's price step of a listed stock at a price.
double TickAt(double price) {
    return price < 10     ? 0.01
           : price < 50   ? 0.05
           : price < 100  ? 0.1
           : price < 500  ? 0.5
           : price < 1000 ? 1.0
                          : 5.0;
}

class AnalyseRealtimeChartUIDayTest : public replytest::DataApiFixture {
protected:
    // The scripted day as it stands at 11:00 on a trading Wednesday, whatever the hour the suite runs at.
    static void SetUpTestSuite() {
        DataApiFixture::SetUpTestSuite();
        testsupport::PinnedSimulator::Start();
    }
    static void TearDownTestSuite() { testsupport::PinnedSimulator::Stop(); }
    void SetUp() override {
        ASSERT_TRUE(testsupport::PinnedSimulator::Started())
            << "the suite's own simulator did not start: " << testsupport::PinnedSimulator::StateDir();
        DataApiFixture::SetUp();
        testsupport::PinnedSimulator::Pin(2026, 12, 9, 11, 0);
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
        AnalyseRealtimeChartUI::SetSubscriber(&intradaytest::SubscribeAlways);
    }
    void TearDown() override {
        if (panel)
            panel->Close();
        window.Update(0.0f);
        AnalyseRealtimeChartUI::SetSubscriber(nullptr);
        testsupport::PinnedSimulator::Unpin();
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        DataApiFixture::TearDown();
    }

    // The model's day of `symbol` as the frame builds it: the simulator's 1-minute bars as minute rows, a
    // flow minute per row keyed as the net-flow records are, and the last bar's close as the last trade.
    void LoadOwnerDay(const std::string& symbol) {
        const size_t seen = window.messages.size();
        ASSERT_TRUE(center.RequestMinuteKLineHistory(1, symbol, false, false, "test"));
        // This request's reply, not whatever comes first: a panel already open may have replies in flight.
        const auto ownReply = [&] {
            const auto first = window.messages.begin() + static_cast<std::ptrdiff_t>(seen);
            return std::find_if(first, window.messages.end(), [](const UIMessage& message) {
                return message.id == GameCenter::kMsgMinuteKLineHistory && message.p2 == 1;
            });
        };
        ASSERT_TRUE(RunUntil([&] { return ownReply() != window.messages.end(); }));
        window.messages.erase(ownReply());  // the owner's own reply; the panel's stay
        GuardedList<datacenter::MinK>& list = *center.MinuteKLineList(1);
        ASSERT_GT(list.Size(), 30u);
        owner.SetStock(symbol);
        owner.minuteBars_.clear();
        owner.largeTradeSeries_.clear();
        for (size_t i = 0; i < list.Size(); ++i) {
            RefPtr<datacenter::MinK> bar = list.At(i);
            ASSERT_EQ(bar->time.size(), 12u);
            SelectedStock::MinuteBar row;
            row.rawTime = bar->time;
            row.time = bar->time.substr(0, 4) + "/" + bar->time.substr(4, 2) + "/" + bar->time.substr(6, 2) +
                       " " + bar->time.substr(8, 2) + ":" + bar->time.substr(10, 2);
            row.secondsFrom0900 =
                std::stoi(bar->time.substr(8, 2)) * 3600 + std::stoi(bar->time.substr(10, 2)) * 60 - 32400;
            row.open = bar->open;
            row.high = bar->high;
            row.low = bar->low;
            row.close = bar->close;
            row.volume = bar->volume;
            row.avgPrice = bar->avgPrice;
            owner.minuteBars_.push_back(row);
            SelectedStock::LargeTradeMinute minute;
            minute.time = bar->time;
            minute.seconds = row.secondsFrom0900;
            minute.value0 = static_cast<int64_t>(i) * 3;
            owner.largeTradeSeries_.push_back(minute);
        }
        const SelectedStock::MinuteBar& last = owner.minuteBars_.back();
        owner.lastMatchTime_ = last.time + ":00";
        owner.lastPrice_ = last.close;
        owner.referencePrice_ = owner.minuteBars_.front().open;
        owner.limitUpPrice_ = owner.referencePrice_ * 1.1f;
        owner.limitDownPrice_ = owner.referencePrice_ * 0.9f;
        owner.highPrice_ = owner.lowPrice_ = last.close;
        owner.totalVolume_ = 0;
        for (const SelectedStock::MinuteBar& row : owner.minuteBars_)
            owner.totalVolume_ += row.volume;
    }
    // The simulator's quote of `symbol` as the live record holds it: limits and reference, last trade, day
    // range.
    void LoadOwnerQuote(const std::string& symbol) {
        const int seen = window.Count(GameCenter::kMsgStockMatch);
        ASSERT_TRUE(center.RequestStockMatch(R"({"symbols":[")" + symbol + R"("]})", 0, false, "quote"));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgStockMatch, seen + 1));
        ASSERT_EQ(center.matchList.Size(), 1u);
        quoteXml = center.matchList.At(0)->matchText;
        const std::vector<double> limits = Numbers(Member(quoteXml, "bullBearRefPx"));
        const std::vector<double> range = Numbers(Member(quoteXml, "dayHighLow"));
        ASSERT_EQ(limits.size(), 3u) << quoteXml;
        ASSERT_EQ(range.size(), 2u) << quoteXml;
        owner.limitUpPrice_ = static_cast<float>(limits[0]);
        owner.limitDownPrice_ = static_cast<float>(limits[1]);
        owner.referencePrice_ = static_cast<float>(limits[2]);
        owner.highPrice_ = static_cast<float>(range[0]);
        owner.lowPrice_ = static_cast<float>(range[1]);
    }
    void OpenPanel() {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        panel = new ListProbe(&owner);  // its manager deletes it once it closes
        ASSERT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        panel->SetVisible(true);
    }
    // Frames of the panel and of the data centre's kept sets (which renew the token themselves) until `done`;
    // each message the window takes is handed to the panel as the screen manager would.
    bool RunPanel(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        return RunUntil([&] {
            panel->Update(0.016f);
            center.UpdateKeptSets(0.016f);
            window.Pump();
            for (; seen < window.messages.size(); ++seen) {
                const UIMessage message = window.messages[seen];
                bool handled = false;
                panel->OnMessage(message, &handled);
            }
            return done();
        });
    }
    int Replies(int32_t id, int64_t p2 = -1) {
        int n = 0;
        for (const UIMessage& message : window.messages)
            n += message.id == id && (p2 < 0 || message.p2 == static_cast<uint64_t>(p2)) ? 1 : 0;
        return n;
    }
    bool AllFourReplied() {
        return Replies(GameCenter::kMsgCandleChart, 1) > 0 &&
               Replies(GameCenter::kMsgMinuteKLineHistory, 5) > 0 &&
               Replies(GameCenter::kMsgMinuteKLineHistory, 30) > 0 &&
               Replies(GameCenter::kMsgSellBuyMinutes) > 0;
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    intradaytest::OwnerProbe owner;
    ListProbe* panel = nullptr;
    std::string quoteXml;
};

TEST_F(AnalyseRealtimeChartUIDayTest, AShowAsksOnceForEachSeriesAndBuildsCdpEmaLinesAndFlows) {
    LoadOwnerDay("2317");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return AllFourReplied(); }));
    for (int i = 0; i < 20; ++i)
        panel->Update(0.016f);
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("mkHistory/5/2317"), 1);
    EXPECT_EQ(Sent("mkHistory/30/2317"), 1);
    EXPECT_EQ(Sent("velquor/sellBuyMinutes"), 1);
    EXPECT_EQ(Logged().size(), 5u);  // and the owner's 1-minute history

    // CDP from the day before: its levels lie in order around it.
    EXPECT_GT(panel->cdpValues_[AnalyseRealtimeChartUI::kCdpAh],
              panel->cdpValues_[AnalyseRealtimeChartUI::kCdpNh]);
    EXPECT_GT(panel->cdpValues_[AnalyseRealtimeChartUI::kCdpCdp], 0.0f);
    EXPECT_GT(panel->cdpValues_[AnalyseRealtimeChartUI::kCdpNl],
              panel->cdpValues_[AnalyseRealtimeChartUI::kCdpAl]);

    // One point per bar of today after the carried value at 09:00; three days of bars seed the line.
    const size_t todayFive = (owner.minuteBars_.size() + 4) / 5;
    ASSERT_EQ(panel->ema5Series.size(), todayFive + 1);
    EXPECT_EQ(panel->ema5Series.front().time, 0.0f);
    EXPECT_GT(panel->ema5Series.front().value, 0.0f);
    EXPECT_EQ(panel->ema5Series[1].time, 300.0f);
    EXPECT_EQ(panel->ema30Series.size(), (owner.minuteBars_.size() + 29) / 30 + 1);

    // The flows: every minute but the missing one has its net flow; the missing one carries the sum.
    ASSERT_EQ(panel->flowRecords.size(), owner.largeTradeSeries_.size());
    int missing = 0;
    for (size_t i = 1; i < panel->flowRecords.size(); ++i) {
        const FlowRecord& record = panel->flowRecords[i];
        if (record.netFlow != 0.0)
            continue;
        ++missing;
        EXPECT_EQ(record.key.substr(8), "0915");
        EXPECT_EQ(record.netFlowSum, panel->flowRecords[i - 1].netFlowSum);
    }
    EXPECT_EQ(missing, 1);
}

TEST_F(AnalyseRealtimeChartUIDayTest, AStockChangeWithRepliesInFlightBuildsOnlyTheNewStocksSeries) {
    LoadOwnerDay("2317");
    OpenPanel();
    panel->Update(0.016f);
    panel->Update(0.016f);  // the first stock's requests are out
    LoadOwnerDay("0050");
    owner.Notify(SelectedStock::Change::kStock);
    owner.Notify(SelectedStock::Change::kMinuteBars);
    ASSERT_TRUE(RunPanel([&] {
        return Sent("mkHistory/5/0050") > 0 && center.MinuteKLineList(5)->name == "0050" &&
               Replies(GameCenter::kMsgMinuteKLineHistory, 5) >= 2 && !panel->ema5Series.empty() &&
               panel->cdpValues_[AnalyseRealtimeChartUI::kCdpCdp] > 0.0f &&
               center.candleChartList1.name == "0050";
    }));
    // The ETF trades near 190, the first stock near 500: every value built is the ETF's.
    for (const SeriesPoint& point : panel->ema5Series)
        EXPECT_LT(point.value, 300.0f);
    for (float value : panel->cdpValues_)
        EXPECT_LT(value, 300.0f);
    EXPECT_EQ(Sent("BU1-10001a/0050/999"), 1);
}

TEST_F(AnalyseRealtimeChartUIDayTest, A401OnTheFlowRenewsTheTokenAndTheRenewedTokenAsksAgain) {
    AddRule(R"("route":"velquor/sellBuyMinutes","status":401,"times":1)");
    const std::string firstToken = center.dataToken;
    LoadOwnerDay("2317");
    OpenPanel();
    // Each request gives one reply message, so the replies count the requests. The simulator's request log
    // is no measure here: it keeps only the latest requests of all the tests that run beside this one.
    ASSERT_TRUE(RunPanel([&] {
        return Replies(GameCenter::kMsgSellBuyMinutes) == 2 && !panel->flowRecords.empty() &&
               panel->flowRecords.back().netFlowSum != 0.0;
    }));
    std::vector<int64_t> statuses;
    for (const UIMessage& message : window.messages) {
        if (message.id == GameCenter::kMsgSellBuyMinutes)
            statuses.push_back(replytest::Status(message));
    }
    EXPECT_EQ(statuses, (std::vector<int64_t>{401, 0}));
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_GE(Replies(GameCenter::kMsgDataToken), 1);
    // More frames, then until nothing is in flight: no third request went out.
    for (int i = 0; i < 30; ++i)
        panel->Update(0.016f);
    ASSERT_TRUE(RunPanel([&] { return connection.TransferCount() == 0; }));
    EXPECT_EQ(Replies(GameCenter::kMsgSellBuyMinutes), 2);
}

// A stock without a price limit states 9999.95: its limit range is ±10 % of the reference, widened in whole
// tenths past the day's excursion (the simulator's 6770 climbs past +10 % by mid-morning), never 9999.95.
TEST_F(AnalyseRealtimeChartUIDayTest, AStockWithoutAPriceLimitScalesItsLimitRangeByTheDaysExcursion) {
    LoadOwnerDay("6770");
    LoadOwnerQuote("6770");
    ASSERT_FLOAT_EQ(owner.limitUpPrice_, 9999.95f);
    OpenPanel();
    panel->Update(0.016f);
    panel->modeButton_->down = true;  // the limit range
    panel->BuildPriceRanges();
    const double r = owner.referencePrice_;
    const double excursion = std::max(std::fabs(owner.highPrice_ - r), std::fabs(owner.lowPrice_ - r)) / r;
    const double up = panel->limitTop / r - 1.0;
    EXPECT_NEAR(1.0 - panel->limitBottom / r, up, 1e-6) << "symmetric about the reference";
    EXPECT_NEAR(up * 10.0, std::round(up * 10.0), 1e-5) << "a whole tenth: " << up;
    EXPECT_GE(up, 0.1 - 1e-6);
    if (excursion > 0.1) {
        EXPECT_GT(up, excursion) << "the day lies inside the range";
        EXPECT_LE(up - 0.1, excursion + 1e-6) << "the smallest such tenth";
    } else {
        EXPECT_NEAR(up, 0.1, 1e-6);
    }
    EXPECT_LT(panel->limitTop, 9990.0);
    EXPECT_DOUBLE_EQ(panel->priceTop, panel->limitTop);
    EXPECT_DOUBLE_EQ(panel->priceBottom, panel->limitBottom);
}

// The page frame's day of trades (the history page it asks for) in the trade list: each trade went through at
// the ask, so its bid is a tick below and its volume red; the opening auction at 09:00:30, and the closing
// one at 13:30:00 once the session is over, carry no large-trade mark.
TEST_F(AnalyseRealtimeChartUIDayTest, TheDaysTradesListTheirBidATickBelowAndLeaveTheAuctionsUnmarked) {
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    registry.Clear();
    LoadOwnerDay("2317");
    LoadOwnerQuote("2317");
    // The quote topic's message, then the history page the frame asks for.
    const std::string content = R"({\"match\":\")" + Member(quoteXml, "match") +
                                R"(\",\"bullBearRefPx\":\")" + Member(quoteXml, "bullBearRefPx") +
                                R"(\",\"tradingSession\":0})";
    registry.HandleMessage("sub-2317", "/topic/quote.2317", R"({"content":")" + content + R"("})");
    ASSERT_TRUE(center.RequestMatchDetailsTag("2317", "TWSE", false, "test"));
    RefPtr<LumeriStock> live = registry.Find("2317");
    ASSERT_TRUE(live);
    ASSERT_TRUE(RunUntil([&] {
        RefMutexLock lock(registry.Mutex());
        return !live->content.empty();
    }));
    {
        RefMutexLock lock(registry.Mutex());
        live->LoadMatchRows();
        ASSERT_GT(live->rows.size(), 30u);
    }
    OpenPanel();
    panel->RebuildTradeList();
    const std::vector<std::string>& cells = panel->detailListBox_->items;
    ASSERT_GE(cells.size(), 6u * 30);
    ASSERT_EQ(cells.size() % 6, 0u);
    const size_t rows = cells.size() / 6;
    int marked = 0;
    for (size_t i = 0; i < rows; ++i) {
        const std::string* row = &cells[6 * i];  // time, bid, ask, price, volume, mark; newest first
        const double price = std::atof(row[3].c_str() + 2);
        const double bid = std::atof(row[1].c_str() + 2);
        EXPECT_NEAR(price - bid, TickAt(price - 1e-6), 1e-6) << row[0] << " " << row[1] << " " << row[3];
        EXPECT_EQ(row[2].substr(2), row[3].substr(2)) << row[0];
        EXPECT_EQ(row[4][1], 'r') << row[0];
        marked += row[5].size() > 2 ? 1 : 0;
    }
    EXPECT_GT(marked, 0) << "large trades are marked";
    const std::string* opening = &cells[6 * (rows - 1)];
    EXPECT_EQ(opening[0], "09:00:30");
    EXPECT_EQ(opening[5].size(), 2u) << opening[5];
    if (cells[0] == "13:30:00")
        EXPECT_EQ(cells[5].size(), 2u) << cells[5];
    registry.Clear();
}

}  // namespace
