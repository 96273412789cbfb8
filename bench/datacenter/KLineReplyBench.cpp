// Reading a large K-line reply (ten years of daily bars for twenty stocks, about 8.6 MB) into its records,
// beside RapidJSON's DOM parse of the same bytes alone. The plain rows are read straight from the text; a
// reply of another form goes through the whole document tree (BM_KLineReplyThroughDocument).
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <cstdio>
#include <string>

#include "BenchRatio.h"
#include "app/platform/InternetStateImp.h"
#include "datacenter/GameCenter.h"
#include "net/HTTPRequest.h"

namespace {

constexpr int kStocks = 20;
constexpr int kBarsPerStock = 2500;  // ten years of trading days
constexpr int kPlainColumns = 38;

// {"Data":[[...],...]}: plain rows of 38 texts, as the service writes a day bar.
const std::string& Body() {
    static const std::string body = [] {
        std::string text = "{\"Data\":[";
        char cell[32];
        for (int stock = 0; stock < kStocks; ++stock) {
            for (int bar = 0; bar < kBarsPerStock; ++bar) {
                if (stock || bar)
                    text += ',';
                text += '[';
                for (int column = 0; column < kPlainColumns; ++column) {
                    if (column == 0)
                        std::snprintf(cell, sizeof cell, "\"%08d\"", 20160101 + bar);
                    else if (column >= 3 && column <= 6)
                        std::snprintf(cell, sizeof cell, "\"%d.%02d\"", 100 + (bar * 7 + column) % 500, bar % 100);
                    else
                        std::snprintf(cell, sizeof cell, "\"%d\"", (bar * 31 + column * 17 + stock) % 10);
                    if (column)
                        text += ',';
                    text += cell;
                }
                text += ']';
            }
        }
        return text + "]}";
    }();
    return body;
}

// The same rows with an escaped cell in the last one: a form the row reader leaves to the document tree.
const std::string& EscapedBody() {
    static const std::string body = [] {
        std::string text = Body();
        text.insert(text.size() - 4, "\\\"");
        return text;
    }();
    return body;
}

// A data centre whose requests go nowhere; only the reader runs.
class QuietCenter : public GameCenter {
public:
    QuietCenter() : GameCenter(nullptr) {}
    bool Send(HTTPRequest* request, bool) override {
        request->Release();
        return true;
    }
};

void ReadReply(benchmark::State& state, const std::string& body) {
    InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
    QuietCenter center;
    for (auto _ : state) {
        RefPtr<HTTPRequest> request = RefPtr<HTTPRequest>::Adopt(
            new HTTPRequest("https://127.0.0.1/nyrel2-api/api/data/BU1-12181a/2330/999", 1, false, false));
        request->params = {"2330", "0"};
        request->state = HTTPRequest::kStateCompleted;
        request->status = 200;
        request->response.assign(body.begin(), body.end());
        request->response.push_back(0);
        request->responseLength = static_cast<int32_t>(body.size());
        GameCenter::OnCandleChart12181aReply(request.Get());
        if (center.candleChartList2.Size() != static_cast<size_t>(kStocks * kBarsPerStock))
            state.SkipWithError("the list does not hold every bar");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}

void BM_KLineReplyIntoRecords(benchmark::State& state) {
    ReadReply(state, Body());
}
BENCHMARK(BM_KLineReplyIntoRecords)->Unit(benchmark::kMillisecond);

void BM_KLineReplyThroughDocument(benchmark::State& state) {
    ReadReply(state, EscapedBody());
}
BENCHMARK(BM_KLineReplyThroughDocument)->Unit(benchmark::kMillisecond);

void BM_KLineReplyRapidJsonDom(benchmark::State& state) {
    const std::string& body = Body();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(body.c_str(), body.size());
        benchmark::DoNotOptimize(document.HasParseError());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_KLineReplyRapidJsonDom)->Unit(benchmark::kMillisecond);

MT_BENCH_RATIO("K-line reply into records vs RapidJSON DOM parse", "BM_KLineReplyIntoRecords",
               "BM_KLineReplyRapidJsonDom");

}  // namespace
