// SHA-256 (FIPS 180-4) and MD5 (RFC 1321) digests as lower-case hexadecimal text.
#include "foundation/Digest.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Each byte becomes two characters, high nibble first, so 0x0a gives "0a" and leading zeros are
// kept. The text length is thus fixed by the digest: 64 characters for 32 bytes, 32 for 16.
std::string ToLowerHex(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text(count * 2, '0');
    for (size_t i = 0; i < count; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return text;
}

// ---- SHA-256 ----

constexpr uint32_t kSha256Rounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// Between calls partialLength stays below 64 and counts the bytes waiting at the start of block.
// The message length so far is totalLength + partialLength. Sha256Final pads in place and resets
// nothing, so each message needs a fresh context.
struct Sha256Context {
    uint64_t totalLength = 0;  // bytes of the whole blocks processed
    uint32_t partialLength = 0;
    uint8_t block[128] = {};  // room for the two final blocks
    uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
};

// Reads blocks * 64 bytes from data. Zero blocks leave the state as it is, which Sha256Update
// relies on when less than a block remains.
void Sha256Transform(Sha256Context& context, const uint8_t* data, size_t blocks) {
    for (size_t n = 0; n < blocks; ++n, data += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            // Built from single bytes, high byte first, so neither the host's byte order nor the
            // alignment of data matters: 01 02 03 04 becomes 0x01020304.
            w[i] = uint32_t(data[4 * i]) << 24 | uint32_t(data[4 * i + 1]) << 16 |
                   uint32_t(data[4 * i + 2]) << 8 | uint32_t(data[4 * i + 3]);
        }
        // Must run upwards: w[i] needs w[i - 2], which from i = 18 on was itself made by this
        // loop.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = context.state[0], b = context.state[1], c = context.state[2], d = context.state[3];
        uint32_t e = context.state[4], f = context.state[5], g = context.state[6], h = context.state[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
            const uint32_t choose = (e & f) ^ (~e & g);
            const uint32_t t1 = h + s1 + choose + kSha256Rounds[i] + w[i];
            const uint32_t s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
            const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
            const uint32_t t2 = s0 + majority;
            // The values move down one place, last one first, so that each assignment still reads
            // the old value of its neighbour; e has to take d before d is overwritten.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // The block's result is added to the earlier state, modulo 2^32, which chains each block
        // to all those before it.
        context.state[0] += a;
        context.state[1] += b;
        context.state[2] += c;
        context.state[3] += d;
        context.state[4] += e;
        context.state[5] += f;
        context.state[6] += g;
        context.state[7] += h;
    }
}

// Tops up the waiting block first, then hashes whole blocks straight from data and keeps the rest.
// With 60 bytes waiting and 100 new ones, 4 complete the block, 64 are hashed in place and 32 are
// kept; totalLength grows by 128.
void Sha256Update(Sha256Context& context, const uint8_t* data, size_t length) {
    // An empty string_view may carry a null pointer, which must not reach memcpy even for zero
    // bytes.
    if (length == 0)
        return;
    const size_t fill = std::min<size_t>(64 - context.partialLength, length);
    std::memcpy(context.block + context.partialLength, data, fill);
    // Below 64, fill equals length, so everything has been copied already. A sum of exactly 64
    // goes on to the transform, which keeps partialLength below 64.
    if (context.partialLength + length < 64) {
        context.partialLength += uint32_t(length);
        return;
    }
    Sha256Transform(context, context.block, 1);
    data += fill;
    length -= fill;
    const size_t blocks = length / 64;
    Sha256Transform(context, data, blocks);
    // The extra one is the block completed from context.block.
    context.totalLength += (blocks + 1) * 64;
    context.partialLength = uint32_t(length % 64);
    std::memcpy(context.block, data + blocks * 64, context.partialLength);
}

void Sha256Final(Sha256Context& context, uint8_t digest[32]) {
    // One final block when the 0x80 marker and the 8-byte length still fit, otherwise two.
    const size_t blocks = context.partialLength < 56 ? 1 : 2;
    // With 55 bytes waiting, 55 + 1 + 8 is exactly 64 and one block is enough; with 56 the padding
    // runs on to byte 128.
    const size_t end = blocks * 64;
    // Clears what earlier input left in the block. It has to come before the marker and the
    // length, which are written into this range.
    std::memset(context.block + context.partialLength, 0, end - context.partialLength);
    context.block[context.partialLength] = 0x80;
    // The length goes in as bits, high byte first and without the padding: a 3-byte message ends
    // its last block with 0x18.
    const uint64_t bits = (context.totalLength + context.partialLength) * 8;
    for (int i = 0; i < 8; ++i)
        context.block[end - 1 - i] = uint8_t(bits >> (8 * i));
    Sha256Transform(context, context.block, blocks);
    for (int i = 0; i < 32; ++i)
        digest[i] = uint8_t(context.state[i >> 2] >> ((3 - (i & 3)) * 8));
}

// ---- MD5 ----

struct Md5Context {
    uint32_t bits[2] = {0, 0};  // message length in bits, low word then high word
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    // The number of waiting bytes is not stored but derived from bits: after 70 bytes bits[0] is
    // 560, and (560 >> 3) & 63 gives 6.
    uint8_t buffer[64] = {};
    uint8_t digest[16] = {};
};

constexpr uint32_t kMd5Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// One row per round; the column repeats every four steps.
constexpr int kMd5Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

void Md5Transform(uint32_t state[4], const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Low byte first, the reverse of the SHA-256 code above: 01 02 03 04 becomes 0x04030201.
        x[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16 |
               uint32_t(block[4 * i + 3]) << 24;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f;
        int word;
        switch (round) {
            case 0:
                f = (b & c) | (~b & d);
                word = i;
                break;
            case 1:
                f = (b & d) | (c & ~d);
                // The mask keeps the index within the block, and the odd factor makes the 16 steps
                // use each word once: i = 16 picks word 1, i = 17 word 6.
                word = (5 * i + 1) & 15;
                break;
            case 2:
                f = b ^ c ^ d;
                word = (3 * i + 5) & 15;
                break;
            default:
                f = c ^ (b | ~d);
                word = (7 * i) & 15;
                break;
        }
        // Computed before the variables move, since it needs the old a and b.
        const uint32_t next = b + std::rotl(a + f + kMd5Sines[i] + x[word], kMd5Shifts[round][i & 3]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void Md5Update(Md5Context& context, const uint8_t* data, size_t length) {
    // Taken from the old bit count, so it must be read before the count is updated below.
    uint32_t used = (context.bits[0] >> 3) & 63;
    // Summed in 64 bits so that a carry out of the low word reaches the high one.
    const uint64_t total = (uint64_t(context.bits[1]) << 32 | context.bits[0]) + uint64_t(length) * 8;
    context.bits[0] = uint32_t(total);
    context.bits[1] = uint32_t(total >> 32);
    for (size_t i = 0; i < length; ++i) {
        context.buffer[used++] = data[i];
        if (used == 64) {
            Md5Transform(context.state, context.buffer);
            used = 0;
        }
    }
}

void Md5Final(Md5Context& context) {
    // The length is saved before padding, because Md5Update counts the padding bytes into bits as
    // well.
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = uint8_t(context.bits[i / 4] >> (8 * (i & 3)));
    const uint32_t used = (context.bits[0] >> 3) & 63;
    // Pads to 56 bytes modulo 64, by at least one byte for the marker: 55 waiting bytes take 1, 56
    // take 64. The 8 length bytes then fill the block exactly, so the last Md5Update runs the
    // final transform.
    const uint32_t padLength = used < 56 ? 56 - used : 120 - used;
    uint8_t padding[64] = {0x80};
    Md5Update(context, padding, padLength);
    Md5Update(context, length, 8);
    for (int i = 0; i < 16; ++i)
        context.digest[i] = uint8_t(context.state[i / 4] >> (8 * (i & 3)));
}

}  // namespace

std::string Sha256Hex(std::string_view text) {
    Sha256Context context;
    Sha256Update(context, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    uint8_t digest[32];
    Sha256Final(context, digest);
    return ToLowerHex(digest, sizeof digest);
}

// Null data or a length of zero or less gives the digest of the empty message. The check also
// keeps a negative length from becoming a huge size_t.
std::string Md5Hex(const void* data, int length) {
    Md5Context context;
    if (data != nullptr && length > 0)
        Md5Update(context, static_cast<const uint8_t*>(data), size_t(length));
    Md5Final(context);
    return ToLowerHex(context.digest, sizeof context.digest);
}

// Hashes the file in pieces, so its size does not affect memory use. On failure out is left
// untouched.
bool Md5FileHex(const char* path, std::string& out) {
    if (path == nullptr)
        return false;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    Md5Context context;
    uint8_t chunk[1024];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        Md5Update(context, chunk, got);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return false;
    Md5Final(context);
    out = ToLowerHex(context.digest, sizeof context.digest);
    return true;
}
