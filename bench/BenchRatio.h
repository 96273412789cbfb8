// Declares pairs of benchmarks (ours and a peer library's) whose throughput ratio the bench main prints.
#pragma once

#include <string>

namespace bench {

// After all benchmarks ran, prints "label: ours X MB/s, peer Y MB/s, ratio R" (items/s when no bytes were set).
void AddRatio(std::string label, std::string ours, std::string peer);

struct RatioRegistrar {
    RatioRegistrar(const char* label, const char* ours, const char* peer) { AddRatio(label, ours, peer); }
};

}  // namespace bench

#define MT_BENCH_CONCAT2(a, b) a##b
#define MT_BENCH_CONCAT(a, b) MT_BENCH_CONCAT2(a, b)
#define MT_BENCH_RATIO(label, ours, peer) \
    static ::bench::RatioRegistrar MT_BENCH_CONCAT(benchRatio_, __LINE__)(label, ours, peer)
