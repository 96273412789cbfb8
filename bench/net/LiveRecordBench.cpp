// Live records on realistic feed contents: Base64 + zlib "details" cut into rows beside plain zlib inflate of
// the same bytes, whole snapshot messages, quote messages through the registry and an 8,000-item history page.
#include "BenchRatio.h"
#include "foundation/Base64.h"
#include "foundation/JsonDoc.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "net/SubscribedStock.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#ifndef MT_SOURCE_DIR
#define MT_SOURCE_DIR "."
#endif

namespace {

constexpr int kDetailRows = 20000;

struct Details {
    std::string rowsJson;                  // [["585.00","3",...],...]
    std::vector<unsigned char> compressed; // zlib
    std::string base64;
    std::string message;                   // a MESSAGE body carrying the details and the last match
};

// A day of trades in the form the stock feed sends: price, volume, total volume, amount, time stamp, bid, ask.
const Details& StockDetails() {
    static const Details details = [] {
        Details d;
        std::mt19937 random(20240305);
        double price = 585;
        int total = 0;
        char row[160];
        d.rowsJson = "[";
        for (int i = 0; i < kDetailRows; ++i) {
            price += (int(random() % 5) - 2) * 0.5;
            const int volume = 1 + int(random() % 50);
            total += volume;
            const int second = 9 * 3600 + i % 16200;
            std::snprintf(row, sizeof row,
                          "%s[\"%.2f\",\"%d\",\"%d\",\"%.0f\",\"20240305%02d%02d%02d\",\"%.2f\",\"%.2f\"]",
                          i ? "," : "", price, volume, total, price * volume, second / 3600, second / 60 % 60,
                          second % 60, price - 0.5, price + 0.5);
            d.rowsJson += row;
        }
        d.rowsJson += "]";
        uLongf size = compressBound(uLong(d.rowsJson.size()));
        d.compressed.resize(size);
        compress2(d.compressed.data(), &size, reinterpret_cast<const Bytef*>(d.rowsJson.data()),
                  uLong(d.rowsJson.size()), Z_DEFAULT_COMPRESSION);
        d.compressed.resize(size);
        d.base64 = Base64Encode(d.compressed.data(), int(d.compressed.size()));
        const std::string content = "{\"details\":\"" + d.base64 +
                                    "\",\"match\":\"585.00,3,1000,1755,20240305133000,584.50,585.50\","
                                    "\"tradingSession\":\"0\",\"seq\":\"20000\"}";
        d.message = "{\"content\":\"" + JsonEscape(content) + "\"}";
        return d;
    }();
    return details;
}

// zlib alone on the same bytes, into a buffer of the known size: the peer.
void BM_DetailsZlibInflate(benchmark::State& state) {
    const Details& d = StockDetails();
    std::vector<unsigned char> out(d.rowsJson.size());
    for (auto _ : state) {
        z_stream stream{};
        inflateInit(&stream);
        stream.next_in = const_cast<Bytef*>(d.compressed.data());
        stream.avail_in = uInt(d.compressed.size());
        stream.next_out = out.data();
        stream.avail_out = uInt(out.size());
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END)
            state.SkipWithError("inflation failed");
        inflateEnd(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.rowsJson.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kDetailRows);
}
BENCHMARK(BM_DetailsZlibInflate)->MinWarmUpTime(0.3);

// Base64 decode, inflate and the cut into row texts of a stock record.
void BM_DetailsIntoRows(benchmark::State& state) {
    const Details& d = StockDetails();
    SubscribedStock record;
    for (auto _ : state) {
        record.content = d.base64;
        record.ApplyDetails();
        if (record.rows.size() != size_t(kDetailRows))
            state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(record.rows.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.rowsJson.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kDetailRows);
}
BENCHMARK(BM_DetailsIntoRows)->MinWarmUpTime(0.3);

MT_BENCH_RATIO("Details Base64 + inflate + rows vs zlib inflate", "BM_DetailsIntoRows", "BM_DetailsZlibInflate");

// The whole snapshot MESSAGE: body and content JSON, then the details into rows.
void BM_SnapshotMessageIntoRows(benchmark::State& state) {
    const Details& d = StockDetails();
    SubscribedStock record;
    for (auto _ : state) {
        record.ParseMessage(d.message);
        record.ApplyDetails();
        if (record.rows.size() != size_t(kDetailRows))
            state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(record.rows.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.rowsJson.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kDetailRows);
}
BENCHMARK(BM_SnapshotMessageIntoRows)->MinWarmUpTime(0.3);

MT_BENCH_RATIO("Snapshot message into rows vs zlib inflate", "BM_SnapshotMessageIntoRows", "BM_DetailsZlibInflate");

// The text table of the source tree's media/, so the registry compares destinations with the real texts. The
// build names the tree: __FILE__ may be relative to the build folder (ccache rewrites paths under its base).
bool LoadTextTable() {
    const std::string path = MT_SOURCE_DIR "/media/string.txt";
    StringPreset::Table().RegisterPrototype(new StringPreset());
    return StringPreset::Table().Load(path.c_str(), true);
}

// One live quote update per message through the registry's default route (900 symbols in turn), after every
// destination text was compared.
void BM_RegistryQuoteMessages(benchmark::State& state) {
    static const bool loaded = LoadTextTable();
    if (!loaded)
        state.SkipWithError("text table not found");
    LumeriStockRegistry registry;
    std::vector<std::string> ids;
    for (int i = 0; i < 900; ++i)
        ids.push_back("sub-" + std::to_string(1101 + i));
    const std::string body =
        "{\"content\":\"{\\\"match\\\":\\\"585.00,3,1000,1755,20240305093001,584.50,585.50\\\","
        "\\\"seq\\\":\\\"17\\\",\\\"dayHighLow\\\":\\\"590.00,580.00\\\",\\\"tradingSession\\\":\\\"0\\\"}\"}";
    size_t next = 0;
    for (auto _ : state) {
        registry.HandleMessage(ids[next], "/topic/quote." + ids[next].substr(4), body);
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RegistryQuoteMessages)->MinWarmUpTime(0.3);

// A full page of trade history (8,000 items) read into a stock's rows.
void BM_HistoryPageLoad(benchmark::State& state) {
    std::string page = "{\"symbol\":\"2330\",\"match\":[";
    char item[128];
    for (int i = 0; i < LumeriStock::kHistoryPageItems; ++i) {
        const int second = 9 * 3600 + i % 16200;
        std::snprintf(item, sizeof item, "%s\"%.2f,%d,%d,%.0f,20240305%02d%02d%02d%03d,%.2f,%.2f,%d,Large\"",
                      i ? "," : "", 585.0 + i % 7 * 0.5, 1 + i % 50, i, 585.0 * (1 + i % 50), second / 3600,
                      second / 60 % 60, second % 60, i % 1000, 584.5, 585.5, i + 1);
        page += item;
    }
    page += "]}";
    for (auto _ : state) {
        LumeriStock record;
        record.match = "585.00,3,1000,1755,20240305133000,584.50,585.50";
        record.SetSnapshotContent(page);
        record.LoadMatchRows();
        if (record.rows.size() != size_t(LumeriStock::kHistoryPageItems))
            state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(record.rows.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * LumeriStock::kHistoryPageItems);
}
BENCHMARK(BM_HistoryPageLoad)->MinWarmUpTime(0.3)->Unit(benchmark::kMillisecond);

}  // namespace
