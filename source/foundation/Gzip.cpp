// Whole-buffer inflation of gzip or zlib streams and gzip deflation, appending to a byte vector.
#include "foundation/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

constexpr size_t kChunk = 16384;
constexpr int kAutoHeaderWindow = 15 + 32;  // 32 KB window, gzip or zlib header detected
constexpr int kGzipWindow = 15 + 16;        // 32 KB window, gzip wrapper
// Deflate cannot expand one input byte to more than about 1032 output bytes.
constexpr size_t kMaxExpansion = 1032;
constexpr size_t kSpillChunk = size_t(256) << 10;
constexpr size_t kMaxGuess = size_t(16) << 20;

bool IsGzipMember(const unsigned char* data, size_t size) {
    return size >= 2 && data[0] == 0x1F && data[1] == 0x8B;
}

// The output size a gzip stream announces in its last four bytes (the size of its last member, modulo 2^32),
// when it could be right for the whole stream and stays within the limit; otherwise 0.
size_t AnnouncedSize(const unsigned char* data, size_t size, size_t limit) {
    if (!IsGzipMember(data, size) || size < 18)
        return 0;
    const unsigned char* trailer = data + size - 4;
    const size_t announced = size_t(trailer[0]) | size_t(trailer[1]) << 8 | size_t(trailer[2]) << 16 |
                             size_t(trailer[3]) << 24;
    return announced <= limit && announced / kMaxExpansion <= size ? announced : 0;
}

// Where inflated bytes go: first straight into the tail of the output vector, sized from the announced size or
// from the input's size; what does not fit goes into fixed-size chunks joined once at the end. No buffer is
// copied into a bigger one while both are held, so the memory held stays near the output (or the limit)
// rather than growing to twice or three times it.
class InflateSink {
public:
    InflateSink(std::vector<unsigned char>& out, size_t direct, size_t limit)
        : out_(out), start_(out.size()), capacity_(out.capacity()), direct_(direct), limit_(limit) {
        out_.resize(start_ + direct_);
    }

    // The next area to inflate into: never more than one byte past the limit, so a stream that ends at the
    // limit is told from one that goes on.
    std::pair<unsigned char*, size_t> Area() {
        const size_t left = limit_ - produced_;
        const size_t most = std::min(left == SIZE_MAX ? left : left + 1, size_t(UINT32_MAX));
        if (produced_ < direct_)
            return {out_.data() + start_ + produced_, std::min(direct_ - produced_, most)};
        const size_t inChunk = (produced_ - direct_) % kSpillChunk;
        if (inChunk == 0)
            chunks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(kSpillChunk));
        return {chunks_.back().get() + inChunk, std::min(kSpillChunk - inChunk, most)};
    }

    void Produced(size_t count) { produced_ += count; }
    bool OverLimit() const { return produced_ > limit_; }

    // Leaves the output vector with its bytes and what was inflated, in order.
    void Keep() {
        if (produced_ <= direct_) {
            out_.resize(start_ + produced_);
            return;
        }
        out_.reserve(start_ + produced_);
        size_t left = produced_ - direct_;
        for (auto& chunk : chunks_) {
            const size_t count = std::min(left, kSpillChunk);
            out_.insert(out_.end(), chunk.get(), chunk.get() + count);
            chunk.reset();
            left -= count;
        }
    }

    // Leaves the output vector as it was, giving back what it had to grow by.
    void Discard() {
        chunks_.clear();
        out_.resize(start_);
        if (out_.capacity() > capacity_)
            out_.shrink_to_fit();
    }

private:
    std::vector<unsigned char>& out_;
    const size_t start_;
    const size_t capacity_;
    const size_t direct_;
    const size_t limit_;
    size_t produced_ = 0;
    std::vector<std::unique_ptr<unsigned char[]>> chunks_;
};

// Inflates the stream into `sink`, every member of a gzip stream; true when the last one ended and, after gzip
// members, nothing but zero padding follows.
bool InflateMembers(z_stream& stream, InflateSink& sink, bool gzip) {
    for (;;) {
        const auto [area, room] = sink.Area();
        stream.next_out = area;
        stream.avail_out = uInt(room);
        const int status = inflate(&stream, Z_NO_FLUSH);
        sink.Produced(room - stream.avail_out);
        if (sink.OverLimit())
            return false;
        if (status == Z_OK) {
            // Every input byte was taken and the area was not filled, yet the stream did not end: cut off.
            if (stream.avail_out != 0)
                return false;
            continue;
        }
        if (status != Z_STREAM_END)
            return false;
        // A zlib stream ends here; after a gzip member another may follow, as concatenated files give, or the
        // zeros that pad a file to a block size. Anything else is not part of the stream.
        if (!gzip || stream.avail_in == 0)
            return true;
        if (IsGzipMember(stream.next_in, stream.avail_in)) {
            if (inflateReset(&stream) != Z_OK)
                return false;
            continue;
        }
        for (uInt i = 0; i < stream.avail_in; ++i) {
            if (stream.next_in[i] != 0)
                return false;
        }
        return true;
    }
}

}  // namespace

bool GunzipBuffer(const void* data, int length, std::vector<unsigned char>& out, size_t maxOutput) {
    if (data == nullptr || length <= 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const auto size = size_t(length);
    z_stream stream{};
    if (inflateInit2(&stream, kAutoHeaderWindow) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = uInt(size);

    size_t direct = AnnouncedSize(bytes, size, maxOutput);
    if (direct == 0)
        direct = std::min({std::max(kChunk, size * 4), kMaxGuess, maxOutput});
    InflateSink sink(out, direct, maxOutput);
    const bool inflated = InflateMembers(stream, sink, IsGzipMember(bytes, size));
    const bool ended = inflateEnd(&stream) == Z_OK;
    if (inflated && ended)
        sink.Keep();
    else
        sink.Discard();
    return inflated && ended;
}

bool GzipBuffer(const void* data, int length, std::vector<unsigned char>& out) {
    if (length < 0 || (data == nullptr && length > 0))
        return false;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    static Bytef empty = 0;
    stream.next_in = length > 0 ? static_cast<Bytef*>(const_cast<void*>(data)) : &empty;
    stream.avail_in = uInt(length);

    const size_t start = out.size();
    size_t produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        const size_t room = std::max(kChunk, size_t(deflateBound(&stream, uLong(length))));
        out.resize(start + produced + room);
        stream.next_out = out.data() + start + produced;
        stream.avail_out = uInt(room);
        status = deflate(&stream, Z_FINISH);
        produced += room - stream.avail_out;
        out.resize(start + produced);
    }
    const bool ended = deflateEnd(&stream) == Z_OK;
    return status == Z_STREAM_END && ended;
}
