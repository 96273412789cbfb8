// The canvas's own cost: what 300 controls ask of it in a frame, on a display that draws nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/VCCanvas.h"
#include "controls/VisualComponent.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/VCBitmap.h"

namespace {

// Times the canvas work of one frame for 300 controls, with a display and surface whose drawing
// methods do nothing. The benchmark installs that display as the current one, builds the controls
// and a shared icon, then in each pass sets clip, colour and position on every control's canvas
// before each drawing call. The calls build on state held in the canvas, so MoveTo has to come
// before the fill, caption or image it places.
class NullSurface : public ShapeSurface {
public:
    explicit NullSurface(ShapeDisplay* owner) : ShapeSurface(owner) {}
    bool Upload(const uint8_t*, int32_t w, int32_t h, int32_t alpha) override {
        width = w;
        height = h;
        hasAlpha = alpha;
        return true;
    }
};

// Accepts every call and does nothing, so only the canvas's work is measured.
class NullDisplay : public ShapeDisplay {
public:
    bool Init() override { return true; }
    void ReleaseResources() override {}
    void Flush() override {}
    void Clear(uint32_t) override {}
    void BeginDraw() override {}
    void EndDraw() override {}
    bool DrawSurface(ShapeSurface*, int32_t, int32_t) override { return true; }
    bool DrawSurfaceRect(ShapeSurface*, const int32_t*, const int32_t*) override { return true; }
    bool SetFont(const std::string&, int32_t, int32_t) override { return true; }
    void DrawLine(int32_t, int32_t, int32_t, int32_t) override {}
    void DrawPolygon(const int32_t*, int32_t) override {}
    void FillRect(int32_t, int32_t, int32_t, int32_t) override {}
    void FillPolygon(const int32_t*, int32_t) override {}
    void DrawText(const std::string&, int32_t, int32_t) override {}
    // Gives text a fixed extent of 8 pixels per byte and 16 high, so "2330 TSMC" (9 bytes)
    // measures 72 x 16 without a font.
    bool MeasureText(const std::string& text, int32_t& w, int32_t& h) override {
        w = static_cast<int32_t>(text.size()) * 8;
        h = 16;
        return true;
    }
    ShapeSurface* CreateSurface() override { return new NullSurface(this); }
};

// Each control: a filled background, a raised bevel, a centred caption and a flipped icon.
void BM_CanvasFrameOf300Controls(benchmark::State& state) {
    NullDisplay display;
    display.SetSize(1920, 1024);
    display.SetViewport(nullptr);
    SetCurrentDisplay(&display);
    VCBitmap icon;
    std::vector<uint8_t> pixels(16 * 16 * 4, 0xff);
    icon.SetPixels(pixels.data(), 16, 16, 1, false);
    VCImage image;
    image.bitmap = &icon;
    image.flip = 1;
    std::vector<std::unique_ptr<VisualComponent>> controls;
    for (int i = 0; i < 300; ++i) {
        auto control = std::make_unique<VisualComponent>();
        // Lays out 20 columns by 15 rows: control 299 lands at left 19 * 96 = 1824, top 14 * 64 =
        // 896, and still ends inside the 1920 x 1024 display.
        control->left = (i % 20) * 96;
        control->top = (i / 20) * 64;
        control->width = 90;
        control->height = 28;
        control->canvas.font.horizontalAlignment = kAlignCenter;
        controls.push_back(std::move(control));
    }
    const std::string caption = "2330 TSMC";
    for (auto _ : state) {
        for (auto& control : controls) {
            VCCanvas& canvas = control->canvas;
            const int32_t clip[4] = {0, 0, control->width + 1, control->height + 1};
            canvas.SetClip(clip);
            canvas.color = {0.1f, 0.12f, 0.14f, 1.0f};
            canvas.MoveTo(0, 0);
            canvas.FillRect(control->width, control->height);
            canvas.DrawBevel(control->width, control->height, false);
            canvas.MoveTo(control->width / 2, control->height / 2);
            canvas.TextOut(caption);
            // With a 16-pixel icon in a 28-pixel control, y = 6 leaves 6 pixels above and below.
            canvas.MoveTo(2, 6);
            canvas.DrawImage(&image, false);
        }
    }
    state.SetItemsProcessed(state.iterations() * 300);
    // The display is a local, so the global pointer must be dropped before it goes out of scope.
    SetCurrentDisplay(nullptr);
}
BENCHMARK(BM_CanvasFrameOf300Controls)->Unit(benchmark::kMicrosecond);

}  // namespace
