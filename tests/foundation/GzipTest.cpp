// Inflation of gzip and zlib streams made by gzip and python3 zlib, multi-member streams against gzip -d, gzip
// deflation, the limits on both and the memory inflation holds.
#include "foundation/Gzip.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The sanitizers' allocation hooks, present when the tests run under AddressSanitizer or ThreadSanitizer.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*)) __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void* pointer) __attribute__((weak));
}

namespace {

using testsupport::FromHex;
using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

using Bytes = std::vector<unsigned char>;

// 19000 bytes of quote lines; the streams below hold them.
std::string QuoteLines() {
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "quote " + std::to_string(i % 4) + " bid " + std::to_string(500 + i % 7) + ".00\n";
    return text;
}

// gzip -n -c of the lines.
const std::string kGzipStream = FromHex(
    "1f8b0800000000000003edd2bb0902510045c1dc2ab60279ff8244032311b47f415636b80d184c7a8213cdf3fd78ddb6b25deed7"
    "6d96722ee5f4fca6baa77aa4b6a776a4bea77ea4df6be46be66be5abe4abe6abe5abe76be46be66be5abe4abe6abe5abe76be46b"
    "e66be5abe4abe6abe5abe76be46be66be58b09269860820926986082092698608209269860820926986082092698608209269860"
    "82092698608209269860820926986082092698608209269860820926986082092698608209269860820926986082092698608209"
    "2698f817131f1d4b9493384a0000");

// python3 zlib.compress of the lines.
const std::string kZlibStream = FromHex(
    "789cedd2bb0902510045c1dc2ab60279ff8244032311b47f415636b80d184c7a8213cdf3fd78ddb6b25deed76d96722ee5f4fca6"
    "baa77aa4b6a776a4bea77ea4df6be46be66be5abe4abe6abe5abe76be46be66be5abe4abe6abe5abe76be46be66be5abe4abe6ab"
    "e5abe76be46be66be58b092698608209269860820926986082092698608209269860820926986082092698608209269860820926"
    "98608209269860820926986082092698608209269860820926986082092698608209269860820926986082092698f817131fba84"
    "004e");

std::string AsText(const Bytes& bytes, size_t from = 0) {
    return std::string(bytes.begin() + long(from), bytes.end());
}

bool Gunzip(const std::string& stream, Bytes& out, size_t maxOutput = kGunzipDefaultLimit) {
    return GunzipBuffer(stream.data(), int(stream.size()), out, maxOutput);
}

TEST(GzipTest, GzipAndZlibStreamsInflateToTheSameBytes) {
    const std::string lines = QuoteLines();
    ASSERT_EQ(lines.size(), 19000u);
    for (const std::string* stream : {&kGzipStream, &kZlibStream}) {
        Bytes out;
        ASSERT_TRUE(Gunzip(*stream, out));
        EXPECT_EQ(AsText(out), lines);
    }
}

TEST(GzipTest, InflatingAppendsToWhatTheVectorHolds) {
    Bytes out = {'k', 'e', 'p', 't'};
    ASSERT_TRUE(Gunzip(kGzipStream, out));
    ASSERT_TRUE(Gunzip(kZlibStream, out));
    EXPECT_EQ(AsText(out), "kept" + QuoteLines() + QuoteLines());
}

TEST(GzipTest, DamagedOrCutOffStreamsAreFalse) {
    std::string badCrc = kGzipStream;
    badCrc[badCrc.size() - 6] ^= 1;  // the CRC-32 in the trailer
    std::string badAdler = kZlibStream;
    badAdler.back() ^= 1;
    std::string badHeader = kGzipStream;
    badHeader[0] = 0;
    std::string badBlock = kZlibStream;
    badBlock[2] = char(0xFF);  // a reserved block type
    const struct {
        const char* why;
        std::string stream;
    } cases[] = {
        {"gzip check value", badCrc},
        {"zlib check value", badAdler},
        {"header", badHeader},
        {"block type", badBlock},
        {"gzip without its trailer", kGzipStream.substr(0, kGzipStream.size() - 8)},
        {"zlib without its last byte", kZlibStream.substr(0, kZlibStream.size() - 1)},
        {"half a stream", kGzipStream.substr(0, kGzipStream.size() / 2)},
        {"header only", kGzipStream.substr(0, 10)},
        {"not compressed", "plain text, not a stream"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        Bytes out = {'x'};
        EXPECT_FALSE(Gunzip(c.stream, out)) << c.why;
        // What was inflated before the fault may stay, but never more than the stream holds.
        EXPECT_LE(out.size(), 1 + QuoteLines().size()) << c.why;
        EXPECT_EQ(out.front(), 'x') << c.why;
    }
}

TEST(GzipTest, OutputBeyondTheLimitIsFalse) {
    Bytes out;
    EXPECT_TRUE(Gunzip(kGzipStream, out, 19000));
    EXPECT_EQ(out.size(), 19000u);
    out.clear();
    EXPECT_FALSE(Gunzip(kGzipStream, out, 18999));
    EXPECT_LE(out.size(), 18999u);
    out.assign(100, 'p');
    EXPECT_FALSE(Gunzip(kZlibStream, out, 0));
    EXPECT_EQ(out.size(), 100u);
}

TEST(GzipTest, ASmallStreamOfManyZerosStopsAtTheDefaultLimit) {
    // 65 MiB of zeros deflate to about 65 KB: the kind of stream a hostile feed could send.
    z_stream stream{};
    ASSERT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<unsigned char> zeros(1 << 20, 0), bomb(256 << 10);
    stream.next_out = bomb.data();
    stream.avail_out = uInt(bomb.size());
    for (int i = 0; i < 65; ++i) {
        stream.next_in = zeros.data();
        stream.avail_in = uInt(zeros.size());
        ASSERT_EQ(deflate(&stream, i == 64 ? Z_FINISH : Z_NO_FLUSH), i == 64 ? Z_STREAM_END : Z_OK);
    }
    bomb.resize(stream.total_out);
    deflateEnd(&stream);

    Bytes out;
    EXPECT_FALSE(GunzipBuffer(bomb.data(), int(bomb.size()), out));
    EXPECT_LE(out.size(), kGunzipDefaultLimit);
}

TEST(GzipTest, DeflationWritesAGzipStreamThatInflatesBack) {
    const std::string lines = QuoteLines();
    Bytes out = {'k'};
    ASSERT_TRUE(GzipBuffer(lines.data(), int(lines.size()), out));
    ASSERT_GT(out.size(), 1u + 18);
    // Magic, deflate method, then the trailer: CRC-32 0x93944b1d (python3 zlib.crc32) and the size,
    // little-endian.
    EXPECT_EQ(out[1], 0x1f);
    EXPECT_EQ(out[2], 0x8b);
    EXPECT_EQ(out[3], 8);
    EXPECT_EQ(AsText(out, out.size() - 8), FromHex("1d4b9493") + FromHex("384a0000"));

    Bytes back;
    ASSERT_TRUE(GunzipBuffer(out.data() + 1, int(out.size() - 1), back));
    EXPECT_EQ(AsText(back), lines);

    Bytes empty;
    ASSERT_TRUE(GzipBuffer(nullptr, 0, empty));
    Bytes nothing = {'n'};
    ASSERT_TRUE(GunzipBuffer(empty.data(), int(empty.size()), nothing));
    EXPECT_EQ(AsText(nothing), "n");

    EXPECT_FALSE(GzipBuffer(lines.data(), -1, empty));
}

// python3 gzip.compress(b"second member\n", mtime=0) and gzip.compress(b"", mtime=0).
const std::string kSecondMember = FromHex("1f8b08000000000002032b4e4dcecf4b51c84dcd4d4a2de2020036184b0e0e000000");
const std::string kEmptyMember = FromHex("1f8b080000000000020303000000000000000000");

// What gzip -d makes of the stream: its output, and whether it took the whole stream without a warning.
bool GzipCommandLine(const std::string& stream, std::string& output) {
    ScopedTempDir dir;
    const std::string in = dir.File("in.gz");
    const std::string out = dir.File("out");
    if (!WriteFileBytes(in, stream))
        return false;
    const std::string command = "gzip -dc < '" + in + "' > '" + out + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    output = ReadFileBytes(out);
    return status == 0;
}

TEST(GzipTest, EveryMemberOfAJoinedStreamIsInflatedAsGzipDoes) {
    std::string badSecond = kSecondMember;
    badSecond[badSecond.size() - 6] ^= 1;  // its CRC-32
    const struct {
        const char* why;
        std::string stream;
        bool whole;
    } cases[] = {
        {"two members", kGzipStream + kSecondMember, true},
        {"three members, one empty", kSecondMember + kEmptyMember + kGzipStream, true},
        {"zeros padding the last member", kGzipStream + kSecondMember + std::string(7, '\0'), true},
        {"bytes that are no member", kGzipStream + "xyz", false},
        {"zeros, then other bytes", kGzipStream + std::string(3, '\0') + "x", false},
        {"one byte of a member", kGzipStream + "\x1f", false},
        {"a member's magic only", kGzipStream + "\x1f\x8b", false},
        {"second member cut off", kGzipStream + kSecondMember.substr(0, 20), false},
        {"second member damaged", kGzipStream + badSecond, false},
    };
    for (const auto& c : cases) {
        std::string expected;
        ASSERT_EQ(GzipCommandLine(c.stream, expected), c.whole) << c.why;
        Bytes out = {'k'};
        EXPECT_EQ(Gunzip(c.stream, out), c.whole) << c.why;
        if (c.whole)
            EXPECT_EQ(AsText(out), "k" + expected) << c.why;
        else
            EXPECT_EQ(AsText(out), "k") << c.why;  // nothing of a stream that fails is kept
    }
}

TEST(GzipTest, TheLimitCoversAllMembersTogether) {
    const std::string stream = kGzipStream + kSecondMember;
    const size_t whole = QuoteLines().size() + 14;
    Bytes out;
    EXPECT_TRUE(Gunzip(stream, out, whole));
    EXPECT_EQ(out.size(), whole);
    out.clear();
    EXPECT_FALSE(Gunzip(stream, out, whole - 1));
    EXPECT_TRUE(out.empty());
}

// The most bytes the process held at once during the measure's life, above what it held before.
class AllocationPeak {
public:
    static bool Available() { return __sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size; }

    AllocationPeak() {
        // Hooks cannot be removed again, so they are installed once and count only while a measure lives.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
        live_ = 0;
        peak_ = 0;
        counting_ = installed;
    }
    ~AllocationPeak() { counting_ = false; }

    static size_t Peak() { return size_t(peak_.load() > 0 ? peak_.load() : 0); }

private:
    static void OnMalloc(const volatile void*, size_t size) {
        if (!counting_)
            return;
        const int64_t now = live_ += int64_t(size);
        int64_t peak = peak_.load();
        while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
        }
    }
    static void OnFree(const volatile void* pointer) {
        if (counting_)
            live_ -= int64_t(__sanitizer_get_allocated_size(pointer));
    }

    static inline std::atomic<bool> counting_{false};
    static inline std::atomic<int64_t> live_{0};
    static inline std::atomic<int64_t> peak_{0};
};

// `mebibytes` MiB of zeros as one gzip member (or a zlib stream); a few hundred bytes per MiB.
std::string Zeros(size_t mebibytes, bool gzip) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> zeros(1 << 20, 0);
    std::string packed;
    unsigned char area[65536];
    for (size_t i = 0; i < mebibytes; ++i) {
        stream.next_in = zeros.data();
        stream.avail_in = uInt(zeros.size());
        do {
            stream.next_out = area;
            stream.avail_out = sizeof(area);
            deflate(&stream, i + 1 == mebibytes ? Z_FINISH : Z_NO_FLUSH);
            packed.append(reinterpret_cast<char*>(area), sizeof(area) - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return packed;
}

TEST(GzipTest, MemoryHeldStaysNearTheOutputOrTheLimit) {
    if (!AllocationPeak::Available())
        GTEST_SKIP() << "allocation hooks need a sanitizer build";
    constexpr size_t kMiB = size_t(1) << 20;
    const struct {
        const char* why;
        std::string stream;
        bool whole;
        size_t mostHeld;
    } cases[] = {
        // Inflates to 1 GiB: stops at the 64 MiB limit, holding not much more than the limit.
        {"1 GiB of zeros", Zeros(1024, true), false, kGunzipDefaultLimit + 4 * kMiB},
        // The size its trailer announces is taken as it comes: the output is the one buffer held.
        {"48 MiB gzip member", Zeros(48, true), true, 48 * kMiB + kMiB},
        // Without an announced size the inflated chunks and the joined output meet once, at the end.
        {"48 MiB zlib stream", Zeros(48, false), true, 2 * 48 * kMiB + 2 * kMiB},
    };
    for (const auto& c : cases) {
        Bytes out;
        bool whole = false;
        size_t peak = 0;
        {
            AllocationPeak measure;
            whole = Gunzip(c.stream, out);
            peak = AllocationPeak::Peak();
        }
        EXPECT_EQ(whole, c.whole) << c.why;
        EXPECT_LE(peak, c.mostHeld) << c.why << ": held " << peak / kMiB << " MiB";
        EXPECT_GT(peak, c.whole ? out.size() : kGunzipDefaultLimit) << c.why;  // the hooks saw the buffers
        std::printf("%s: at most %zu MiB held\n", c.why, peak / kMiB);
    }
}

}  // namespace
