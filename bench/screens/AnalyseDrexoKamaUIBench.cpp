// The Kama screen's tick list rebuilt on each quote refresh of a stock with 5,000 ticks of the day (newest
// first, six cells a tick, coloured against the reference and the limits). Reports the CPU time per refresh
// (goal: at most 2 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "ScreenFrames.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "screens/analysis/AnalyseDrexoKamaUI.h"
#include "screens/stock/SelectedStock.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

namespace {

constexpr int kKamaBenchTicks = 5000;

// The model of 2317 with its minutes and quote set as the model builds them.
class KamaBenchOwner : public SelectedStock {
public:
    void LoadDay() {
        stockNo_ = "2317";
        referencePrice_ = 100.0f;
        limitUpPrice_ = 110.0f;
        limitDownPrice_ = 90.0f;
        openPrice_ = highPrice_ = lowPrice_ = lastPrice_ = 100.0f;
        lastMatchTime_ = "2026/11/30 13:30:00";
        minuteBars_.clear();
        for (int i = 0; i < 270; ++i) {
            const int minutes = 9 * 60 + i + 1;
            char label[24];
            std::snprintf(label, sizeof label, "2026/11/30 %02d:%02d", minutes / 60, minutes % 60);
            MinuteBar bar;
            bar.time = label;
            bar.secondsFrom0900 = (i + 1) * 60;
            bar.open = bar.close = bar.high = bar.low = 100.0f;
            bar.volume = 100;
            minuteBars_.push_back(bar);
        }
    }
    void Refresh() { Notify(Change::kQuote); }
};

bool KamaBenchSubscribe(const std::string& symbol, std::string& id) {
    id = "sub-" + symbol;
    return true;
}
std::string KamaBenchBody(const std::string&) {
    return std::string();
}

std::time_t KamaBenchClock() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 10;
    t.tm_mday = 30;
    t.tm_hour = 13 - 8;
    t.tm_min = 45;
    return timegm(&t);
}

// The day's trades of 2317: prices walking between the limits, at the bid, the ask or between them.
void FillKamaBenchTicks() {
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> live = registry.GetOrCreate("2317");
    if (!live)
        return;
    RefMutexLock lock(registry.Mutex());
    live->rows.clear();
    for (int i = 0; i < kKamaBenchTicks; ++i) {
        const int seconds = 9 * 3600 + i * 16200 / kKamaBenchTicks;
        char time[32];
        std::snprintf(time, sizeof time, "2026/11/30 %02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
        MatchRow row;
        row.timeText = time;
        row.price = 100.0 + static_cast<double>((i * 37) % 200 - 100) * 0.1;
        row.volume = 1 + (i * 13) % 900;
        row.bidPrice = row.price - (i % 3 == 0 ? 0.0 : 0.1);
        row.askPrice = row.price + (i % 3 == 1 ? 0.0 : 0.1);
        live->rows.push_back(row);
    }
}

void BM_KamaTickListOnQuoteRefresh(benchmark::State& state) {
    rendercheck::RenderScene scene(1600, 900);
    if (!scene.Failure().empty()) {
        state.SkipWithError(scene.Failure().c_str());
        return;
    }
    SetMarketClock(&KamaBenchClock);
    AnalyseDrexoKamaUI::SetTopicFeed(&KamaBenchSubscribe, &KamaBenchBody);
    AnalyseDrexoKamaUI::SetFivePriceSubscriber(&KamaBenchSubscribe);
    FillKamaBenchTicks();
    KamaBenchOwner owner;
    owner.LoadDay();
    auto* panel = new AnalyseDrexoKamaUI(&owner);  // its manager deletes it once it closes
    if (!panel->Open(false)) {
        state.SkipWithError("the screen did not open");
        return;
    }
    panel->RequestResize(1184, 800);
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);
    panel->Update(0.0f);
    const double cpuBefore = benchscreens::CpuSeconds();
    for (auto _ : state) {
        owner.Refresh();
        panel->Update(0.0f);
    }
    state.counters["cpu_ms/refresh"] =
        (benchscreens::CpuSeconds() - cpuBefore) * 1e3 / static_cast<double>(state.iterations());
    panel->Close();
    scene.Manager()->Update(0.0f);
    AnalyseDrexoKamaUI::SetTopicFeed(nullptr, nullptr);
    AnalyseDrexoKamaUI::SetFivePriceSubscriber(nullptr);
    SetMarketClock(nullptr);
}
BENCHMARK(BM_KamaTickListOnQuoteRefresh)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
