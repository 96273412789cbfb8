// Inflation of gzip and zlib streams made by gzip and python3 zlib, gzip deflation, and the limits on both.
#include "foundation/Gzip.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

using testsupport::FromHex;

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

}  // namespace
