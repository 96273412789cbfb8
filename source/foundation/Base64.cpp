// Base64 (RFC 4648) in the standard alphabet and in the URL-safe form without padding.
#include "foundation/Base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr uint8_t kStop = 0xFF;

// Value of each byte in the alphabet, kStop for every other byte; no locale is involved.
constexpr std::array<uint8_t, 256> MakeDecodeTable() {
    std::array<uint8_t, 256> table{};
    for (auto& value : table)
        value = kStop;
    for (int i = 0; i < 64; ++i)
        table[uint8_t(Base64Alphabet[i])] = uint8_t(i);
    return table;
}

constexpr std::array<uint8_t, 256> kDecodeTable = MakeDecodeTable();

}  // namespace

std::string Base64Encode(const void* data, int length) {
    std::string text;
    if (data == nullptr || length <= 0)
        return text;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t size = size_t(length);
    text.resize((size + 2) / 3 * 4);
    char* out = text.data();
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        *out++ = Base64Alphabet[group >> 18];
        *out++ = Base64Alphabet[(group >> 12) & 63];
        *out++ = Base64Alphabet[(group >> 6) & 63];
        *out++ = Base64Alphabet[group & 63];
    }
    if (i < size) {
        const bool two = i + 1 < size;
        const uint32_t group = uint32_t(bytes[i]) << 16 | (two ? uint32_t(bytes[i + 1]) << 8 : 0);
        *out++ = Base64Alphabet[group >> 18];
        *out++ = Base64Alphabet[(group >> 12) & 63];
        *out++ = two ? Base64Alphabet[(group >> 6) & 63] : '=';
        *out++ = '=';
    }
    return text;
}

std::string Base64Decode(std::string_view text) {
    const auto* in = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    std::string bytes;
    bytes.resize(size / 4 * 3 + 2);
    char* out = bytes.data();
    size_t i = 0;
    // Whole groups first: one table look-up per character, one test per group.
    for (; i + 4 <= size; i += 4) {
        const uint8_t a = kDecodeTable[in[i]], b = kDecodeTable[in[i + 1]];
        const uint8_t c = kDecodeTable[in[i + 2]], d = kDecodeTable[in[i + 3]];
        if ((a | b | c | d) == kStop)
            break;
        const uint32_t group = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | d;
        *out++ = char(group >> 16);
        *out++ = char(group >> 8);
        *out++ = char(group);
    }
    // The last, partial or stopped group: the characters before the stop.
    uint32_t group = 0;
    int count = 0;
    for (; i < size && count < 4; ++i) {
        const uint8_t value = kDecodeTable[in[i]];
        if (value == kStop)
            break;
        group = group << 6 | value;
        ++count;
    }
    if (count >= 2) {
        group <<= 6 * (4 - count);
        *out++ = char(group >> 16);
        if (count >= 3)
            *out++ = char(group >> 8);
    }
    bytes.resize(size_t(out - bytes.data()));
    return bytes;
}

std::string Base64UrlEncode(const void* data, int length) {
    std::string text = Base64Encode(data, length);
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    for (char& c : text) {
        if (c == '/')
            c = '_';
        else if (c == '+')
            c = '-';
    }
    return text;
}

std::string Base64UrlDecode(std::string_view text) {
    // The "=" padding the standard form would carry changes nothing for Base64Decode, so none is added.
    std::string standard;
    standard.reserve(text.size());
    for (char c : text) {
        if (c == '\n' || c == '\r')
            continue;
        standard.push_back(c == '-' ? '+' : c == '_' ? '/' : c);
    }
    return Base64Decode(standard);
}
