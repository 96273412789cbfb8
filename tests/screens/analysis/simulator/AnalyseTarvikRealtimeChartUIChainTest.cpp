// The Tarvik intraday chart panel against the service simulator's scripted day: a show asks for the day bars,
// then the daily EMA-23, for the 5-minute EMA line and the buy/sell minutes, and builds the day-before levels
// and the flows' net flows from them; the
// stock's Tarvik long/short history becomes the signal rows and marks; a 401 on the 5-minute EMA is asked
// again once the renewed Tarvik token is held.
#include "screens/analysis/AnalyseTarvikRealtimeChartUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseTarvikRealtimeChartUIFixture.h"
#include "support/PinnedSimulator.h"
#include "support/RecordingDisplay.h"

namespace {

class AnalyseTarvikRealtimeChartUIChainTest : public replytest::DataApiFixture {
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
        SetFivePriceSubscriber(&intradaytest::SubscribeAlways);
        profile.profilePath = folder.File("profile.xml");
        // Every line on.
        profile.CDPSwitch = profile.EMASwitch = profile.MASwitch = profile.LastDaySwitch = 1;
        std::fill(std::begin(profile.EMA), std::end(profile.EMA), 1);
        std::fill(std::begin(profile.MA), std::end(profile.MA), 1);
        std::fill(std::begin(profile.LastDay), std::end(profile.LastDay), 1);
        ASSERT_TRUE(center.RequestTarvikToken("test"));
        ASSERT_TRUE(RunUntil([&] { return !center.roleTokenPending.tarvik && !center.tarvikToken.empty(); }));
    }
    void TearDown() override {
        if (panel)
            panel->Close();
        window.Update(0.0f);
        SetFivePriceSubscriber(nullptr);
        testsupport::PinnedSimulator::Unpin();
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        DataApiFixture::TearDown();
    }

    // The model's day of `symbol` as the frame builds it from the simulator's 1-minute bars.
    void LoadOwnerDay(const std::string& symbol) {
        const size_t seen = window.messages.size();
        ASSERT_TRUE(center.RequestMinuteKLineHistory(1, symbol, false, false, "test"));
        ASSERT_TRUE(RunUntil([&] {
            return std::any_of(window.messages.begin() + static_cast<std::ptrdiff_t>(seen),
                               window.messages.end(),
                               [](const UIMessage& m) { return m.id == GameCenter::kMsgMinuteKLineHistory; });
        }));
        GuardedList<datacenter::MinK>& list = *center.MinuteKLineList(1);
        ASSERT_GT(list.Size(), 30u);
        owner.SetStock(symbol);
        owner.minuteBars_.clear();
        const std::string today = list.At(list.Size() - 1)->time.substr(0, 8);
        for (size_t i = 0; i < list.Size(); ++i) {
            RefPtr<datacenter::MinK> bar = list.At(i);
            if (bar->time.substr(0, 8) != today)
                continue;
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
        }
        ASSERT_FALSE(owner.minuteBars_.empty());
        const SelectedStock::MinuteBar& last = owner.minuteBars_.back();
        owner.lastMatchTime_ = last.time + ":00";
        owner.lastPrice_ = last.close;
        owner.referencePrice_ = owner.minuteBars_.front().open;
        owner.limitUpPrice_ = owner.referencePrice_ * 1.1f;
        owner.limitDownPrice_ = owner.referencePrice_ * 0.9f;
        owner.highPrice_ = owner.lowPrice_ = last.close;
    }
    void OpenPanel() {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        panel = new tarviktest::TarvikProbe(&owner);  // its manager deletes it once it closes
        ASSERT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        panel->SetVisible(true);
    }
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
    // The window's index of the first reply `id`, the count when none came.
    size_t FirstReply(int32_t id) const {
        for (size_t i = 0; i < window.messages.size(); ++i) {
            if (window.messages[i].id == id)
                return i;
        }
        return window.messages.size();
    }
    std::vector<int64_t> Statuses(int32_t id) const {
        std::vector<int64_t> out;
        for (const UIMessage& message : window.messages) {
            if (message.id == id)
                out.push_back(replytest::Status(message));
        }
        return out;
    }

