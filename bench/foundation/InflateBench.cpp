// Base64 decoding plus inflation of a feed-sized zlib stream, beside plain zlib inflate on the same bytes.
#include "BenchRatio.h"
#include "foundation/Base64.h"
#include "foundation/Gzip.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Compares Base64 decoding plus GunzipBuffer with a bare zlib inflate of the same stream. One
// payload holds the plain text, its zlib form and the Base64 of that form, and is built on first
// use and shared by both benchmarks. Each checks its result on every pass, and both count plain
// bytes, so their rates compare directly.
struct Payload {
    std::string plain;
    std::vector<unsigned char> compressed;
    std::string base64;
};

// About 1 MB of quote records from a fixed seed, like the contents of a live-feed update.
const Payload& FeedPayload() {
    static const Payload payload = [] {
        Payload p;
        std::mt19937 random(20240601);
        const char* names[] = {"TSMC",  "MediaTek", "Foxconn", "Delta",
                               "Fubon", "Cathay",   "Quanta",  "Asustek"};
        char line[128];
        while (p.plain.size() < (1u << 20)) {
            const unsigned code = 1000 + random() % 9000;
            const double bid = 10 + (random() % 100000) / 100.0;
            // The widest record is 45 characters, well inside the 128-byte line, so n is the full
            // length and append never reads past the buffer.
            const int n =
                std::snprintf(line, sizeof line, "%u,%s,%.2f,%.2f,%u,%02u:%02u:%02u\n", code,
                              names[random() % 8], bid, bid + 0.5, unsigned(random() % 50000),
                              unsigned(9 + random() % 5), unsigned(random() % 60), unsigned(random() % 60));
            p.plain.append(line, size_t(n));
        }
        // size goes in as the worst-case capacity and compress2 overwrites it with the real
        // length. The second resize must follow, or the Base64 text and avail_in would cover
        // unused tail bytes.
        uLongf size = compressBound(uLong(p.plain.size()));
        p.compressed.resize(size);
        compress2(p.compressed.data(), &size, reinterpret_cast<const Bytef*>(p.plain.data()),
                  uLong(p.plain.size()), Z_DEFAULT_COMPRESSION);
        p.compressed.resize(size);
        p.base64 = Base64Encode(p.compressed.data(), int(p.compressed.size()));
        return p;
    }();
    return payload;
}

void BM_Base64GunzipBuffer(benchmark::State& state) {
    const Payload& payload = FeedPayload();
    for (auto _ : state) {
        const std::string bytes = Base64Decode(payload.base64);
        // Made anew each pass, so growing the output is part of the measured time; the zlib
        // benchmark reuses one buffer.
        std::vector<unsigned char> out;
        if (!GunzipBuffer(bytes.data(), int(bytes.size()), out) || out.size() != payload.plain.size())
            state.SkipWithError("inflation failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(payload.plain.size()));
}
BENCHMARK(BM_Base64GunzipBuffer)->MinWarmUpTime(0.3);

// zlib alone, inflating the already decoded bytes into a buffer of the known size.
void BM_ZlibInflate(benchmark::State& state) {
    const Payload& payload = FeedPayload();
    std::vector<unsigned char> out(payload.plain.size());
    for (auto _ : state) {
        // The zeroed struct selects zlib's default allocators, which inflateInit reads from it.
        z_stream stream{};
        inflateInit(&stream);
        stream.next_in = const_cast<Bytef*>(payload.compressed.data());
        stream.avail_in = uInt(payload.compressed.size());
        stream.next_out = out.data();
        stream.avail_out = uInt(out.size());
        // A single Z_FINISH call can reach Z_STREAM_END because the output buffer is exactly the
        // plain size.
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END)
            state.SkipWithError("inflation failed");
        inflateEnd(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(payload.plain.size()));
}
BENCHMARK(BM_ZlibInflate)->MinWarmUpTime(0.3);

MT_BENCH_RATIO("Base64 decode + GunzipBuffer vs inflate", "BM_Base64GunzipBuffer", "BM_ZlibInflate");

}  // namespace
