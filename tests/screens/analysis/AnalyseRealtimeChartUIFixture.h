// What the intraday chart panel's tests start from: the panel on its real layout in a recording host, made on
// a selected-stock model whose quote, minute rows and flow minutes the test sets, and a data centre that
// records its requests instead of sending them.
#pragma once

#include <gtest/gtest.h>
#include "../QueuedConnection.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseRealtimeChartUI.h"
#include "screens/analysis/SelectedStockProbe.h"

namespace intradaytest {

// The model with the stock data it hands its panels in reach.
class OwnerProbe : public paneltest::StockProbe {
public:
    // Minute rows of 2026/11/30 at 09:00, 09:01, ...: `count` of them with the given volumes cycled.
    void SetMinutes(int count, std::vector<int32_t> volumes = {10}) {
        minuteBars_.clear();
        for (int i = 0; i < count; ++i) {
            MinuteBar bar;
            const int minutes = 9 * 60 + i;
            char raw[32], label[40];
            std::snprintf(raw, sizeof raw, "20261130%02d%02d", minutes / 60, minutes % 60);
            std::snprintf(label, sizeof label, "2026/11/30 %02d:%02d", minutes / 60, minutes % 60);
            bar.rawTime = raw;
            bar.time = label;
            bar.secondsFrom0900 = i * 60;
            bar.open = bar.high = bar.low = bar.close = 50.0f;
            bar.avgPrice = 50.0f;
            bar.volume = volumes[static_cast<size_t>(i) % volumes.size()];
            minuteBars_.push_back(bar);
        }
    }
};

// The panel with its state in reach.
class PanelProbe : public AnalyseRealtimeChartUI {
public:
    using AnalyseRealtimeChartUI::AnalyseRealtimeChartUI;
    using AnalyseRealtimeChartUI::askLevels;
    using AnalyseRealtimeChartUI::axisCentre;
    using AnalyseRealtimeChartUI::bidLevels;
    using AnalyseRealtimeChartUI::blinkPhase_;
    using AnalyseRealtimeChartUI::candleAsk_;
    using AnalyseRealtimeChartUI::candleSet_;
    using AnalyseRealtimeChartUI::cdpButton_;
    using AnalyseRealtimeChartUI::cdpValues_;
    using AnalyseRealtimeChartUI::crosshairActive;
    using AnalyseRealtimeChartUI::crosshairFlowIndex;
    using AnalyseRealtimeChartUI::crosshairIndex;
    using AnalyseRealtimeChartUI::crosshairX;
    using AnalyseRealtimeChartUI::crosshairY;
    using AnalyseRealtimeChartUI::detailListBox_;
    using AnalyseRealtimeChartUI::ema30Ask_;
    using AnalyseRealtimeChartUI::ema30Requested;
    using AnalyseRealtimeChartUI::ema30Series;
    using AnalyseRealtimeChartUI::ema5Ask_;
    using AnalyseRealtimeChartUI::ema5Requested;
    using AnalyseRealtimeChartUI::ema5Series;
    using AnalyseRealtimeChartUI::fivePriceSubscription;
    using AnalyseRealtimeChartUI::flowRecords;
    using AnalyseRealtimeChartUI::flowReloadCountdown;
    using AnalyseRealtimeChartUI::flowScales_;
    using AnalyseRealtimeChartUI::limitBottom;
    using AnalyseRealtimeChartUI::limitTop;
    using AnalyseRealtimeChartUI::liveRecord;
    using AnalyseRealtimeChartUI::minuteRecords;
    using AnalyseRealtimeChartUI::minuteStep;
    using AnalyseRealtimeChartUI::modeButton_;
    using AnalyseRealtimeChartUI::noDataLabels_;
    using AnalyseRealtimeChartUI::priceBottom;
    using AnalyseRealtimeChartUI::priceLabels_;
    using AnalyseRealtimeChartUI::priceTop;
    using AnalyseRealtimeChartUI::realTimePanel_;
    using AnalyseRealtimeChartUI::rebuildPending;
    using AnalyseRealtimeChartUI::sellBuyAsk_;
    using AnalyseRealtimeChartUI::sellBuySet_;
    using AnalyseRealtimeChartUI::tightBottom;
    using AnalyseRealtimeChartUI::tightTop;
    using AnalyseRealtimeChartUI::volumeAxisMax;
};

using RecordingConnection = screenhost::QueuedConnection;

inline bool SubscribeAlways(const std::string& symbol, std::string& id) {
    id = "sub-" + symbol;
    return true;
}

inline std::time_t g_now = 0;
inline std::time_t PinnedClock() {
    return g_now;
}
// 2026-11-30 at hh:mm, UTC+8.
inline std::time_t MarketTime(int hour, int minute) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 10;
    t.tm_mday = 30;
    t.tm_hour = hour - 8;
    t.tm_min = minute;
    return timegm(&t);
}

class PanelFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        WriteLayout(
            "analyserealtimechartui.xml",
            testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analyserealtimechartui.xml")));
        WriteLayout("messageboxui.xml",
                    testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/messageboxui.xml")));
        AnalyseRealtimeChartUI::SetSubscriber(&SubscribeAlways);
        center.dataToken = "token";
        g_now = MarketTime(10, 0);
        SetMarketClock(&PinnedClock);
        owner.SetStock("2330");
        owner.referencePrice_ = 50.0f;
        owner.limitUpPrice_ = 55.0f;
        owner.limitDownPrice_ = 45.0f;
        owner.highPrice_ = 51.0f;
        owner.lowPrice_ = 49.5f;
        owner.lastMatchTime_ = "2026/11/30 10:00:00";
    }
    void TearDown() override {
        if (panel)
            panel->Close();
        manager->Update(0.0f);
        SetMarketClock(nullptr);
        AnalyseRealtimeChartUI::SetSubscriber(nullptr);
    }
    // Opened hidden as the frame makes it, then shown when `show`.
    PanelProbe* OpenPanel(bool show = true) {
        panel = new PanelProbe(&owner);  // its manager deletes it once it closes
        EXPECT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        if (show)
            panel->SetVisible(true);
        return panel;
    }
    static UIMessage Message(int32_t id, int64_t p1 = 0, uint64_t p2 = 0) {
        UIMessage message;
        message.id = id;
        message.p1 = static_cast<uint64_t>(p1);
        message.p2 = p2;
        return message;
    }
    bool Offer(const UIMessage& message) {
        bool handled = false;
        panel->OnMessage(message, &handled);
        return handled;
    }
    // The latest request whose URL holds `part` closed as its reader would: reply message `id` with `status`,
    // which tells the data centre's kept sets. False when no such request went out.
    bool Answer(const std::string& part, int32_t id, int32_t status, uint64_t p2 = 0) {
        for (auto it = connection.requests.rbegin(); it != connection.requests.rend(); ++it) {
            if ((*it)->url.find(part) != std::string::npos) {
                GameCenter::PostReply(it->Get(), id, status, p2);
                return true;
            }
        }
        return false;
    }

    OwnerProbe owner;
    RecordingConnection connection;
    GameCenter center{&connection};
    PanelProbe* panel = nullptr;
};

// The grid labels of a price pane that were not drawn, by index from the top, with the labels named "P0" to
// "P10" and the cross-hair on at `steps` grid steps below the plot's top (off for a negative `steps`). The
// pane is painted once first, since its headline's height (and so the plot's top) is settled by a paint.
template <class Probe, class PlotTop>
std::vector<int> GridLabelsLeftOut(Probe& panel, testsupport::RecordingDisplay& display, PlotTop plotTop,
                                   double steps) {
    constexpr int kLabels = 11;
    panel.priceLabels_.assign(kLabels, AxisLabel{});
    for (int i = 0; i < kLabels; ++i)
        panel.priceLabels_[static_cast<size_t>(i)].text = "P" + std::to_string(i);
    panel.crosshairActive = false;
    panel.OnChartPaint(panel.realTimePanel_, VCEventArgs());
    const VisualComponent* pane = panel.realTimePanel_;
    const int32_t plotH = pane->top + pane->height - plotTop();
    // The box (24 px) and a label (20 px) meet closer than 22 px: a step of 23 px or more keeps them clear
    // one step apart, and one under 43 px brings them together half a step apart.
    EXPECT_TRUE(plotH >= 230 && plotH < 430) << plotH;
    panel.crosshairActive = steps >= 0.0;
    panel.crosshairX = pane->width / 2;
    panel.crosshairY = steps >= 0.0 ? static_cast<int32_t>(plotH * steps / 10.0) : -1;
    display.ClearCalls();
    panel.OnChartPaint(panel.realTimePanel_, VCEventArgs());
    const std::vector<std::string> drawn = display.DrawnTexts();
    std::vector<int> left;
    for (int i = 0; i < kLabels; ++i) {
        if (std::find(drawn.begin(), drawn.end(), "P" + std::to_string(i)) == drawn.end())
            left.push_back(i);
    }
    return left;
}

// The cross-hair's rows, in grid steps from the top (-1: off), and the grid labels its price box leaves out.
struct CrosshairLabelCase {
    const char* name;
    double steps;
    std::vector<int> leftOut;
};
inline const CrosshairLabelCase kCrosshairLabelCases[] = {
    {"cross-hair off", -1.0, {}},  {"on a grid line", 5.0, {5}},       {"between two lines", 5.5, {5, 6}},
    {"on the top line", 0.0, {0}}, {"on the bottom line", 10.0, {10}},
};

}  // namespace intradaytest
