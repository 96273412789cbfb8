// Line breaking: memo-like paragraphs and one long word without breaks, at growing sizes, to show the cost
// stays linear in the text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/VCTextLines.h"
#include "controls/VisualComponent.h"
#include "support/RecordingDisplay.h"

namespace {

// Paragraphs of words of 3 to 9 letters, about 400 bytes each, wrapped to 300 pixels (about 37 letters).
void BM_WrapAllParagraphs(benchmark::State& state) {
    testsupport::RecordingDisplay display;
    display.SetLogging(false);
    SetCurrentDisplay(&display);
    VisualComponent control;
    control.width = 300;
    const auto total = static_cast<size_t>(state.range(0));
    std::string text;
    uint32_t seed = 12345;
    while (text.size() < total) {
        seed = seed * 1103515245u + 12345u;
        text.append(3 + (seed >> 16) % 7, static_cast<char>('a' + (seed >> 8) % 26));
        text += (seed >> 20) % 60 == 0 ? '\n' : ' ';
    }
    for (auto _ : state) {
        VCTextLines lines;
        lines.SetText(text, false);
        benchmark::DoNotOptimize(lines.WrapAll(control));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    SetCurrentDisplay(nullptr);
}
BENCHMARK(BM_WrapAllParagraphs)->Arg(64 << 10)->Arg(1 << 20);

// One word with no break opportunity but its last letter, ten letters per line: the case that measured the
// whole rest of the line for every line made.
void BM_WrapLongWord(benchmark::State& state) {
    testsupport::RecordingDisplay display;
    display.SetLogging(false);
    SetCurrentDisplay(&display);
    VisualComponent control;
    control.width = 80;
    const std::string word(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        VCTextLines lines;
        lines.lines.push_back(word);
        benchmark::DoNotOptimize(lines.WrapLine(control, 0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    SetCurrentDisplay(nullptr);
}
BENCHMARK(BM_WrapLongWord)->Arg(64 << 10)->Arg(1 << 20);

}  // namespace
