// The container's per-frame cost for a screenful of 300 panels (on the recording display and on OSMesa), and
// hover hit tests for 1,000 pointer moves.
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/VCContainer.h"
#include "controls/VCPanel.h"
#include "graphics/GLFunctions.h"
#include "graphics/glesDisplay.h"
#include "support/RecordingDisplay.h"

namespace {

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 800;
constexpr int kControls = 300;

// 300 bevelled panels in a 20 x 15 grid, with a second level of children on every tenth one.
struct Screen {
    explicit Screen(ShapeDisplay* display) {
        SetCurrentDisplay(display);
        container = std::make_unique<VCContainer>();
        for (int i = 0; i < kControls; ++i) {
            auto panel = std::make_unique<VCPanel>();
            panel->left = (i % 20) * 64;
            panel->top = (i / 20) * 52;
            panel->width = 60;
            panel->height = 48;
            panel->bevelStyle = i % 2 ? BEVEL_RAISED : BEVEL_FLAT;
            panel->color = VCColor(0.1f + 0.002f * static_cast<float>(i), 0.2f, 0.3f, 1.0f);
            panel->showHint = true;
            panel->hint = "Quote";
            container->Add(panel.get());
            panels.push_back(std::move(panel));
        }
    }
    ~Screen() {
        panels.clear();
        container.reset();
        SetCurrentDisplay(nullptr);
    }

    std::unique_ptr<VCContainer> container;
    std::vector<std::unique_ptr<VCPanel>> panels;
};

// The controls' own CPU work: the recording display only counts the calls.
void BM_Frame300ControlsRecording(benchmark::State& state) {
    testsupport::RecordingDisplay display;
    display.SetSize(kWidth, kHeight);
    display.SetViewport(nullptr);
    display.SetLogging(false);
    Screen screen(&display);
    for (auto _ : state) {
        screen.container->Draw();
        benchmark::DoNotOptimize(display.CallCount());
    }
    state.counters["calls/frame"] =
        benchmark::Counter(static_cast<double>(display.CallCount()) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_Frame300ControlsRecording)->Unit(benchmark::kMicrosecond);

// The same frame through OpenGL on OSMesa, finished each time; also reports the control CPU cost (the
// recording frame measured alongside) as a share of the GL frame.
void BM_Frame300ControlsOSMesa(benchmark::State& state) {
    std::vector<uint8_t> buffer(static_cast<size_t>(kWidth) * kHeight * 4);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    if (!context || !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
        state.SkipWithError("no OSMesa context");
        if (context)
            OSMesaDestroyContext(context);
        return;
    }
    SetGLProcAddressFunction([](const char* name) { return reinterpret_cast<void*>(OSMesaGetProcAddress(name)); });
    double recordingSeconds = 0.0;
    {
        testsupport::RecordingDisplay recording;
        recording.SetSize(kWidth, kHeight);
        recording.SetViewport(nullptr);
        recording.SetLogging(false);
        Screen screen(&recording);
        constexpr int kRounds = 200;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRounds; ++i)
            screen.container->Draw();
        recordingSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
    }
    {
        glesDisplay display;
        display.SetSize(kWidth, kHeight);
        display.SetViewport(nullptr);
        if (!display.Init()) {
            state.SkipWithError("display did not initialise");
        } else {
            Screen screen(&display);
            double glSeconds = 0.0;
            for (auto _ : state) {
                const auto start = std::chrono::steady_clock::now();
                display.BeginDraw();
                display.Clear(0xff000000);
                screen.container->Draw();
                display.EndDraw();
                glFinish();
                glSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            const double perFrame = glSeconds / static_cast<double>(state.iterations());
            state.counters["control_cpu_us"] = recordingSeconds * 1e6;
            state.counters["gl_frame_us"] = perFrame * 1e6;
            state.counters["cpu/gl"] = perFrame > 0.0 ? recordingSeconds / perFrame : 0.0;
            state.SetItemsProcessed(state.iterations() * kControls);
        }
    }
    OSMesaDestroyContext(context);
}
BENCHMARK(BM_Frame300ControlsOSMesa)->Unit(benchmark::kMillisecond);

// 1,000 pointer moves sweeping the screen: each runs a hover update with a hit test over 300 controls,
// with enter and leave as the pointer crosses them.
void BM_PointerMoves1000(benchmark::State& state) {
    testsupport::RecordingDisplay display;
    display.SetLogging(false);
    Screen screen(&display);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            screen.container->OnPointerMove((i * 37) % kWidth, (i * 23) % kHeight);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PointerMoves1000)->Unit(benchmark::kMicrosecond);

}  // namespace
