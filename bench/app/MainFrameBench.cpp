// The signed-in window's frame: the main frame over a page of 100 live quote rows whose texts change every
// frame, drawn through OpenGL on OSMesa (llvmpipe). Reports the CPU time per frame and the growth of the
// resident memory over the run, and the resident memory over ten simulated minutes of live frames.
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/InternetStateImp.h"
#include "app/screens/mainframe/MainFrameUI.h"
#include "app/shell/AppCore.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "datacenter/GameCenter.h"
#include "foundation/IFileSystem.h"
#include "graphics/GLFunctions.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"

#ifndef MT_SOURCE_DIR
#define MT_SOURCE_DIR "."
#endif

namespace {

constexpr int32_t kWidth = 1600;
constexpr int32_t kHeight = 900;
constexpr int kRows = 100;
constexpr int kColumns = 6;

std::string RowsLayoutPath() {
    return "/tmp/mainframe-bench-rows.xml";
}

// A layout of 100 rows of six cells (number, name, price, change, volume, time), 28 px high.
void WriteRowsLayout() {
    std::ofstream out(RowsLayoutPath());
    out << "<?xml version='1.0'?>\n<VCProject>\n  <Objects>\n";
    out << "    <Object><Name>BgPanel</Name><Type>2</Type><Property><Left>0</Left><Top>0</Top><Width>1920</Width>"
           "<Height>1024</Height><Visible>true</Visible><Pickable>false</Pickable><Color>ff181410</Color>"
           "<BevelStyle>BEVEL_NONE</BevelStyle></Property></Object>\n";
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            out << "    <Object><Name>Cell" << row << "_" << column << "</Name><Type>10</Type><Property><Left>"
                << 16 + column * 300 << "</Left><Top>" << 112 + (row % 30) * 28 << "</Top><Width>280</Width>"
                << "<Height>28</Height><Visible>" << (row < 30 ? "true" : "false")
                << "</Visible><Pickable>false</Pickable><Caption>-</Caption><Font><Name>Helvetica</Name>"
                   "<Size>15</Size><Color>ffefece8</Color><ShadowColor>ff000000</ShadowColor><Flags>320</Flags>"
                   "</Font></Property></Object>\n";
        }
    }
    out << "  </Objects>\n</VCProject>\n";
}

// The page under the frame: its cells, written from the "feed" every frame.
class LiveRowsUI : public CustomUI {
public:
    const char* GetClassName() const override { return "ViewPageframeUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<LiveRowsUI>(); }
    std::string GetLayoutName() const override { return RowsLayoutPath(); }
    void OnCreate(UIBindings* bindings) override {
        CustomUI::OnCreate(bindings);
        char name[32];
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                std::snprintf(name, sizeof name, "Cell%d_%d", row, column);
                VCPropertyTable* table = GetControls()->FindObject(name);
                cells.push_back(table ? dynamic_cast<VCLabel*>(table->GetComponent()) : nullptr);
            }
        }
    }
    // One live update of every row: new price, change, volume and time texts.
    void Tick(int frame) {
        char text[32];
        for (int row = 0; row < kRows; ++row) {
            const int tick = frame * 7 + row * 13;
            VCLabel** line = &cells[static_cast<size_t>(row) * kColumns];
            if (!line[0])
                continue;
            if (frame == 0) {
                std::snprintf(text, sizeof text, "%04d", 1101 + row * 17);
                line[0]->caption = text;
                line[1]->caption = "股票" + std::to_string(row);
            }
            std::snprintf(text, sizeof text, "%.2f", 100.0 + (tick % 500) * 0.05);
            line[2]->caption = text;
            std::snprintf(text, sizeof text, "%+.2f", ((tick % 41) - 20) * 0.05);
            line[3]->caption = text;
            std::snprintf(text, sizeof text, "%d", 1000 + tick % 90000);
            line[4]->caption = text;
            std::snprintf(text, sizeof text, "10:%02d:%02d", (tick / 60) % 60, tick % 60);
            line[5]->caption = text;
        }
    }
    std::vector<VCLabel*> cells;
};

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