    testsupport::ScopedTempDir folder;
    UserProfile profile{folder.Path() + "/"};
    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    intradaytest::OwnerProbe owner;
    tarviktest::TarvikProbe* panel = nullptr;
};

TEST_F(AnalyseTarvikRealtimeChartUIChainTest, AShowBuildsTheDayBeforeLevelsAndTheFiveMinuteLine) {
    LoadOwnerDay("2317");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] {
        return panel->ema23Level_.value > 0.0 && !panel->ema5Series.empty() &&
               panel->cdpLevel_[AnalyseTarvikRealtimeChartUI::kCdpCdp].value > 0.0 &&
               !Statuses(GameCenter::kMsgSellBuyMinutes).empty();
    }));
    // The day bars first, the daily EMA-23 of their day before after them.
    EXPECT_LT(FirstReply(GameCenter::kMsgCandleChart), FirstReply(GameCenter::kMsgTarvikEma23));
    EXPECT_EQ(Statuses(GameCenter::kMsgSellBuyMinutes), (std::vector<int64_t>{0}));

    // The model's flow minutes of the day take the service's net flows of the same minutes.
    owner.largeTradeSeries_.clear();
    for (const SelectedStock::MinuteBar& bar : owner.minuteBars_) {
        SelectedStock::LargeTradeMinute minute;
        minute.time = bar.rawTime;
        minute.seconds = bar.secondsFrom0900;
        owner.largeTradeSeries_.push_back(minute);
    }
    owner.Notify(SelectedStock::Change::kLargeTrades);
    ASSERT_EQ(panel->flowRecords.size(), owner.minuteBars_.size());
    EXPECT_TRUE(std::any_of(panel->flowRecords.begin(), panel->flowRecords.end(),
                            [](const FlowRecord& record) { return record.netFlow != 0.0; }));
    EXPECT_EQ(panel->crosshairFlowIndex, static_cast<int32_t>(panel->flowRecords.size()) - 1);

    // The previous day's bar: the last one before today in the shared list.
    GuardedList<GameCenter::CandleChartData>& bars = center.candleChartList1;
    const std::string today = owner.lastMatchTime_.substr(0, 4) + owner.lastMatchTime_.substr(5, 2) +
                              owner.lastMatchTime_.substr(8, 2);
    // The reply may list the bars either way round: they are put in date order here.
    std::vector<RefPtr<GameCenter::CandleChartData>> before;
    for (size_t i = 0; i < bars.Size(); ++i) {
        RefPtr<GameCenter::CandleChartData> bar = bars.At(i);
        if (bar->date < today)
            before.push_back(bar);
    }
    std::sort(before.begin(), before.end(), [](const auto& a, const auto& b) { return a->date < b->date; });
    ASSERT_FALSE(before.empty());
    const RefPtr<GameCenter::CandleChartData> previous = before.back();
    std::vector<float> closes;
    for (const auto& bar : before)
        closes.push_back(bar->close);
    ASSERT_GE(closes.size(), 20u);
    EXPECT_DOUBLE_EQ(panel->lastDayLevel_[1].value, previous->high);
    EXPECT_DOUBLE_EQ(panel->lastDayLevel_[2].value, previous->low);
    const float cdp = (2.0f * previous->close + previous->high + previous->low) * 0.25f;
    EXPECT_FLOAT_EQ(static_cast<float>(panel->cdpLevel_[AnalyseTarvikRealtimeChartUI::kCdpCdp].value), cdp);
    // The day's 5-, 10- and 20-day averages are the means of the closes that end on it.
    const size_t lengths[3] = {5, 10, 20};
    for (size_t k = 0; k < 3; ++k) {
        double sum = 0.0;
        for (size_t i = closes.size() - lengths[k]; i < closes.size(); ++i)
            sum += closes[i];
        EXPECT_NEAR(panel->dailyMaLevel_[k].value, sum / static_cast<double>(lengths[k]), 0.006)
            << lengths[k];
    }
    // The 5-minute line starts at 09:00 with the last value of the day before, then one point per bar of
    // today.
    EXPECT_EQ(panel->ema5Series.front().time, 0.0f);
    EXPECT_GT(panel->ema5Series.front().value, 0.0f);
    EXPECT_EQ(panel->ema5Series[1].time, 300.0f);
    EXPECT_EQ(panel->ema5Series.size(), (owner.minuteBars_.size() + 4) / 5 + 1);
    // With every line on, the range holds them all.
    EXPECT_GE(panel->priceTop, panel->cdpLevel_[AnalyseTarvikRealtimeChartUI::kCdpAh].value);
    EXPECT_LE(panel->priceBottom, panel->cdpLevel_[AnalyseTarvikRealtimeChartUI::kCdpAl].value);
}

