// The K-line analysis panel of a stock page frame drawn through OpenGL on OSMesa (llvmpipe): 300 day bars, a
// window of 120 of them with three overlays (the short averages, the first Bollinger band and SAR) and the MACD
// pane, at 60 frames a second. Reports the CPU time per frame (goal: at most 4 ms), beside an empty frame of the
// same window: the floor under the panel's figure.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "datacenter/GameCenter.h"
#include "globalfunc/MarketRules.h"
#include "graphics/ShapeDisplay.h"
#include "screens/analysis/AnalyseKUI.h"
#include "screens/analysis/KLineDays.h"
#include "screens/stock/SelectedStock.h"
#include "ScreenFrames.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace {

constexpr int kDays = 300;
constexpr int kVisibleBars = 120;
constexpr int kMacdPane = 2;

class StockOwner : public SelectedStock {
public:
    void SetStock(const std::string& number) { stockNo_ = number; }
};

// Before the session on a trading day: no live bar and no minute polls, only drawing.
std::time_t PinnedClock() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 8 - 8;
    return timegm(&t);
}

void BM_KLinePanelWithOverlaysAndPane(benchmark::State& state) {
    rendercheck::RenderScene scene(1600, 900);
    if (!scene.Failure().empty()) {
        state.SkipWithError(scene.Failure().c_str());
        return;
    }
    SetMarketClock(&PinnedClock);
    GameCenter center{nullptr};
    klinetest::FillDays(center);
    StockOwner owner;
    owner.SetStock("2330");
    auto* panel = new AnalyseKUI(&owner);  // its manager deletes it once it closes
    if (!panel->Open(false)) {
        state.SkipWithError("the panel did not open");
        return;
    }
    // The frame's panel rectangle at 1600 x 900.
    panel->RequestResize(986, 730);
    panel->SetHomePosition(606, 133);
    panel->SetVisible(true);
    scene.Manager()->Update(0.0f);
    for (const char* name : {"ShortCheckBox", "Boll1CheckBox", "SarCheckBox"})
        static_cast<VCCheckBox*>(kit::Find(panel, name))->checked = true;
    panel->LoadSeries();
    panel->ZoomBy(static_cast<float>(panel->GetVisibleCount() - kVisibleBars));
    panel->SelectSubChart(kit::Find(panel, ("FuncButton" + std::to_string(kMacdPane)).c_str()),
                          VCEventArgs{});
    if (panel->GetBars().size() != static_cast<size_t>(kDays) || panel->GetVisibleCount() != kVisibleBars) {
        state.SkipWithError("the series or the window is not as set");
        return;
    }
    benchscreens::MeasureFrames(state, scene);
    panel->Close();
    scene.Manager()->Update(0.0f);
    SetMarketClock(nullptr);
}
// 600 frames: 10 s of the panel at 60 frames a second.
BENCHMARK(BM_KLinePanelWithOverlaysAndPane)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_KLineEmptyFrame(benchmark::State& state) {
    rendercheck::RenderScene scene(1600, 900);
    if (!scene.Failure().empty()) {
        state.SkipWithError(scene.Failure().c_str());
        return;
    }
    benchscreens::MeasureFrames(state, scene);
}
BENCHMARK(BM_KLineEmptyFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
