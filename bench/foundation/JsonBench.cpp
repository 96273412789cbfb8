// Benchmarks of JsonDoc reading and writing a large quote reply, beside RapidJSON and nlohmann::json.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "BenchRatio.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

namespace {

// A fixed-seed generator, so every run and every machine sees the same document.
class Lcg {
public:
    // The state wraps modulo 2^64, and the shift keeps its top 31 bits because the low bits of
    // such a generator repeat with short periods. The result lies in 0 to range - 1; range must
    // not be 0.
    uint32_t Next(uint32_t range) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state_ >> 33) % range;
    }

private:
    uint64_t state_ = 20240607;
};

// Joins a whole part with two random decimals; the padding matters, as 12 and 5 must give "12.05"
// and not "12.5".
std::string Price(Lcg& random, int whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02u", whole, random.Next(100));
    return text;
}

// A reply shaped like the quote services': an envelope holding pages of rows of short strings and numbers.
std::string MakeReply(size_t targetBytes) {
    static const char* const kNames[] = {"TSMC", "Hon Hai", "MediaTek", "Delta", "Fubon FHC", "Cathay FHC",
                                         "UMC", "ASE", "Quanta", "Chunghwa Tel", "Formosa", "Nan Ya"};
    static const char* const kMarkets[] = {"TSE", "OTC", "EMG"};
    Lcg random;
    std::string text = "{\"code\":0,\"message\":\"OK\",\"serverTime\":\"2024-06-07 13:30:00\",\"data\":{";
    int row = 0;
    // The size is tested only between blocks of 500 rows, so the reply ends up somewhat over
    // targetBytes but always closes on a complete block.
    for (int block = 0; text.size() < targetBytes; ++block) {
        if (block > 0)
            text += ',';
        text += "\"quotes" + std::to_string(block) + "\":[";
        for (int i = 0; i < 500; ++i, ++row) {
            // base runs from 10 to 999, which keeps the low price (base - 1) at 9 or more and the
            // change (base / 50) between 0 and 19 before its minus sign.
            const int base = 10 + static_cast<int>(random.Next(990));
            if (i > 0)
                text += ',';
            // Symbols stay at four digits, 1101 to 9100, and repeat after 8000 rows. The minutes
            // start at 10, so they need no zero padding.
            text += "{\"symbol\":\"" + std::to_string(1101 + row % 8000) + "\",\"name\":\"" +
                    kNames[random.Next(12)] + "\",\"market\":\"" + kMarkets[random.Next(3)] +
                    "\",\"price\":" + Price(random, base) + ",\"change\":-" + Price(random, base / 50) +
                    ",\"open\":" + Price(random, base) + ",\"high\":" + Price(random, base + 1) +
                    ",\"low\":" + Price(random, base - 1) +
                    ",\"volume\":" + std::to_string(random.Next(900000)) +
                    ",\"bid\":" + Price(random, base) + ",\"ask\":" + Price(random, base) +
                    ",\"time\":\"13:" + std::to_string(10 + random.Next(50)) + ":00\",\"suspended\":" +
                    (random.Next(50) == 0 ? "true" : "false") + "}";
        }
        // row is not reset between blocks, so the count is a running total: count0 is 500, count1
        // is 1000. The block number keeps the keys of the data object distinct.
        text += "],\"count" + std::to_string(block) + "\":" + std::to_string(row);
    }
    text += "}}";
    return text;
}

// Builds the reply of at least 5 MiB on the first call and keeps it. The benchmarks call this
// before their timed loops, so the building is not measured.
const std::string& Reply() {
    static const std::string reply = MakeReply(5 << 20);
    return reply;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Reply().size()));
}

void BM_JsonDocParse(benchmark::State& state) {
    const std::string& reply = Reply();
    for (auto _ : state) {
        // The tree lives inside the loop, so freeing it counts as part of each parse, as it does
        // for the other two libraries.
        DataNode root;
        if (!JsonDoc(&root).Parse(reply))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root.children.data());
    }
    SetBytes(state);
}

void BM_RapidJsonParse(benchmark::State& state) {
    const std::string& reply = Reply();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(reply.data(), reply.size());
        if (document.HasParseError())
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(&document);
    }
    SetBytes(state);
}

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& reply = Reply();
    for (auto _ : state) {
        // The false turns exceptions off: bad input yields a discarded value, which the next check
        // reports as a skipped benchmark.
        nlohmann::json document = nlohmann::json::parse(reply, nullptr, false);
        if (document.is_discarded())
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(&document);
    }
    SetBytes(state);
}

// The writers count the bytes of the source reply, so that all three rates are documents per second alike
// (JsonDoc quotes every number and so writes more bytes).
void BM_JsonDocWrite(benchmark::State& state) {
    DataNode root;
    JsonDoc(&root).Parse(Reply());
    for (auto _ : state) {
        // A fresh stream each pass, so the output buffer grows from empty every time; the
        // RapidJSON writer below starts from a new buffer too.
        std::ostringstream out;
        JsonDoc(&root).Write(out, 0);
        benchmark::DoNotOptimize(out.tellp());
    }
    SetBytes(state);
}

void BM_RapidJsonWrite(benchmark::State& state) {
    rapidjson::Document document;
    document.Parse(Reply().data(), Reply().size());
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    SetBytes(state);
}

void BM_NlohmannWrite(benchmark::State& state) {
    // Parsed once outside the loop, so only dump() is timed. This call uses the default arguments
    // and would throw on a parse error.
    const nlohmann::json document = nlohmann::json::parse(Reply());
    for (auto _ : state) {
        std::string text = document.dump();
        benchmark::DoNotOptimize(text.data());
    }
    SetBytes(state);
}

}  // namespace

// Each benchmark runs for 0.3 seconds before measuring starts, so first-use costs such as cold
// caches stay out of the figures.
BENCHMARK(BM_JsonDocParse)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
BENCHMARK(BM_JsonDocWrite)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
BENCHMARK(BM_RapidJsonWrite)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
BENCHMARK(BM_NlohmannWrite)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);

// The benchmarks are named by string, which the compiler does not check against the functions;
// rename both together.
MT_BENCH_RATIO("JSON parse, JsonDoc vs RapidJSON", "BM_JsonDocParse", "BM_RapidJsonParse");
MT_BENCH_RATIO("JSON parse, JsonDoc vs nlohmann", "BM_JsonDocParse", "BM_NlohmannParse");
MT_BENCH_RATIO("JSON write, JsonDoc vs RapidJSON", "BM_JsonDocWrite", "BM_RapidJsonWrite");
MT_BENCH_RATIO("JSON write, JsonDoc vs nlohmann", "BM_JsonDocWrite", "BM_NlohmannWrite");
