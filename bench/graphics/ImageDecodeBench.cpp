// BMP, TGA and GIF decoding from memory beside stb_image on the same 1024 x 768 files.
#define STB_IMAGE_IMPLEMENTATION
#define STB_ONLY_BMP
#define STB_ONLY_TGA
#define STB_ONLY_GIF
#include <stb/stb_image.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "BenchRatio.h"
#include "graphics/BmpDecoder.h"
#include "graphics/GifDecoder.h"
#include "graphics/TgaDecoder.h"

namespace {

// These must agree with the 1024x768 written in the convert command: the width is checked after
// each decode, and both enter the byte counts.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The test files, made once with ImageMagick from one photo-like picture; empty when convert is missing.
const std::string& EncodedFile(const std::string& format) {
    // The files are made on the first call and kept for the rest of the run. Both benchmark bodies
    // call this before their timed loop, so running convert is never measured.
    static const std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> out;
        char folder[] = "/tmp/mt_image_bench_XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return out;
        const std::string base = std::string(folder) + "/picture";
        // The fixed seed makes each command start from the same plasma picture, so the formats
        // differ in encoding and not in subject. The GIF command also reduces it to 256 colours,
        // the most a GIF palette holds.
        const std::string make = "convert -seed 7 -size 1024x768 plasma:fractal -blur 0x1 -depth 8 ";
        const std::map<std::string, std::string> commands = {
            {"bmp", make + "-type truecolor BMP3:" + base + ".bmp"},
            {"tga", make + "-type truecolor -compress None TGA:" + base + ".tga"},
            {"tgarle", make + "-type truecolor -compress RLE TGA:" + base + ".rle.tga"},
            {"gif", make + "-colors 256 " + base + ".gif"},
        };
        // The keys must be the same as in commands, because names.at throws for a missing one. The
        // two TGA variants have different suffixes so that neither overwrites the other.
        const std::map<std::string, std::string> names = {
            {"bmp", ".bmp"}, {"tga", ".tga"}, {"tgarle", ".rle.tga"}, {"gif", ".gif"}};
        for (const auto& [key, command] : commands) {
            // A format that convert cannot write is left out of the map, so only its own
            // benchmarks are skipped and the others still run.
            if (std::system((command + " 2>/dev/null").c_str()) != 0)
                continue;
            const std::string path = base + names.at(key);
            std::ifstream in(path, std::ios::binary);
            out[key].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            std::remove(path.c_str());
        }
        // A folder can be removed only when it is empty, so this follows the removal of the
        // pictures.
        std::remove(folder);
        return out;
    }();
    // Static, because the function returns a reference that must outlive the call. Callers take an
    // empty string as the sign that there is no file.
    static const std::string none;
    const auto found = files.find(format);
    return found == files.end() ? none : found->second;
}

using MemoryDecoder = bool (*)(const uint8_t*, size_t, bool, DecodedImage&);

void BM_Ours(benchmark::State& state, const std::string& format, MemoryDecoder decoder) {
    const std::string& bytes = EncodedFile(format);
    if (bytes.empty()) {
        state.SkipWithError("ImageMagick's convert could not make the test file");
        return;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (auto _ : state) {
        // A new image for each pass keeps allocating and releasing the pixels inside the measured
        // time, as BM_Stb does with its load and free.
        DecodedImage image;
        if (!decoder(data, bytes.size(), false, image) || image.width != kWidth) {
            state.SkipWithError("decoding failed");
            return;
        }
        benchmark::DoNotOptimize(image.pixels.get());
    }
    // Throughput counts decoded pixels at three bytes each, 1024 * 768 * 3 = 2,359,296 per pass,
    // and not the file size, so raw and compressed formats can be compared directly.
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 3);
}

void BM_Stb(benchmark::State& state, const std::string& format) {
    const std::string& bytes = EncodedFile(format);
    if (bytes.empty()) {
        state.SkipWithError("ImageMagick's convert could not make the test file");
        return;
    }
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        // The final 3 asks for RGB output whatever the file stores; channels receives the file's
        // own count and is not used further.
        stbi_uc* pixels =
            stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                  static_cast<int>(bytes.size()), &width, &height, &channels, 3);
        if (pixels == nullptr || width != kWidth) {
            state.SkipWithError("stb_image could not decode the file");
            return;
        }
        benchmark::DoNotOptimize(pixels);
        // stb_image allocates a new buffer on every load, so it is freed in each pass, within the
        // timed loop.
        stbi_image_free(pixels);
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 3);
}

void BM_DecodeBmp(benchmark::State& state) {
    BM_Ours(state, "bmp", DecodeBmp);
}
void BM_StbBmp(benchmark::State& state) {
    BM_Stb(state, "bmp");
}
void BM_DecodeTga(benchmark::State& state) {
    BM_Ours(state, "tga", DecodeTga);
}
void BM_StbTga(benchmark::State& state) {
    BM_Stb(state, "tga");
}
void BM_DecodeTgaRle(benchmark::State& state) {
    // The same decoder serves raw and run-length files; only the key changes, and with it the
    // bytes it is given.
    BM_Ours(state, "tgarle", DecodeTga);
}
void BM_StbTgaRle(benchmark::State& state) {
    BM_Stb(state, "tgarle");
}
void BM_DecodeGif(benchmark::State& state) {
    BM_Ours(state, "gif", DecodeGif);
}
void BM_StbGif(benchmark::State& state) {
    BM_Stb(state, "gif");
}

}  // namespace

BENCHMARK(BM_DecodeBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTga)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbTga)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTgaRle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbTgaRle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeGif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbGif)->Unit(benchmark::kMillisecond);

// Benchmarks are named here by string, ours first and stb_image second, so a renamed function
// needs its string changed as well.
MT_BENCH_RATIO("BMP 24-bit decode 1024x768", "BM_DecodeBmp", "BM_StbBmp");
MT_BENCH_RATIO("TGA raw decode 1024x768", "BM_DecodeTga", "BM_StbTga");
MT_BENCH_RATIO("TGA run-length decode 1024x768", "BM_DecodeTgaRle", "BM_StbTgaRle");
MT_BENCH_RATIO("GIF decode 1024x768", "BM_DecodeGif", "BM_StbGif");
