// What a durable atomic save costs: 4 KiB and 1 MiB saves flushed to the disk, beside the same saves without
// the flushes.
#include "foundation/IFileSystem.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The standard file system with the flushes to the disk left out: writes stop in the page cache.
class UnsyncedFileSystem final : public IFileSystem {
public:
    int Sync(FileHandle* handle) override { return std::fflush(handle) == 0 ? 0 : -1; }
    int SyncFolder(const char*) override { return 0; }
};

// A fresh folder in the working folder (the build tree, on a real disk where /tmp may live in memory),
// removed at exit.
class BenchFolder {
public:
    BenchFolder() {
        char name[] = "save-bench-XXXXXX";
        if (mkdtemp(name))
            path_ = std::filesystem::absolute(name).string();
    }
    ~BenchFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const char* name) const { return path_ + "/" + name; }
    bool Made() const { return !path_.empty(); }

private:
    std::string path_;
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

void Save(benchmark::State& state, size_t size, bool durable) {
    if (!Folder().Made()) {
        state.SkipWithError("no folder to save in");
        return;
    }
    const std::string content(size, 'x');
    const std::string path = Folder().File(durable ? "durable.xml" : "unsynced.xml");
    UnsyncedFileSystem unsynced;
    IFileSystem* previous = GetFileSystem();
    if (!durable)
        SetFileSystem(&unsynced);
    for (auto _ : state) {
        const bool saved = SaveFileAtomically(path.c_str(), [&content](FileHandle* handle) {
            return GetFileSystem()->Write(content.data(), 1, content.size(), handle) == content.size();
        });
        if (!saved) {
            state.SkipWithError("save failed");
            break;
        }
    }
    SetFileSystem(previous);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_DurableSave4KiB(benchmark::State& state) { Save(state, 4096, true); }
void BM_UnsyncedSave4KiB(benchmark::State& state) { Save(state, 4096, false); }
void BM_DurableSave1MiB(benchmark::State& state) { Save(state, 1 << 20, true); }
void BM_UnsyncedSave1MiB(benchmark::State& state) { Save(state, 1 << 20, false); }

// Wall time: a flush to the disk waits for the device, which no CPU clock sees.
BENCHMARK(BM_DurableSave4KiB)->UseRealTime();
BENCHMARK(BM_UnsyncedSave4KiB)->UseRealTime();
BENCHMARK(BM_DurableSave1MiB)->UseRealTime();
BENCHMARK(BM_UnsyncedSave1MiB)->UseRealTime();

MT_BENCH_RATIO("Durable vs unsynced atomic save, 4 KiB", "BM_DurableSave4KiB", "BM_UnsyncedSave4KiB");
MT_BENCH_RATIO("Durable vs unsynced atomic save, 1 MiB", "BM_DurableSave1MiB", "BM_UnsyncedSave1MiB");

}  // namespace
