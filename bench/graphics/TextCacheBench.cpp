// The display's text cache on OSMesa: a frame of cached lines, a frame that renders and uploads new ones, and
// the cost of a changed line beside the same line drawn from the cache, and the cache's look-ups alone.
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GLFunctions.h"
#include "graphics/ShapeFontIOS.h"
#include "graphics/glesDisplay.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// A font that fills its canvas for any line: the cost of the display's cutting and uploading alone.
class FillFont : public ShapeFont {
public:
    bool SetCanvasSize(int32_t w, int32_t h) override {
        if (w > 0 && h > 0) {
            width_ = w;
            height_ = h;
            canvas_.assign(static_cast<size_t>(w) * h * 4, 0);
        }
        return !canvas_.empty();
    }
    bool SetFont(const std::string&, int32_t, int32_t) override { return true; }
    bool PrepareLine(const std::string& text, int32_t& width, int32_t& height) override {
        width = static_cast<int32_t>(text.size()) * 9;
        height = -18;
        return true;
    }
    bool RenderLine(int32_t x) override {
        for (size_t i = 0; i < canvas_.size(); i += 4) {
            canvas_[i] = static_cast<uint8_t>(i - x);
            canvas_[i + 1] = 0x80;
            canvas_[i + 2] = 0x40;
            canvas_[i + 3] = 0xff;
        }
        return true;
    }
    void ReleaseLine() override {}
    bool MeasureText(const std::string& text, int32_t& width, int32_t& height) override {
        width = static_cast<int32_t>(text.size()) * 9;
        height = 18;
        return true;
    }
    bool Accepts(const std::string&, int32_t) override { return true; }
    const uint8_t* GetPixels() override { return canvas_.data(); }
    bool GetCanvasSize(int32_t& w, int32_t& h) override {
        w = width_;
        h = height_;
        return !canvas_.empty();
    }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> canvas_;
};

// One off-screen context and display for the whole program, set up as the shell sets up its own.
struct Stage {
    Stage() {
        context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
        buffer.resize(static_cast<size_t>(kWidth) * kHeight * 4);
        if (!context || !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, kWidth, kHeight))
            return;
        SetGLProcAddressFunction(
            [](const char* name) { return reinterpret_cast<void*>(OSMesaGetProcAddress(name)); });
        display.SetSize(kWidth, kHeight);
        display.SetViewport(nullptr);
        display.Init();
        ready = true;
    }
    ~Stage() {
        display.RemoveAllFonts();
        display.ClearTextCache();
        if (context)
            OSMesaDestroyContext(context);
    }
    // The shell's text setup with the given font as the only one.
    bool UseFont(ShapeFont* font) {
        display.RemoveAllFonts();
        display.SetTextCache(256, 256, 1000);
        if (!font)
            return false;
        display.AddFont(font);
        return display.SetFont("Helvetica", 14, 0);
    }

    OSMesaContext context = nullptr;
    std::vector<uint8_t> buffer;
    glesDisplay display;
    bool ready = false;
};

Stage& TheStage() {
    static Stage stage;
    return stage;
}

std::string QuoteLine(int index) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d  %8.2f  %+6.2f%%  %7d", 1000 + index % 9000, 10 + index * 0.37,
                  (index % 200 - 100) * 0.05, index * 13 % 100000);
    return text;
}

void DrawFrame(glesDisplay& display, int first, int count) {
    display.Clear(0xff000000);
    display.BeginDraw();
    for (int i = 0; i < count; ++i)
        display.DrawText(QuoteLine(first + i), 10 + (i / 40) * 100, 10 + (i % 40) * 19);
    display.EndDraw();
    glFinish();
}

ShapeFont* MakeFont(bool system) {
    return system ? static_cast<ShapeFont*>(ShapeFontIOS::Create()) : new FillFont;
}

// 500 lines found in the cache: a steady quote screen.
void BM_DrawCachedLines(benchmark::State& state, bool system) {
    Stage& stage = TheStage();
    if (!stage.ready || !stage.UseFont(MakeFont(system))) {
        state.SkipWithError("no off-screen context or font");
        return;
    }
    DrawFrame(stage.display, 0, 500);
    for (auto _ : state)
        DrawFrame(stage.display, 0, 500);
    state.SetItemsProcessed(state.iterations() * 500);
}

