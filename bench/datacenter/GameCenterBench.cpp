// The data centre's per-frame tick (no allocation on ordinary frames) and the prefix number readers beside
// stream extraction.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <utility>

#include "BenchRatio.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ReplyRow.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/ValueText.h"
#include "net/HTTPRequest.h"

// Counts every allocation of the program, so the tick's frames can report how many they made.
namespace {
std::atomic<uint64_t> gAllocations{0};
}  // namespace

__attribute__((noinline)) void* operator new(size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Not inlined, so the compiler does not pair a free it sees with a new it cannot see through.
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

// A data centre whose requests go nowhere: the bench measures the tick, not the transfers.
class QuietCenter : public GameCenter {
public:
    QuietCenter() : GameCenter(nullptr) {}
    bool Send(HTTPRequest* request, bool) override {
        request->Release();
        return true;
    }
};

// Ordinary frames of a signed-in member holding a token: only timer arithmetic. The "allocs/frame" counter
// must stay 0.
void BM_TickOrdinaryFrame(benchmark::State& state) {
    QuietCenter center;
    center.loginState = 3;
    center.dataToken = "token";
    center.tokenAgeTimer = 1e9f;
    center.stockTableTimer = 1e9f;
    center.tradingDayTimer = 1e9f;
    uint64_t before = gAllocations.load();
    for (auto _ : state) {
        center.Update(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TickOrdinaryFrame);

const std::string kTripleText = "  123.25 -4.5e2 0.0625 and the rest of a reply text";

void BM_FloatTriplePrefix(benchmark::State& state) {
    float value[3];
    for (auto _ : state) {
        std::string rest = ParseFloatTriplePrefix(kTripleText, value);
        benchmark::DoNotOptimize(rest.data());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTripleText.size()));
}
BENCHMARK(BM_FloatTriplePrefix);

void BM_FloatTripleStream(benchmark::State& state) {
    float value[3];
    for (auto _ : state) {
        std::istringstream in(kTripleText);
        in.imbue(std::locale::classic());
        in >> value[0] >> value[1] >> value[2];
        std::string rest = in ? kTripleText.substr(static_cast<size_t>(in.tellg())) : std::string();
        benchmark::DoNotOptimize(rest.data());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTripleText.size()));
}
BENCHMARK(BM_FloatTripleStream);
MT_BENCH_RATIO("float triple prefix vs istringstream", "BM_FloatTriplePrefix", "BM_FloatTripleStream");

// Reading every column of a 2,000-row positional reply through the bounded accessor.
void BM_ReplyRowColumns(benchmark::State& state) {
    std::string json = "{\"Data\":[";
    for (int i = 0; i < 2000; ++i) {
        if (i)
            json += ',';
        json += "[\"" + std::to_string(1000 + i) +
                "\",\"Name\",\"24\",\"Semis\",\"12.5\",\"-0.75\",\"25930380\"]";
    }
    json += "]}";
    DataNode document;
    JsonDoc(&document).Parse(json);
    for (auto _ : state) {
        double sum = 0.0;
        for (DataNode* node = document.FindChild("Data"); node; node = document.FindNextSibling()) {
            ReplyRow row(*node);
            sum += row.Int(0) + row.Float(4) + row.Float(5) + row.Int(6) + row.Int(9) + row.Text(1).size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_ReplyRowColumns);

}  // namespace
