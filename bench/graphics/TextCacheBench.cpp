// The display's text cache on OSMesa: a frame of cached lines, and a frame that renders and uploads new ones.
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <cstdio>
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

BENCHMARK_CAPTURE(BM_DrawCachedLines, FillFont, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderNewLines, FillFont, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawCachedLines, SystemFont, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderNewLines, SystemFont, true)->Unit(benchmark::kMillisecond);

}  // namespace
