// The GIF variant of LZW: variable-width codes, least significant bit first, in sub-blocks of up to 255
// bytes.
#include "graphics/GifLzwDecoder.h"

#include <algorithm>
#include <memory>

#include "graphics/ByteReader.h"

namespace {

constexpr int kMaxCodes = 4096;
constexpr int kMaxCodeWidth = 12;

// The bit reader's state lasts for one decode, so decodes on several threads do not meet.
class GifCodeReader {
public:
    explicit GifCodeReader(ByteReader& reader) : reader_(reader) {}

    // The next code of `width` bits, or -1 when the sub-blocks (or the data) end.
    int ReadCode(int width) {
        while (bitCount_ < width) {
            if (blockPos_ == blockSize_ && !ReadBlock())
                return -1;
            bits_ |= static_cast<uint32_t>(block_[blockPos_++]) << bitCount_;
            bitCount_ += 8;
        }
        const int code = static_cast<int>(bits_ & ((1u << width) - 1));
        bits_ >>= width;
        bitCount_ -= width;
        return code;
    }

private:
    bool ReadBlock() {
        const int size = reader_.GetChar();
        if (size <= 0)
            return false;
        blockSize_ = static_cast<int>(reader_.Read(block_, static_cast<size_t>(size)));
        blockPos_ = 0;
        return blockSize_ > 0;
    }

    ByteReader& reader_;
    uint32_t bits_ = 0;
    int bitCount_ = 0;
    int blockSize_ = 0;
    int blockPos_ = 0;
    uint8_t block_[255];
};

// The string table: every code beyond the literals is an older code plus one byte, so each chain is
// strictly descending and ends at a literal within kMaxCodes steps.
struct CodeTable {
    uint16_t prefix[kMaxCodes];
    uint8_t suffix[kMaxCodes];
    uint8_t first[kMaxCodes];
    uint16_t length[kMaxCodes];
};

class IndexWriter {
public:
    IndexWriter(uint8_t* output, int64_t capacity) : output_(output), capacity_(capacity) {}

    bool Full() const { return position_ >= capacity_; }

    // Writes the string of `code`, backwards from its last byte; bytes beyond the buffer are dropped.
    void WriteString(const CodeTable& table, int code) {
        const int64_t length = table.length[code];
        int64_t end = position_ + length;
        int c = code;
        // Only the tail of the last string can fall outside the buffer: drop that many bytes from its end.
        for (; end > capacity_; --end)
            c = table.prefix[c];
        for (int64_t at = end - 1; at >= position_; --at) {
            output_[at] = table.suffix[c];
            c = table.prefix[c];
        }
        position_ = std::min(position_ + length, capacity_);
    }

    void WriteByte(uint8_t value, int count = 1) {
        for (int i = 0; i < count && position_ < capacity_; ++i)
            output_[position_++] = value;
    }

private:
    uint8_t* output_;
    int64_t capacity_;
    int64_t position_ = 0;
};

}  // namespace

int16_t GifLzwDecode(ByteReader& reader, uint8_t* output, int32_t width, int32_t height) {
    const int minimumSize = reader.GetChar();
    if (minimumSize < 0)
        return GifLzwEndOfFile;
    if (minimumSize < 2 || minimumSize > 9)
        return GifLzwBadCodeSize;

    auto table = std::make_unique<CodeTable>();
    const int clear = 1 << minimumSize;
    const int end = clear + 1;
    for (int c = 0; c < clear; ++c) {
        table->prefix[c] = static_cast<uint16_t>(c);
        table->suffix[c] = static_cast<uint8_t>(c);
        table->first[c] = static_cast<uint8_t>(c);
        table->length[c] = 1;
    }
    int codeWidth = minimumSize + 1;
    int nextFree = clear + 2;
    int limit = 1 << codeWidth;
    int previous = -1;  // none until the first literal after a clear (or at the start)

    GifCodeReader codes(reader);
    IndexWriter writer(output, static_cast<int64_t>(width) * height);
    while (!writer.Full()) {
        int code = codes.ReadCode(codeWidth);
        if (code < 0 || code == end)
            return 0;
        if (code == clear) {
            codeWidth = minimumSize + 1;
            nextFree = clear + 2;
            limit = 1 << codeWidth;
            do
                code = codes.ReadCode(codeWidth);
            while (code == clear);
            if (code < 0 || code == end)
                return 0;
            previous = -1;
        }
        if (previous < 0) {
            // The first code of a run starts the string chain; a code not yet defined is taken as 0.
            if (code >= clear)
                code = 0;
            writer.WriteByte(static_cast<uint8_t>(code));
            previous = code;
            continue;
        }
        uint8_t firstByte;
        if (code < nextFree) {
            writer.WriteString(*table, code);
            firstByte = table->first[code];
        } else if (code == nextFree && nextFree < kMaxCodes) {
            // The code being defined right now: the previous string plus its own first byte.
            firstByte = table->first[previous];
            writer.WriteString(*table, previous);
            writer.WriteByte(firstByte);
        } else {
            return GifLzwBadCode;
        }
        if (nextFree < limit) {
            table->prefix[nextFree] = static_cast<uint16_t>(previous);
            table->suffix[nextFree] = firstByte;
            table->first[nextFree] = table->first[previous];
            table->length[nextFree] = static_cast<uint16_t>(table->length[previous] + 1);
            ++nextFree;
            if (nextFree == limit && codeWidth < kMaxCodeWidth) {
                ++codeWidth;
                limit <<= 1;
            }
        }
        previous = code;
    }
    return 0;
}
