// A bitmap's first draw (decode and upload on OSMesa), and resampling a camera-sized picture.
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/GLFunctions.h"
#include "graphics/ImageResampler.h"
#include "graphics/VCBitmap.h"
#include "graphics/glesDisplay.h"

namespace {

// One off-screen context and display; made current again by each benchmark, since others use their own.
struct BitmapStage {
    BitmapStage() {
        context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
        buffer.resize(1280 * 800 * 4);
        if (!MakeCurrent())
            return;
        display.SetSize(1280, 800);
        display.SetViewport(nullptr);
        ready = display.Init();
    }
    ~BitmapStage() {
        if (context)
            OSMesaDestroyContext(context);
    }
    bool MakeCurrent() {
        if (!context || !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, 1280, 800))
            return false;
        SetGLProcAddressFunction(
            [](const char* name) { return reinterpret_cast<void*>(OSMesaGetProcAddress(name)); });
        SetCurrentDisplay(&display);
        return true;
    }

    OSMesaContext context = nullptr;
    std::vector<uint8_t> buffer;
    glesDisplay display;
    bool ready = false;
};

BitmapStage& Stage() {
    static BitmapStage stage;
    return stage;
}

std::vector<std::string>& MadeFiles() {
    static std::vector<std::string> made;
    return made;
}

// A folder of this run's own (mkdtemp), so runs side by side never share or remove each other's files;
// null when it cannot be made. Removed at exit with the files in it.
const char* RunFolder() {
    static char name[] = "/tmp/mt_bitmap_bench_XXXXXX";  // no destructor: the exit handler still reads it
    static const bool made = [] {
        if (mkdtemp(name) == nullptr)
            return false;
        MadeFiles();  // made before the handler is registered, so destroyed only after it ran
        std::atexit([] {
            for (const std::string& file : MadeFiles())
                std::remove(file.c_str());
            std::remove(name);
        });
        return true;
    }();
    return made ? name : nullptr;
}

// A 1024 x 768 picture file made once with ImageMagick; empty when convert is missing.
std::string PictureFile(const std::string& extension) {
    if (RunFolder() == nullptr)
        return std::string();
    const std::string path = std::string(RunFolder()) + "/picture_1024x768." + extension;
    for (const std::string& done : MadeFiles()) {
        if (done == path)
            return path;
    }
    const std::string command =
        "convert -seed 7 -size 1024x768 plasma:fractal -blur 0x1 -depth 8 -quality 90 " + path +
        " 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return std::string();
    MadeFiles().push_back(path);
    return path;
}

// What a screen's first frame pays for a picture: header-only load, then decode, upload and free the pixels.
void BM_BitmapFirstDraw(benchmark::State& state, const std::string& extension) {
    BitmapStage& stage = Stage();
    const std::string path = PictureFile(extension);
    if (!stage.ready || !stage.MakeCurrent() || path.empty()) {
        state.SkipWithError("no off-screen context or no picture file");
        return;
    }
    for (auto _ : state) {
        VCBitmap bitmap;
        if (!bitmap.LoadFile(path, BitmapLoadHeader) || bitmap.GetSurface() == nullptr) {
            state.SkipWithError("the bitmap did not load");
            break;
        }
        glFinish();
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 768 * 3);
    SetCurrentDisplay(nullptr);
}

void BM_BitmapFirstDrawPng(benchmark::State& state) {
    BM_BitmapFirstDraw(state, "png");
}
void BM_BitmapFirstDrawJpeg(benchmark::State& state) {
    BM_BitmapFirstDraw(state, "jpg");
}
void BM_BitmapFirstDrawBmp(benchmark::State& state) {
    BM_BitmapFirstDraw(state, "bmp");
}

// 4000 x 3000 RGBA to 2048 x 2048: the area-averaging path with fractional windows in both directions.
void BM_Resample4000x3000To2048(benchmark::State& state) {
    std::vector<uint8_t> source(4000 * 3000 * 4);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    std::vector<uint8_t> destination(2048 * 2048 * 4);
    for (auto _ : state) {
        ImageResampler(4000, 3000, 4, source.data(), 2048, 2048, destination.data());
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

}  // namespace

BENCHMARK(BM_BitmapFirstDrawPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapFirstDrawJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitmapFirstDrawBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample4000x3000To2048)->Unit(benchmark::kMillisecond);
