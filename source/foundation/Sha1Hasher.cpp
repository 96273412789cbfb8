// SHA-1 (FIPS 180-4) over buffers or a whole file, with the text forms used for request checksums.
#include "foundation/Sha1Hasher.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Computes a SHA-1 digest from data fed in pieces. Update gathers bytes in buffer_ and has
// Transform fold each full 64-byte block into state_, while count_ tracks the message length and
// with it the fill of buffer_. Final pads the message, writes digest_ and clears the working
// state, so the digest getters give the hash only after Final, and Reset must come before the next
// message. HashFile just feeds Update, one chunk at a time.
constexpr size_t kFileChunk = 524800;

}  // namespace

Sha1Hasher::Sha1Hasher() {
    Reset();
}

Sha1Hasher::~Sha1Hasher() {
    Reset();
}

void Sha1Hasher::Reset() {
    state_[0] = 0x67452301;
    state_[1] = 0xEFCDAB89;
    state_[2] = 0x98BADCFE;
    state_[3] = 0x10325476;
    state_[4] = 0xC3D2E1F0;
    count_[0] = count_[1] = 0;
    std::memset(buffer_, 0, sizeof buffer_);
    std::memset(digest_, 0, sizeof digest_);
    std::memset(workspace_, 0, sizeof workspace_);
}

void Sha1Hasher::Transform(const uint8_t* block) {
    uint32_t* w = workspace_;
    for (int i = 0; i < 16; ++i) {
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
               uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
    }
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
    // The message schedule is kept as a rolling window of 16 words.
    for (int t = 0; t < 80; ++t) {
        uint32_t word;
        if (t < 16) {
            word = w[t];
        } else {
            // The offsets stand for words t-3, t-8, t-14 and t-16 in a ring of 16: t = 16 reads
            // slots 13, 8, 2 and 0, then overwrites slot 0, which is no longer needed.
            word = std::rotl(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15], 1);
            w[t & 15] = word;
        }
        uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const uint32_t temp = std::rotl(a, 5) + f + e + k + word;
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = temp;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
}

void Sha1Hasher::Update(const void* data, uint32_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The bit count doubles as the fill level of buffer_: the bytes so far, modulo 64.
    uint32_t used = (count_[0] >> 3) & 63;
    const uint32_t bitsLow = length << 3;
    count_[0] += bitsLow;
    // A sum below its addend has wrapped and carries into the high word; the addition below brings
    // in the three bits that length << 3 lost.
    if (count_[0] < bitsLow)
        ++count_[1];
    count_[1] += length >> 29;

    uint32_t i = 0;
    // Added in 64 bits so a large length cannot wrap. With 60 bytes waiting and 10 new ones, 4
    // complete the block and 6 stay in buffer_.
    if (uint64_t(used) + length >= 64) {
        i = 64 - used;
        std::memcpy(buffer_ + used, bytes, i);
        Transform(buffer_);
        for (; length - i >= 64; i += 64)
            Transform(bytes + i);
        used = 0;
    }
    if (length > i)
        std::memcpy(buffer_ + used, bytes + i, length - i);
}

bool Sha1Hasher::HashFile(const char* path) {
    if (path == nullptr)
        return false;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    auto chunk = std::make_unique_for_overwrite<uint8_t[]>(kFileChunk);
    size_t got;
    // A file whose size is an exact multiple of the chunk takes one more read, which returns 0 and
    // ends the loop.
    do {
        got = std::fread(chunk.get(), 1, kFileChunk, file);
        if (got > 0)
            Update(chunk.get(), uint32_t(got));
    } while (got == kFileChunk);
    // A short read is either the end or an error; only the end hashed the whole file.
    const bool whole = std::feof(file) && !std::ferror(file);
    std::fclose(file);
    return whole;
}

void Sha1Hasher::Final() {
    // Taken before the padding, because Update counts the padding bytes too; high word first, each
    // word in big-endian order.
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = uint8_t(count_[i < 4 ? 1 : 0] >> ((3 - (i & 3)) * 8));
    const uint8_t pad = 0x80;
    Update(&pad, 1);
    const uint8_t zero = 0;
    // 504 masks the bit position within a block and 448 is byte 56, which leaves 8 bytes for the
    // length. A 3-byte message gets 0x80 and 52 zeros.
    while ((count_[0] & 504) != 448)
        Update(&zero, 1);
    Update(length, 8);
    for (int i = 0; i < 20; ++i)
        digest_[i] = uint8_t(state_[i >> 2] >> ((3 - (i & 3)) * 8));

    std::memset(buffer_, 0, sizeof buffer_);
    std::memset(state_, 0, sizeof state_);
    std::memset(count_, 0, sizeof count_);
    std::memset(workspace_, 0, sizeof workspace_);
}

bool Sha1Hasher::ReportHash(char* out, int form) const {
    if (out == nullptr)
        return false;
    std::string text;
    if (!GetHashText(text, form))
        return false;
    // At most 79 characters (form 1), so the caller's 80 hold the text and its terminator.
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

bool Sha1Hasher::GetHashText(std::string& out, int form) const {
    if (form != FormHexSpaced && form != FormDecimal && form != FormHex)
        return false;
    char text[88];
    size_t used = 0;
    for (int i = 0; i < 20; ++i) {
        const char* format = form == FormDecimal     ? (i == 0 ? "%u" : " %u")
                             : form == FormHexSpaced ? (i == 0 ? "%02X" : " %02X")
                                                     : "%02X";
        used += std::snprintf(text + used, sizeof text - used, format, unsigned(digest_[i]));
    }
    out.assign(text, used);
    return true;
}

bool Sha1Hasher::GetHash(unsigned char* out) const {
    if (out == nullptr)
        return false;
    std::memcpy(out, digest_, sizeof digest_);
    return true;
}
