// The main of every benchmark program: runs the benchmarks, then prints the declared ratios to peer libraries.
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <vector>

namespace bench {
namespace {

struct Ratio {
    std::string label, ours, peer;
};

std::vector<Ratio>& Ratios() {
    static std::vector<Ratio> ratios;
    return ratios;
}

struct Rate {
    double value = 0;
    bool bytes = false;
};

// Keeps each benchmark's throughput while the console reporter prints as usual.
class RateCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration && run.aggregate_name != "mean")
                continue;
            Rate rate;
            if (auto it = run.counters.find("bytes_per_second"); it != run.counters.end()) {
                rate = {it->second.value, true};
            } else if (auto items = run.counters.find("items_per_second"); items != run.counters.end()) {
                rate = {items->second.value, false};
            } else {
                continue;
            }
            rates[run.run_name.function_name] = rate;
        }
    }

    std::map<std::string, Rate> rates;
};

}  // namespace

void AddRatio(std::string label, std::string ours, std::string peer) {
    Ratios().push_back({std::move(label), std::move(ours), std::move(peer)});
}

}  // namespace bench

int main(int argc, char** argv) {
    // Page faults cost over ten microseconds each on the build machines, and glibc hands a large freed tree back
    // to the system, so every iteration of a parser would mostly time faulting its memory in again; keeping
    // freed memory in the process makes the benchmarks measure the work itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::RateCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    bool header = false;
    for (const auto& ratio : bench::Ratios()) {
        auto ours = collector.rates.find(ratio.ours);
        auto peer = collector.rates.find(ratio.peer);
        if (ours == collector.rates.end() || peer == collector.rates.end() || peer->second.value <= 0)
            continue;
        if (!header) {
            std::printf("\nThroughput against peers:\n");
            header = true;
        }
        const bool bytes = ours->second.bytes;
        const double scale = bytes ? 1.0 / (1 << 20) : 1.0;
        std::printf("  %-40s ours %10.1f %s  peer %10.1f %s  ratio %.2f\n", ratio.label.c_str(),
                    ours->second.value * scale, bytes ? "MB/s" : "/s  ", peer->second.value * scale,
                    bytes ? "MB/s" : "/s  ", ours->second.value / peer->second.value);
    }
    return 0;
}
