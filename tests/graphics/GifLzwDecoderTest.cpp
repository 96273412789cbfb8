// The GIF variant of LZW: self-defining codes, bad codes and sizes, clears, a full table and early ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/ByteReader.h"
#include "graphics/GifLzwDecoder.h"

namespace {

// Packs codes least significant bit first into GIF sub-blocks behind the minimum code size byte.
class CodeWriter {
public:
    explicit CodeWriter(int minimumSize) : minimumSize_(minimumSize) {}

    void Add(int code, int width) {
        bits_ |= static_cast<uint64_t>(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            data_.push_back(static_cast<char>(bits_ & 0xff));
            bits_ >>= 8;
            count_ -= 8;
        }
    }

    std::string Finish() {
        if (count_ > 0)
            data_.push_back(static_cast<char>(bits_ & 0xff));
        std::string out(1, static_cast<char>(minimumSize_));
        for (size_t at = 0; at < data_.size(); at += 255) {
            const size_t size = std::min<size_t>(255, data_.size() - at);
            out += static_cast<char>(size);
            out += data_.substr(at, size);
        }
        out += '\0';
        return out;
    }

private:
    int minimumSize_;
    uint64_t bits_ = 0;
    int count_ = 0;
    std::string data_;
};

int16_t Lzw(const std::string& bytes, std::vector<uint8_t>& output, int32_t width, int32_t height) {
    output.assign(static_cast<size_t>(width) * height, 0xee);
    ByteReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return GifLzwDecode(reader, output.data(), width, height);
}

TEST(GifLzwDecodeTest, CodeDefinedByItselfRepeatsThePreviousString) {
    // Size 2: clear 4, end 5, first free 6. Codes 1, then 6 (not yet defined: "1" + "1"), then 7 ("11" +
    // "1").
    CodeWriter writer(2);
    writer.Add(4, 3);
    writer.Add(1, 3);
    writer.Add(6, 3);
    writer.Add(7, 3);  // the table reached 8 entries: codes are 4 bits from here
    writer.Add(5, 4);
    std::vector<uint8_t> out;
    ASSERT_EQ(Lzw(writer.Finish(), out, 6, 1), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(6, 1));
}

TEST(GifLzwDecodeTest, RejectsCodesBeyondTheTableAndBadCodeSizes) {
    CodeWriter beyond(2);
    beyond.Add(4, 3);
    beyond.Add(1, 3);
    beyond.Add(7, 3);  // next free is 6: 7 cannot be decoded
    std::vector<uint8_t> out;
    EXPECT_EQ(Lzw(beyond.Finish(), out, 4, 4), GifLzwBadCode);
    EXPECT_EQ(Lzw(std::string("\x01\x00", 2), out, 4, 4), GifLzwBadCodeSize);
    EXPECT_EQ(Lzw(std::string("\x0c\x00", 2), out, 4, 4), GifLzwBadCodeSize);
    EXPECT_EQ(Lzw("", out, 4, 4), GifLzwEndOfFile);
}

TEST(GifLzwDecodeTest, UndefinedFirstCodeAfterClearIsTakenAsZero) {
    CodeWriter writer(2);
    writer.Add(4, 3);
    writer.Add(7, 3);
    writer.Add(2, 3);
    writer.Add(5, 3);
    std::vector<uint8_t> out;
    ASSERT_EQ(Lzw(writer.Finish(), out, 2, 1), 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 2}));
}

TEST(GifLzwDecodeTest, FullTableAndExcessOutputStayBounded) {
    // Each code is the one being defined, so strings grow by one and the table fills to 4096 entries; codes
    // then stay 12 bits wide without new entries. The data describes far more indices than the 64 x 64
    // buffer.
    CodeWriter writer(2);
    writer.Add(4, 3);
    writer.Add(1, 3);
    int nextFree = 6, width = 3;
    for (int i = 0; i < 5000; ++i) {
        const int code = nextFree < 4096 ? nextFree : 4095;
        writer.Add(code, width);
        if (nextFree < 4096) {
            ++nextFree;
            if (nextFree == (1 << width) && width < 12)
                ++width;
        }
    }
    std::vector<uint8_t> out;
    ASSERT_EQ(Lzw(writer.Finish(), out, 64, 64), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(64 * 64, 1));
}

TEST(GifLzwDecodeTest, DataThatEndsEarlyKeepsWhatWasDecoded) {
    CodeWriter writer(2);
    writer.Add(4, 3);
    writer.Add(3, 3);
    writer.Add(2, 3);
    std::string bytes = writer.Finish();
    bytes.pop_back();  // no block terminator either
    std::vector<uint8_t> out;
    ASSERT_EQ(Lzw(bytes, out, 3, 1), 0);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 2);
}

}  // namespace
