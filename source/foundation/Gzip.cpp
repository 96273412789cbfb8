// Whole-buffer inflation of gzip or zlib streams and gzip deflation, appending to a byte vector.
#include "foundation/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr size_t kChunk = 16384;
constexpr int kAutoHeaderWindow = 15 + 32;  // 32 KB window, gzip or zlib header detected
constexpr int kGzipWindow = 15 + 16;        // 32 KB window, gzip wrapper

}  // namespace

bool GunzipBuffer(const void* data, int length, std::vector<unsigned char>& out, size_t maxOutput) {
    if (data == nullptr || length <= 0)
        return false;
    z_stream stream{};
    if (inflateInit2(&stream, kAutoHeaderWindow) != Z_OK)
        return false;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    stream.avail_in = uInt(length);

    // Inflate straight into the vector's tail, in areas that grow with the output; one spare byte beyond
    // the limit tells a stream that ends at the limit from one that goes on.
    const size_t start = out.size();
    size_t produced = 0;
    size_t area = std::max(kChunk, size_t(length) * 4);
    int status = Z_OK;
    while (status == Z_OK) {
        const size_t left = maxOutput - produced;
        const size_t room = std::min({area, left == SIZE_MAX ? left : left + 1, size_t(UINT32_MAX)});
        out.resize(start + produced + room);
        stream.next_out = out.data() + start + produced;
        stream.avail_out = uInt(room);
        status = inflate(&stream, Z_NO_FLUSH);
        produced += room - stream.avail_out;
        out.resize(start + produced);
        if (produced > maxOutput) {
            out.resize(start + maxOutput);
            status = Z_BUF_ERROR;
        } else if (status == Z_OK && stream.avail_out != 0) {
            // Every input byte was taken and the area was not filled, yet the stream did not end: cut off.
            status = Z_BUF_ERROR;
        }
        area = std::min(area * 2, size_t(16) << 20);
    }
    const bool ended = inflateEnd(&stream) == Z_OK;
    return status == Z_STREAM_END && ended;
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
