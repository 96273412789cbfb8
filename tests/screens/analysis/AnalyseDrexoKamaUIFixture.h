// What the Kama screen's tests start from: the screen on its real layout in a recording host, made on a
// selected-stock model whose minutes and quote the test sets, with the Drexo topics and the five-price feed
// replaced by a table of bodies the test fills.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseDrexoKamaUI.h"
#include "screens/analysis/AnalyseRealtimeChartUIFixture.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "ui/UIMessage.h"

namespace kamatest {

// The model with the figures the screen reads in reach.
class OwnerProbe : public paneltest::StockProbe {
public:
    using SelectedStock::buyAmount_;
    using SelectedStock::sellAmount_;

    // `count` minute bars of 2026/11/30 from 09:01 (key 60), the closes given in turn (cycled).
    void SetMinutes(int count, std::vector<float> closes = {50.0f}, int32_t volume = 10) {
        minuteBars_.clear();
        for (int i = 0; i < count; ++i) {
            MinuteBar bar;
            const int minutes = 9 * 60 + i + 1;
            char label[40];
            std::snprintf(label, sizeof label, "2026/11/30 %02d:%02d", minutes / 60, minutes % 60);
            bar.time = label;
            bar.secondsFrom0900 = (i + 1) * 60;
            const float close = closes[static_cast<size_t>(i) % closes.size()];
            bar.open = i == 0 ? close : minuteBars_.back().close;
            bar.close = close;
            bar.high = std::max(bar.open, close) + 0.1f;
            bar.low = std::min(bar.open, close) - 0.1f;
            bar.volume = volume;
            minuteBars_.push_back(bar);
        }
    }
};

// The Drexo topics the screen subscribes: each topic's id ("sub-<n>" in order of subscription) and its last
// body; a topic is held once `held` is set.
struct TopicTable {
    std::map<std::string, std::string> bodies;
    std::vector<std::string> subscribed;  // topics in the order they were asked
    bool held = true;
};
inline TopicTable g_topics;

inline bool SubscribeTopic(const std::string& topic, std::string& id) {
    g_topics.subscribed.push_back(topic);
    id = "sub-" + std::to_string(g_topics.subscribed.size());
    return g_topics.held;
}
inline std::string ReadTopic(const std::string& topic) {
    const auto it = g_topics.bodies.find(topic);
    return it == g_topics.bodies.end() ? std::string() : it->second;
}
inline std::vector<std::string> g_fivePriceSubscriptions;
inline bool SubscribeFivePriceAlways(const std::string& symbol, std::string& id) {
    g_fivePriceSubscriptions.push_back(symbol);
    id = "five-" + symbol;
    return true;
}

// The market clock pinned as the intraday panel's tests pin it (2026-11-30, UTC+8).
using intradaytest::g_now;
using intradaytest::MarketTime;
using intradaytest::PinnedClock;

class KamaFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
    void SetUp() override {
        WriteLayout("analysedrexokamaui.xml",
                    testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analysedrexokamaui.xml")));
        g_topics = TopicTable{};
        g_fivePriceSubscriptions.clear();
        AnalyseDrexoKamaUI::SetTopicFeed(&SubscribeTopic, &ReadTopic);
        AnalyseDrexoKamaUI::SetFivePriceSubscriber(&SubscribeFivePriceAlways);
        g_now = MarketTime(10, 0);
        SetMarketClock(&PinnedClock);
        owner.SetStock("2330");
        owner.referencePrice_ = 50.0f;
        owner.limitUpPrice_ = 55.0f;
        owner.limitDownPrice_ = 45.0f;
        owner.highPrice_ = 51.0f;
        owner.lowPrice_ = 49.5f;
        owner.openPrice_ = 50.0f;
        owner.lastPrice_ = 50.5f;
        owner.sellShare_ = 40.0f;
    }
    void TearDown() override {
        if (panel)
            panel->Close();
        manager->Update(0.0f);
        SetMarketClock(nullptr);
        AnalyseDrexoKamaUI::SetTopicFeed(nullptr, nullptr);
        AnalyseDrexoKamaUI::SetFivePriceSubscriber(nullptr);
    }
    // Opened hidden as the frame makes it, then shown when `show`.
    AnalyseDrexoKamaUI* OpenPanel(bool show = true) {
        panel = new AnalyseDrexoKamaUI(&owner);  // its manager deletes it once it closes
        EXPECT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        if (show)
            panel->SetVisible(true);
        return panel;
    }
    bool Offer(int32_t id, int64_t p1 = 0, int64_t p2 = 0) {
        UIMessage message;
        message.id = id;
        message.p1 = static_cast<uint64_t>(p1);
        message.p2 = static_cast<uint64_t>(p2);
        bool handled = false;
        panel->OnMessage(message, &handled);
        return handled;
    }
    // The topic names of the stock.
    static std::string SeriesTopic(const std::string& key) { return "/topic/kamaSeries." + key; }
    static std::string StatusTopic(const std::string& key) { return "/topic/kamaStatus." + key; }
    static std::string ScoreTopic(const std::string& key) { return "/topic/scoringTable." + key; }

    OwnerProbe owner;
    AnalyseDrexoKamaUI* panel = nullptr;
};

}  // namespace kamatest
