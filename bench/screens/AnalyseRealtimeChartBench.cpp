// The intraday chart panel of a stock page frame drawn through OpenGL on OSMesa (llvmpipe): 270 minute records,
// their flows and a live five-price feed of 5 messages a second, on a simulated clock at 60 frames a second.
// Reports the CPU time per frame (goal: at most 4 ms) with every frame drawn, as while the market is open the
// pulsing last price changes every frame, and as the application's frame loop draws after the close (the
// clock here), where a frame whose picture is unchanged is only signed, not drawn.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "graphics/ShapeDisplay.h"
#include "globalfunc/MarketRules.h"
#include "net/NyrelStockStompClient.h"
#include "screens/analysis/AnalyseRealtimeChartUI.h"
#include "screens/stock/SelectedStock.h"
#include "ScreenFrames.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kFramesPerDepthMessage = kFramesPerSecond / 5;
constexpr int kMinutes = 270;

// The selected-stock model with a whole day of 2317 set as the model builds it.
class DayOwner : public SelectedStock {
public:
    void LoadDay() {
        stockNo_ = "2317";
        referencePrice_ = 100.0f;
        limitUpPrice_ = 110.0f;
        limitDownPrice_ = 90.0f;
        openPrice_ = 100.0f;
        minuteBars_.clear();
        largeTradeSeries_.clear();
        float high = 0.0f, low = 1e9f;
        int64_t total = 0;
        for (int i = 0; i < kMinutes; ++i) {
            const int minutes = 9 * 60 + i + 1;
            char raw[16], label[24];
            std::snprintf(raw, sizeof raw, "20261130%02d%02d", minutes / 60, minutes % 60);
            std::snprintf(label, sizeof label, "2026/11/30 %02d:%02d", minutes / 60, minutes % 60);
            MinuteBar bar;
            bar.rawTime = raw;
            bar.time = label;
            bar.secondsFrom0900 = (i + 1) * 60;
            // A day that crosses the reference a few times.
            bar.close = 100.0f + 3.0f * std::sin(static_cast<float>(i) * 0.05f);
            bar.open = bar.close - 0.5f;
            bar.high = bar.close + 0.5f;
            bar.low = bar.open - 0.5f;
            bar.avgPrice = 100.0f + std::sin(static_cast<float>(i) * 0.02f);
            bar.volume = 50 + (i * 37) % 400;
            total += bar.volume;
            high = std::max(high, bar.high);
            low = std::min(low, bar.low);
            minuteBars_.push_back(bar);
            LargeTradeMinute minute;
            minute.time = raw;
            minute.seconds = bar.secondsFrom0900;
            minute.value0 = i * 3 - 200;
            minute.value1 = 150 - i * 2;
            minute.value2 = i;
            minute.value3 = (i % 7) - 3;
            largeTradeSeries_.push_back(minute);
        }
        highPrice_ = high;
        lowPrice_ = low;
        lastPrice_ = minuteBars_.back().close;
        totalVolume_ = static_cast<int32_t>(total);
        lastMatchTime_ = "2026/11/30 13:30:00";
    }
};

bool SubscribeAlways(const std::string& symbol, std::string& id) {
    id = "sub-" + symbol;
    return true;
}

std::time_t PinnedClock() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 10;
    t.tm_mday = 30;
    t.tm_hour = 13 - 8;
    t.tm_min = 45;
    return timegm(&t);
}

// One five-price message of the feed: five levels a side moving with the message number.
std::string DepthBody(int n) {
    std::string buy, sell;
    char level[48];
    for (int k = 0; k < 5; ++k) {
        std::snprintf(level, sizeof level, "%s%.2f,%d", k ? "," : "", 99.5 - k * 0.5, 10 + (n * 7 + k * 13) % 200);
        buy += level;
        std::snprintf(level, sizeof level, "%s%.2f,%d", k ? "," : "", 100.0 + k * 0.5, 10 + (n * 11 + k * 5) % 200);
        sell += level;
    }
    return R"({"content":"{\"depthBuy\":\")" + buy + R"(\",\"depthSell\":\")" + sell + R"(\",\"seq\":)" +
           std::to_string(n) + "}\"}";
}

void RunPanel(benchmark::State& state, bool skipUnchangedFrames) {
    rendercheck::RenderScene scene(1600, 900);
    if (!scene.Failure().empty()) {
        state.SkipWithError(scene.Failure().c_str());
        return;
    }
    SetMarketClock(&PinnedClock);
    AnalyseRealtimeChartUI::SetSubscriber(&SubscribeAlways);
    DayOwner owner;
    owner.LoadDay();
    auto* panel = new AnalyseRealtimeChartUI(&owner);  // its manager deletes it once it closes
    if (!panel->Open(false)) {
        state.SkipWithError("the panel did not open");
        return;
    }
    panel->RequestResize(1184, 800);
    panel->SetVisible(true);
    NyrelStockStompClient feed;
    ShapeDisplay* display = GetCurrentDisplay();
    CustomUIManager* manager = scene.Manager();
    int frame = 0;
    int drawn = 0;
    auto runFrame = [&] {
        if (frame % kFramesPerDepthMessage == 0) {
            feed.HandleMessage("sub-2317", "/topic/fivePrice.2317", DepthBody(frame / kFramesPerDepthMessage));
            UIMessage message;
            message.id = NyrelStockStompClient::kMsgFivePrice;
            message.text = std::make_shared<const std::string>("sub-2317");
            bool handled = false;
            panel->OnMessage(message, &handled);
        }
        manager->Update(1.0f / kFramesPerSecond);
        ++frame;
        if (skipUnchangedFrames && !manager->FrameDue(1.0f / kFramesPerSecond))
            return;
        display->BeginDraw();
        display->Clear(0xff181410u);
        manager->DrawControls();
        display->EndDraw();
        glFlush();
        ++drawn;
    };
    for (int i = 0; i < 120; ++i)  // settle: fonts, text cache, the first rebuild
        runFrame();
    glFinish();
    const int drawnBefore = drawn;
    const double cpuBefore = benchscreens::CpuSeconds();
    for (auto _ : state)
        runFrame();
    glFinish();
    state.counters["cpu_ms/frame"] = (benchscreens::CpuSeconds() - cpuBefore) * 1e3 / static_cast<double>(state.iterations());
    state.counters["drawn/frame"] = static_cast<double>(drawn - drawnBefore) / static_cast<double>(state.iterations());
    panel->Close();
    manager->Update(0.0f);
    AnalyseRealtimeChartUI::SetSubscriber(nullptr);
    SetMarketClock(nullptr);
}
void BM_IntradayPanelWithLiveDepth(benchmark::State& state) {
    RunPanel(state, false);
}
void BM_IntradayPanelAsTheFrameLoopDraws(benchmark::State& state) {
    RunPanel(state, true);
}
// 1,200 frames: 20 s of the panel at 60 frames a second, 100 depth messages.
BENCHMARK(BM_IntradayPanelWithLiveDepth)->Unit(benchmark::kMillisecond)->Iterations(1200);
BENCHMARK(BM_IntradayPanelAsTheFrameLoopDraws)->Unit(benchmark::kMillisecond)->Iterations(1200);

}  // namespace
