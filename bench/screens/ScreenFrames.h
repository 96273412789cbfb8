// What the screen benchmarks share: the process's CPU time, the frame loop the shell runs over a render scene
// with its CPU time per frame as the counter, and the main frame's page area as a page host.
#pragma once

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/ShapeDisplay.h"
#include "net/LumeriStock.h"
#include "support/RenderScene.h"
#include "ui/PageHost.h"
#include "ui/UIManager.h"

namespace benchscreens {

constexpr int kFramesPerSecond = 60;

// The process's CPU time in seconds, llvmpipe's threads included.
inline double CpuSeconds() {
    std::timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Frames of the scene's screens as the shell draws them, after `settle` frames (fonts, text cache, first
// rebuilds); the CPU time per frame is the counter.
inline void MeasureFrames(benchmark::State& state, rendercheck::RenderScene& scene, int settle = 60) {
    ShapeDisplay* display = GetCurrentDisplay();
    CustomUIManager* manager = scene.Manager();
    auto runFrame = [&] {
        manager->Update(1.0f / kFramesPerSecond);
        display->BeginDraw();
        display->Clear(0xff181410u);
        manager->DrawControls();
        display->EndDraw();
        glFlush();
    };
    for (int i = 0; i < settle; ++i)
        runFrame();
    glFinish();
    const double cpuBefore = CpuSeconds();
    for (auto _ : state)
        runFrame();
    glFinish();
    state.counters["cpu_ms/frame"] = (CpuSeconds() - cpuBefore) * 1e3 / static_cast<double>(state.iterations());
}

// With MT_BENCH_FRAME_DIR set, one more frame of the scene written there as <name>.ppm: a change meant to
// make a frame cheaper is checked against the frame the binary before it drew, pixel for pixel.
inline void SaveFrameIfAsked(rendercheck::RenderScene& scene, const std::string& name, int32_t width,
                             int32_t height) {
    const char* folder = std::getenv("MT_BENCH_FRAME_DIR");
    if (!folder || !*folder)
        return;
    const std::vector<uint32_t> pixels = scene.Draw();
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (const uint32_t pixel : pixels) {
        const char rgb[3] = {static_cast<char>(pixel & 0xff), static_cast<char>((pixel >> 8) & 0xff),
                             static_cast<char>((pixel >> 16) & 0xff)};
        out.write(rgb, 3);
    }
}

// The main frame's page area as the frame lays it out: below its top bar and index bar, above its bottom bar
// (160 of 1024 at design), the rest of the host answering nothing.
class PageArea : public PageHost {
public:
    PageArea(int32_t width, int32_t height) : width_(width), height_(height) {}
    UI* GetScreen() override { return nullptr; }
    void GetPageRect(int32_t rect[4], bool) override {
        const double scale = static_cast<double>(width_) / 1920.0;
        rect[0] = 0;
        rect[1] = static_cast<int32_t>(96 * scale);
        rect[2] = width_;
        rect[3] = height_ - static_cast<int32_t>(64 * scale);
    }
    const std::string& GetLastPageId() const override { return lastPageId_; }
    void SetLastPageId(const std::string& id) override { lastPageId_ = id; }

private:
    int32_t width_;
    int32_t height_;
    std::string lastPageId_;
};

}  // namespace benchscreens