double CpuSeconds() {
    std::timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One frame as the window runs it: a drawn frame is presented. The window's buffer swap hands the frame to
// the driver; without it OSMesa keeps queueing every frame's drawing, which grows without bound.
void PresentFrame() {
    if (AppDrawFrame())
        glFlush();
}

// The signed-in window off screen: the core started over the source tree's media, the main frame open on the
// live rows page, the start-up's own screens closed. `rows` is null when something failed (`error` says
// what).
class LiveWindow {
public:
    LiveWindow() : buffer_(static_cast<size_t>(kWidth) * kHeight * 4) {
        context_ = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
        if (!context_ || !OSMesaMakeCurrent(context_, buffer_.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
            error = "no OSMesa context";
            return;
        }
        SetGLProcAddressFunction(
            [](const char* name) { return reinterpret_cast<void*>(OSMesaGetProcAddress(name)); });
        WriteRowsLayout();
        const std::string documents = "/tmp/mainframe-bench-docs";
        const std::string media = std::string(MT_SOURCE_DIR) + "/media";
        InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
        iosFileSystem::Instance().Setup(documents.c_str(), media.c_str(), true);
        if (!AppCreateContext(kWidth, kHeight, media, documents, nullptr)) {
            error = "the start-up failed";
            return;
        }
        started_ = true;
        // The rows stand in for the stock list page, after the start-up registered the program's pages.
        RegisterUIPrototype(std::make_unique<LiveRowsUI>());
        AppGetGameCenter()->serverRole = 6;
        MainFrameUI* frame = OpenMainFrame() ? MainFrameUI::Instance() : nullptr;
        // Only the frame and its page are measured: the start-up's own screens go.
        for (UI* screen : AppGetManager()->Snapshot()) {
            const std::string name = screen->GetClassName();
            if (name == "UpdateUI" || name == "LoginUI")
                screen->Close();
        }
        if (frame) {
            frame->SwitchMenuPage(frame->GetMenuButton(0));
            rows = dynamic_cast<LiveRowsUI*>(frame->GetPage(1));
        }
        if (!rows)
            error = "the main frame or its page did not open";
    }
    ~LiveWindow() {
        if (started_)
            AppShutdown();
        InternetStateImp::Instance()->ForceStatus(-1);
        AppSetClocks(nullptr, nullptr);
        if (context_)
            OSMesaDestroyContext(context_);
    }
    LiveWindow(const LiveWindow&) = delete;
    LiveWindow& operator=(const LiveWindow&) = delete;

    LiveRowsUI* rows = nullptr;
    const char* error = nullptr;

private:
    std::vector<uint8_t> buffer_;
    OSMesaContext context_ = nullptr;
    bool started_ = false;
};

void BM_MainFrameWith100LiveRows(benchmark::State& state) {
    LiveWindow window;
    if (!window.rows) {
        state.SkipWithError(window.error);
        return;
    }
    LiveRowsUI* rows = window.rows;
    int frameNumber = 0;
    for (int i = 0; i < 120; ++i) {  // settle: fonts, text cache, first layouts
        rows->Tick(frameNumber++);
        PresentFrame();
    }
    glFinish();
    const long rssBefore = ResidentKb();
    const double cpuBefore = CpuSeconds();
    const bool live = state.range(0) != 0;
    for (auto _ : state) {
        if (live)
            rows->Tick(frameNumber++);
        PresentFrame();
    }
    glFinish();
    const double cpu = CpuSeconds() - cpuBefore;
    state.counters["cpu_ms/frame"] = cpu * 1e3 / static_cast<double>(state.iterations());
    state.counters["rss_growth_kb"] = static_cast<double>(ResidentKb() - rssBefore);
    state.SetItemsProcessed(state.iterations() * kRows);
}
// 3,000 frames: 50 s of a focused window at 60 frames a second. Argument 1: every row's texts change every
// frame (the worst case of a live list; every frame is drawn and also signed); 0: the same screen standing
// still, whose frames run their updates and the signature of the unchanged picture but draw nothing.
BENCHMARK(BM_MainFrameWith100LiveRows)->Unit(benchmark::kMillisecond)->Iterations(3000)->Arg(1)->Arg(0);

// Ten minutes of the live window at 60 frames a second, on a simulated clock so the frames run back to back:
// every row's texts change every frame, so the text cache turns over all the time. The resident memory after
// the first and the tenth minute shows whether anything keeps growing; the tenth should stay within 5 % of
// the first.
void BM_MainFrameLiveRowsTenMinutes(benchmark::State& state) {
    constexpr int kFramesPerSecond = 60;
    constexpr int kFramesPerMinute = 60 * kFramesPerSecond;
    uint64_t clockMs = 1'000'000;
    int frameNumber = 0;
    // A trading morning that stays clear of the daily resets: 10:00 in Taipei plus the simulated time.
    AppSetClocks([&clockMs] { return clockMs; },
                 [&frameNumber](std::tm& out) {
                     out = std::tm{};
                     out.tm_year = 124;
                     out.tm_mon = 2;
                     out.tm_mday = 5;
                     out.tm_wday = 2;
                     out.tm_hour = 10;
                     out.tm_min = frameNumber / kFramesPerMinute;
                     out.tm_sec = frameNumber / kFramesPerSecond % 60;
                 });
    LiveWindow window;
    if (!window.rows) {
        state.SkipWithError(window.error);
        return;
    }
    double minuteOneMb = 0;
    double minuteTenMb = 0;
    for (auto _ : state) {
        for (int minute = 1; minute <= 10; ++minute) {
            for (int i = 0; i < kFramesPerMinute; ++i) {
                window.rows->Tick(frameNumber);
                // 60 frames a second as whole milliseconds: 16 or 17 ms apart.
                clockMs =
                    1'000'000 + uint64_t{1000} * static_cast<uint64_t>(frameNumber + 1) / kFramesPerSecond;
                ++frameNumber;
                PresentFrame();
            }
            glFinish();
            if (minute == 1)
                minuteOneMb = static_cast<double>(ResidentKb()) / 1024.0;
            if (minute == 10)
                minuteTenMb = static_cast<double>(ResidentKb()) / 1024.0;
        }
    }
    state.counters["rss_minute1_mb"] = minuteOneMb;
    state.counters["rss_minute10_mb"] = minuteTenMb;
    state.counters["growth_%"] = minuteOneMb > 0 ? (minuteTenMb - minuteOneMb) * 100.0 / minuteOneMb : 0.0;
    state.SetItemsProcessed(int64_t{frameNumber});
}
BENCHMARK(BM_MainFrameLiveRowsTenMinutes)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
