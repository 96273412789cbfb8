// Parsing a screen-layout-sized XML document into the data tree, beside pugixml on the same bytes.
#include "foundation/DataNode.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>

namespace {

// About 2 MB shaped like a saved layout: objects with short property leaves, a nested property list and a
// comment now and then.
const std::string& LayoutDocument() {
    static const std::string document = [] {
        std::string text = "<?xml version='1.0'?>\r\n<Layout>\r\n  <Name>MainScreen</Name>\r\n  <Objects>\r\n";
        for (int i = 0; text.size() < 2 * 1024 * 1024; ++i) {
            const std::string n = std::to_string(i);
            if (i % 8 == 0)
                text += "    <!--group " + n + "-->\r\n";
            text += "    <Object>\r\n"
                    "      <Name>Button" + n + "</Name>\r\n"
                    "      <Class>" + std::to_string(i % 17) + "</Class>\r\n"
                    "      <Rect>" + std::to_string(i % 640) + " 20 " + std::to_string(i % 640 + 100) +
                    " 44</Rect>\r\n"
                    "      <Visible>1</Visible>\r\n"
                    "      <Caption>Buy &amp; Sell " + n + "</Caption>\r\n"
                    "      <Font>Helvetica 12 0</Font>\r\n"
                    "      <Color>1 0.5 0.25 1</Color>\r\n"
                    "      <Properties>\r\n"
                    "        <Property>\r\n"
                    "          <Key>Tag</Key>\r\n"
                    "          <Value>" + n + "</Value>\r\n"
                    "        </Property>\r\n"
                    "        <Property>\r\n"
                    "          <Key>Hint</Key>\r\n"
                    "          <Value>Press &lt;Enter&gt;</Value>\r\n"
                    "        </Property>\r\n"
                    "      </Properties>\r\n"
                    "    </Object>\r\n";
        }
        return text + "  </Objects>\r\n</Layout>\r\n";
    }();
    return document;
}

void BM_DataNodeParseXml(benchmark::State& state) {
    const std::string& document = LayoutDocument();
    for (auto _ : state) {
        std::istringstream in(document);
        DataNode root;
        if (!root.ParseXml(in))
            state.SkipWithError("layout did not parse");
        benchmark::DoNotOptimize(root.children.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.size()));
}
BENCHMARK(BM_DataNodeParseXml)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);

void BM_PugixmlParse(benchmark::State& state) {
    const std::string& document = LayoutDocument();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(document.data(), document.size(), pugi::parse_default | pugi::parse_comments))
            state.SkipWithError("layout did not parse");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.size()));
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);

// The floor under the parse: making and freeing the same tree by copying a parsed one, without reading any
// XML. Nodes of three strings and a child vector, one allocation per parent: what the tree costs by itself.
void BM_DataNodeTreeCopy(benchmark::State& state) {
    const std::string& document = LayoutDocument();
    std::istringstream in(document);
    DataNode parsed;
    if (!parsed.ParseXml(in))
        state.SkipWithError("layout did not parse");
    for (auto _ : state) {
        DataNode copy = parsed;
        benchmark::DoNotOptimize(copy.children.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.size()));
}
BENCHMARK(BM_DataNodeTreeCopy)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);

MT_BENCH_RATIO("XML layout parse", "BM_DataNodeParseXml", "BM_PugixmlParse");
MT_BENCH_RATIO("XML layout tree copy alone (no parsing)", "BM_DataNodeTreeCopy", "BM_PugixmlParse");

}  // namespace
