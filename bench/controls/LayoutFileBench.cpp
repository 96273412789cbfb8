// Layout files as every screen loads them: a screen of 80 controls (buttons, labels, edits, list boxes, scroll
// bars, rich edits) read and written in the binary and the XML form, reported per control.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "controls/VCObjectListFiles.h"
#include "controls/VCPropertyTable.h"
#include "foundation/DataNode.h"

namespace {

// Each benchmark fills its screen through FillScreen before the timed loop, so creating those
// controls is not measured. The two readers load one saved copy into a new list on each pass and
// check the control count, while the two writers serialise the same list over and over. The binary
// reader takes its input from a string, the XML reader from a file path.
constexpr int32_t kControls = 80;

// Half buttons and labels, the rest the controls with many properties (a list box has about 240).
void FillScreen(VCObjectList& list) {
    const int32_t kTypes[] = {kClassButton,   kClassBitButton, kClassLabel,     kClassBitLabel,
                              kClassEdit,     kClassListBox,   kClassScrollBar, kClassRichEdit};
    for (int32_t i = 0; i < kControls; ++i) {
        // The eight types take turns, so 80 controls give ten of each: control 10 gets index 10 %
        // 8 = 2, a plain label. A count that is not a multiple of eight would tilt the mix.
        const int32_t type = kTypes[i % std::size(kTypes)];
        list.AddObject(std::make_unique<VCPropertyTable>(&list, type, "control" + std::to_string(i)));
    }
}

void SetPerControl(benchmark::State& state) {
    // One item is one control, so 100 passes count as 8,000 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kControls);
}

void BM_BinaryLayoutRead(benchmark::State& state) {
    VCContainer container;
    VCObjectList screen(&container);
    FillScreen(screen);
    const std::string bytes = WriteBinaryLayout(screen);
    for (auto _ : state) {
        // A new target keeps earlier passes out of the count; building and destroying it is part
        // of the measured time.
        VCContainer target;
        VCObjectList list(&target);
        if (!ReadBinaryLayout(list, bytes) || list.GetObjectCount() != kControls)
            state.SkipWithError("the layout did not load whole");
    }
    SetPerControl(state);
}
BENCHMARK(BM_BinaryLayoutRead)->Unit(benchmark::kMillisecond);

void BM_BinaryLayoutWrite(benchmark::State& state) {
    VCContainer container;
    VCObjectList screen(&container);
    FillScreen(screen);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteBinaryLayout(screen));
    SetPerControl(state);
}
BENCHMARK(BM_BinaryLayoutWrite)->Unit(benchmark::kMillisecond);

void BM_XmlLayoutRead(benchmark::State& state) {
    VCContainer container;
    VCObjectList screen(&container);
    FillScreen(screen);
    // The process id keeps two runs at the same time from sharing a file.
    const std::string path = "/tmp/layout-bench-" + std::to_string(getpid()) + ".xml";
    if (!screen.SaveXml(path, false)) {
        state.SkipWithError("the layout could not be saved");
        return;
    }
    for (auto _ : state) {
        VCContainer target;
        VCObjectList list(&target);
        if (!list.LoadXml(path) || list.GetObjectCount() != kControls)
            state.SkipWithError("the layout did not load whole");
    }
    // The file has to outlast the loop, as each pass loads it by path.
    std::remove(path.c_str());
    SetPerControl(state);
}
BENCHMARK(BM_XmlLayoutRead)->Unit(benchmark::kMillisecond);

void BM_XmlLayoutWrite(benchmark::State& state) {
    VCContainer container;
    VCObjectList screen(&container);
    FillScreen(screen);
    for (auto _ : state) {
        // The pass ends with the node tree in memory, whose destruction is timed too.
        DataNode root;
        WriteXmlLayout(screen, root);
        benchmark::DoNotOptimize(root.children.data());
    }
    SetPerControl(state);
}
BENCHMARK(BM_XmlLayoutWrite)->Unit(benchmark::kMillisecond);

}  // namespace
