// HTML documents: parsing and laying out a 200 KB news article at three widths, and re-wrapping it on a
// resize (in the document and through the viewer), each reported as time per KB of source. A re-wrap must
// not parse again: the benchmarks check it and fail the run when it does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "support/RecordingDisplay.h"

namespace {

// A deterministic article of about 200 KB: a title, headings, paragraphs of words with links, bold and
// italic runs, Chinese sentences and bulleted and numbered lists; no tables.
const std::string& Article() {
    static const std::string article = [] {
        static const char* const kWords[] = {"market", "shares", "closed", "higher", "index", "turnover",
                                             "foreign", "investors", "bought", "semiconductor", "futures",
                                             "dividend", "yield", "per", "cent", "on", "the", "and", "a"};
        static const char* const kChinese[] = {"台積電", "上漲", "外資", "買超", "加權指數", "成交量"};
        std::string text = "<html><head><title>Market wrap</title></head><body>";
        uint32_t seed = 2330;
        auto next = [&seed](uint32_t range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % range;
        };
        int32_t section = 0;
        while (text.size() < 200 * 1024) {
            text += "<h2>Section " + std::to_string(++section) + "</h2>";
            for (int32_t p = 0; p < 4; ++p) {
                text += "<p>";
                for (int32_t w = 0; w < 80; ++w) {
                    const uint32_t pick = next(40);
                    if (pick == 0)
                        text += "<a href=\"tw:" + std::to_string(1000 + next(9000)) + "\">link</a> ";
                    else if (pick == 1)
                        text += "<b>" + std::string(kWords[next(19)]) + "</b> ";
                    else if (pick == 2)
                        text += "<i>" + std::string(kWords[next(19)]) + "</i> ";
                    else if (pick < 6)
                        text += std::string(kChinese[next(6)]) + "，";
                    else
                        text += std::string(kWords[next(19)]) + (next(12) == 0 ? ", " : " ");
                }
                text += "</p>\n";
            }
            text += next(2) ? "<ul>" : "<ol>";
            for (int32_t i = 0; i < 5; ++i)
                text += "<li>" + std::string(kWords[next(19)]) + " " + kWords[next(19)] + "</li>";
            text += "</ul></ol>\n";
        }
        return text + "</body></html>";
    }();
    return article;
}

void SetTimePerKb(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Article().size()));
    state.counters["time_per_KB"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(Article().size()) / 1024.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Parse and layout from the source at a width (pixels; 8 a byte on the recording display).
void BM_HtmlParseArticle(benchmark::State& state) {
    testsupport::RecordingDisplay display;
    display.SetLogging(false);
    SetCurrentDisplay(&display);
    const std::string& source = Article();
    size_t lines = 0;
    for (auto _ : state) {
        HTMLDocument document;
        document.width = static_cast<int32_t>(state.range(0));
        document.Parse(source, 0);
        lines = document.lines.size();
        benchmark::DoNotOptimize(document.height);
    }
    SetTimePerKb(state);
    state.counters["lines"] = static_cast<double>(lines);
    SetCurrentDisplay(nullptr);
}
BENCHMARK(BM_HtmlParseArticle)->Arg(320)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);

// The document re-broken at a new width from its items, as on a window resize.
void BM_HtmlRewrapArticle(benchmark::State& state) {
    testsupport::RecordingDisplay display;
    display.SetLogging(false);
    SetCurrentDisplay(&display);
    HTMLDocument document;
    document.width = 640;
    document.Parse(Article(), 0);
    // A parse starts the title again; a re-wrap must leave this one alone.
    document.title = "not parsed again";
    const int32_t widths[] = {static_cast<int32_t>(state.range(0)), 640};
    size_t flip = 0;
    for (auto _ : state) {
        document.width = widths[flip++ % 2];
        document.WrapLines(true);
        benchmark::DoNotOptimize(document.height);
    }
    if (document.title != "not parsed again")
        state.SkipWithError("the re-wrap parsed the source again");
    SetTimePerKb(state);
    SetCurrentDisplay(nullptr);
}
BENCHMARK(BM_HtmlRewrapArticle)->Arg(320)->Arg(1280)->Unit(benchmark::kMillisecond);

// A viewer showing the article, resized every frame: the update re-wraps, collects the items and sets the
// scroll ranges; the source is changed behind its back, which only a parse would pick up.
void BM_HtmlViewerResize(benchmark::State& state) {
    testsupport::RecordingDisplay display;
    display.SetLogging(false);
    SetCurrentDisplay(&display);
    VCHTMLViewer viewer;
    viewer.width = 648;
    viewer.height = 480;
    viewer.source = {Article()};
    viewer.Reformat(false, 0);
    viewer.source = {"<b>changed</b>"};
    int32_t frame = 0;
    for (auto _ : state) {
        viewer.width = (frame++ % 2) ? 648 : 328;
        viewer.Update();
        benchmark::DoNotOptimize(viewer.contentHeight);
    }
    if (viewer.GetDocument()->lines.size() < 100)
        state.SkipWithError("the resize parsed the source again");
    SetTimePerKb(state);
    SetCurrentDisplay(nullptr);
}
BENCHMARK(BM_HtmlViewerResize)->Unit(benchmark::kMillisecond);

}  // namespace