// 100 lines never seen before per frame: each is rendered, cut into strips and uploaded; once the cache is
// full every new line also evicts the oldest one.
void BM_RenderNewLines(benchmark::State& state, bool system) {
    Stage& stage = TheStage();
    if (!stage.ready || !stage.UseFont(MakeFont(system))) {
        state.SkipWithError("no off-screen context or font");
        return;
    }
    int next = 0;
    for (auto _ : state) {
        DrawFrame(stage.display, next, 100);
        next += 100;
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

// A quote cell as a live list shows it: price, change, volume or time, in the list's shadowed rising or
// falling colour.
std::string QuoteCell(int index) {
    char text[32];
    switch (index % 4) {
        case 0:
            std::snprintf(text, sizeof text, "%.2f", 100.0 + index % 5000 * 0.05);
            break;
        case 1:
            std::snprintf(text, sizeof text, "%+.2f", (index % 41 - 20) * 0.05);
            break;
        case 2:
            std::snprintf(text, sizeof text, "%d", 1000 + index % 90000);
            break;
        default:
            std::snprintf(text, sizeof text, "10:%02d:%02d", index / 60 % 60, index % 60);
            break;
    }
    return text;
}

double ThreadCpuSeconds() {
    std::timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What a line costs when its text changes: frames of 100 new texts against frames that draw the same 100
// texts again from the cache, so the frame's own clear and finish drop out of the difference. Argument 0:
// the quote lines above (two strips each); 1: quote cells, shadowed and coloured as a live list draws them.
void BM_ChangedLineCost(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.ready || !stage.UseFont(ShapeFontIOS::Create())) {
        state.SkipWithError("no off-screen context or font");
        return;
    }
    const bool cells = state.range(0) != 0;
    glesDisplay& display = stage.display;
    if (cells)
        display.SetFont("Helvetica", 15, FontStyleShadow);
    auto frame = [&](int first) {
        display.Clear(0xff000000);
        display.BeginDraw();
        for (int i = 0; i < 100; ++i) {
            const int x = 10 + (i / 40) * (cells ? 120 : 400);
            const int y = 10 + (i % 40) * 19;
            if (cells) {
                display.SetTextColor((first + i) % 3 ? 0xff3b3be1 : 0xff31a931, 0xff000000);
                display.DrawText(QuoteCell(first + i), x, y);
            } else {
                display.DrawText(QuoteLine(first + i), x, y);
            }
        }
        display.EndDraw();
        glFinish();
    };
    int next = 0;
    double fresh = 0;
    double cached = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        frame(next);
        const double middle = ThreadCpuSeconds();
        frame(next);
        cached += ThreadCpuSeconds() - middle;
        fresh += middle - start;
        next += 100;
    }
    const double lines = static_cast<double>(state.iterations()) * 100;
    state.counters["new_us/line"] = fresh * 1e6 / lines;
    state.counters["cached_us/line"] = cached * 1e6 / lines;
    state.counters["changed_us/line"] = (fresh - cached) * 1e6 / lines;
}

// Looking lines up in a full cache, as a signing pass does when its labels measure their captions: 800
// cached lines of a 1000-line cache, in an order other than the one they were cached in, each in one of two
// colours, so lines that differ only in colour share their key.
void BM_FindCachedLines(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.ready || !stage.UseFont(new FillFont)) {
        state.SkipWithError("no off-screen context or font");
        return;
    }
    glesDisplay& display = stage.display;
    display.SetFont("Helvetica", 15, FontStyleShadow);
    std::vector<std::string> cells;
    for (int i = 0; i < 500; ++i)
        cells.push_back(QuoteCell(i * 7919));
    const auto colour = [](int i) { return i % 3 ? 0xff3b3be1u : 0xff31a931u; };
    display.Clear(0xff000000);
    display.BeginDraw();
    for (int i = 0; i < 1000; ++i) {
        display.SetTextColor(colour(i / 500), 0xff000000);
        display.DrawText(cells[i % 500], 0, 0);
    }
    display.EndDraw();
    std::vector<int> order;
    for (int i = 0; i < 800; ++i)
        order.push_back(i * 389 % 1000);
    int32_t width = 0, height = 0;
    for (auto _ : state) {
        for (int i : order) {
            display.SetTextColor(colour(i / 500), 0xff000000);
            benchmark::DoNotOptimize(display.MeasureText(cells[i % 500], width, height));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(order.size()));
}

BENCHMARK_CAPTURE(BM_DrawCachedLines, FillFont, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderNewLines, FillFont, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawCachedLines, SystemFont, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderNewLines, SystemFont, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangedLineCost)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_FindCachedLines)->Unit(benchmark::kMicrosecond);

}  // namespace