TEST_F(AnalyseTarvikRealtimeChartUIChainTest, TheLongShortHistoryBecomesTheSignalRowsAndMarks) {
    LoadOwnerDay("2317");
    OpenPanel();
    center.strategyHistoryList1.Clear();
    center.strategyHistoryList1.name.clear();
    const size_t seen = window.messages.size();
    ASSERT_TRUE(center.RequestTarvikLongShortHistoryBySymbol("2317", false, "test"));
    ASSERT_TRUE(RunUntil([&] {
        return std::any_of(
            window.messages.begin() + static_cast<std::ptrdiff_t>(seen), window.messages.end(),
            [](const UIMessage& m) { return m.id == GameCenter::kMsgTarvikLongShortHistoryBySymbol; });
    }));
    owner.Notify(SelectedStock::Change::kStrategyChainDone);
    ASSERT_EQ(panel->signalRows_.size(), 13u);
    // Newest first; the 14:00 summary last, without a time.
    EXPECT_EQ(panel->signalRows_.front().key, "911");
    EXPECT_EQ(panel->signalRows_.front().tag, -1);
    EXPECT_TRUE(panel->signalRows_.front().title.empty());
    EXPECT_TRUE(panel->signalRows_.back().timeText.empty());
    EXPECT_EQ(panel->signalRows_.back().key, "101");
    // The two of 09:05: the larger id first.
    const auto at0905 =
        std::find_if(panel->signalRows_.begin(), panel->signalRows_.end(),
                     [](const InductionItem& row) { return row.timeText.rfind("09:05", 0) == 0; });
    ASSERT_NE(at0905, panel->signalRows_.end());
    EXPECT_EQ(at0905->key, "908");
    EXPECT_EQ((at0905 + 1)->key, "901");
    // Marked: not the listed-only 903-906, not 902 (no match now); 101 both times.
    std::vector<std::string> marked;
    for (const SignalMark& mark : panel->signalMarks_)
        marked.push_back(mark.strategyId);
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, (std::vector<std::string>{"101", "101", "901", "907", "908", "909", "910", "911"}));
}

TEST_F(AnalyseTarvikRealtimeChartUIChainTest, A401OnTheFiveMinuteLineIsAskedAgainWithTheRenewedToken) {
    AddRule(R"("route":"api/ema/5mk/","status":401,"times":1)");
    const std::string firstToken = center.tarvikToken;
    LoadOwnerDay("2317");
    OpenPanel();
    ASSERT_TRUE(RunPanel(
        [&] { return Statuses(GameCenter::kMsgTarvikEma5Min).size() == 2 && !panel->ema5Series.empty(); }));
    EXPECT_EQ(Statuses(GameCenter::kMsgTarvikEma5Min), (std::vector<int64_t>{401, 0}));
    EXPECT_NE(center.tarvikToken, firstToken);
    EXPECT_LT(FirstReply(GameCenter::kMsgTarvikToken), window.messages.size());
}

}  // namespace
