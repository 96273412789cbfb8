// Property text forms as layout loading uses them (read a text, write it back), against the C library's scanf
// and printf; and refreshing a control's property table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchRatio.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "controls/VisualComponent.h"

namespace {

// Measures turning property texts into values and back, once through VCProperty and once through
// sscanf and snprintf, for reals and for fonts. Both sides of a pair cycle through the same sample
// array and assign the text inside the timed loop, so the copy is charged to both. The ratio
// entries then name the two benchmarks of each pair. A last benchmark times refreshing the
// property table of one control.
const char* const kReals[] = {"0.375000", "12.750000", "-3.5", "1024", "0.1"};
const char* const kFonts[] = {"Helvetica%Light 12 ffffffff ff000000 0", "Noto%Sans%CJK 14 ff0000ff 80000000 36f",
                              " 12 ffffffff ff000000 21"};

void BM_RealText(benchmark::State& state) {
    VCProperty property("Speed", 0.0f);
    size_t i = 0;
    for (auto _ : state) {
        property.text = kReals[i++ % std::size(kReals)];
        property.FromText();
        benchmark::DoNotOptimize(property.text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealText);

void BM_RealTextScanfPrintf(benchmark::State& state) {
    std::string text;
    float value = 0.0f;
    // The longest finite float under "%f" takes 47 characters (sign, 39 digits, point, 6
    // decimals), so 64 bytes hold any of them with the terminator.
    char buffer[64];
    size_t i = 0;
    for (auto _ : state) {
        text = kReals[i++ % std::size(kReals)];
        std::sscanf(text.c_str(), "%f", &value);
        // "%f" gives six decimals whatever the input had: "-3.5" comes back as "-3.500000" and
        // "1024" as "1024.000000".
        std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
        text = buffer;
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealTextScanfPrintf);
MT_BENCH_RATIO("real property read and written", "BM_RealText", "BM_RealTextScanfPrintf");

void BM_FontText(benchmark::State& state) {
    VCProperty property("Font", VCFontStyle{});
    size_t i = 0;
    for (auto _ : state) {
        property.text = kFonts[i++ % std::size(kFonts)];
        property.FromText();
        benchmark::DoNotOptimize(property.text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FontText);

void BM_FontTextScanfPrintf(benchmark::State& state) {
    std::string text;
    // One byte more than the 127 that "%127s" may store, for the terminator; change the two
    // together.
    char name[128];
    int size = 0;
    unsigned colors[2] = {0, 0};
    unsigned flags = 0;
    char buffer[256];
    size_t i = 0;
    for (auto _ : state) {
        text = kFonts[i++ % std::size(kFonts)];
        std::sscanf(text.c_str(), "%127s %d %x %x %x", name, &size, &colors[0], &colors[1], &flags);
        std::snprintf(buffer, sizeof(buffer), "%s %d %x %x %x", name, size, colors[0], colors[1], flags);
        text = buffer;
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FontTextScanfPrintf);
MT_BENCH_RATIO("font property read and written", "BM_FontText", "BM_FontTextScanfPrintf");

// The eleven base properties of a control with their class type and name, rebuilt as a writer does.
void BM_TableRefresh(benchmark::State& state) {
    auto control = std::make_unique<VisualComponent>();
    control->hint = "Volume";
    // The table takes over the control here, so the hint has to be set before this line and
    // control is empty after it.
    VCPropertyTable table(nullptr, std::move(control), kClassPanel, "volumePanel");
    for (auto _ : state) {
        table.Refresh();
        benchmark::DoNotOptimize(table.properties.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableRefresh);

}  // namespace
