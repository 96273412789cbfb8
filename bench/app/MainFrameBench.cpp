// The signed-in window's frame: the main frame over a page of 100 live quote rows whose texts change every
// frame, drawn through OpenGL on OSMesa (llvmpipe). Reports the CPU time per frame and the growth of the
// resident memory over the run.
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

void BM_MainFrameWith100LiveRows(benchmark::State& state) {
    std::vector<uint8_t> buffer(static_cast<size_t>(kWidth) * kHeight * 4);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    if (!context || !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
        state.SkipWithError("no OSMesa context");
        if (context)
            OSMesaDestroyContext(context);
        return;
    }
    SetGLProcAddressFunction([](const char* name) { return reinterpret_cast<void*>(OSMesaGetProcAddress(name)); });
    WriteRowsLayout();
    const std::string documents = "/tmp/mainframe-bench-docs";
    std::string media = std::string(MT_SOURCE_DIR) + "/media";
    InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
    iosFileSystem::Instance().Setup(documents.c_str(), media.c_str(), true);
    if (!AppCreateContext(kWidth, kHeight, media, documents, nullptr)) {
        state.SkipWithError("the start-up failed");
        OSMesaDestroyContext(context);
        return;
    }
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
    LiveRowsUI* rows = nullptr;
    if (frame) {
        frame->SwitchMenuPage(frame->GetMenuButton(0));
        rows = dynamic_cast<LiveRowsUI*>(frame->GetPage(1));
    }
    if (!rows) {
        state.SkipWithError("the main frame or its page did not open");
    } else {
        int frameNumber = 0;
        for (int i = 0; i < 120; ++i) {  // settle: fonts, text cache, first layouts
            rows->Tick(frameNumber++);
            AppDrawFrame();
        }
        glFinish();
        const long rssBefore = ResidentKb();
        const double cpuBefore = CpuSeconds();
        const bool live = state.range(0) != 0;
        for (auto _ : state) {
            if (live)
                rows->Tick(frameNumber++);
            AppDrawFrame();
        }
        glFinish();
        const double cpu = CpuSeconds() - cpuBefore;
        state.counters["cpu_ms/frame"] = cpu * 1e3 / static_cast<double>(state.iterations());
        state.counters["rss_growth_kb"] = static_cast<double>(ResidentKb() - rssBefore);
        state.SetItemsProcessed(state.iterations() * kRows);
    }
    AppShutdown();
    InternetStateImp::Instance()->ForceStatus(-1);
    OSMesaDestroyContext(context);
}
// 3,000 frames: 50 s of a focused window at 60 frames a second. Argument 1: every row's texts change every
// frame (the worst case of a live list); 0: the same screen standing still, the frame's own cost.
BENCHMARK(BM_MainFrameWith100LiveRows)->Unit(benchmark::kMillisecond)->Iterations(3000)->Arg(1)->Arg(0);

}  // namespace
