// UTF-8, UTF-16 and code-point text conversions.
#include "foundation/TextEncoding.h"

#include <cstring>

namespace {

// True for 10xxxxxx bytes only, so NUL, ASCII and lead bytes all fail; the scans over
// NUL-terminated text rely on that to stop at the terminator.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of one encoded code point of NUL-terminated text: the continuation checks run left to right, so the
// terminator ends them before anything past it is read.
int SequenceLength(const unsigned char* s) { return Utf8SequenceLength(s, s + 4); }

// The base character of Utf8CharLength: a code point, or a surrogate pair written as two three-byte sequences.
int BaseLength(const unsigned char* s) {
    int length = SequenceLength(s);
    // s[3] is read only once three non-NUL bytes have been verified, so at worst it is the
    // terminator.
    if (length == 3 && s[0] == 0xED && s[3] == 0xED && SequenceLength(s + 3) == 3)
        return 6;
    return length;
}

}  // namespace

bool Utf8ToWide(std::string_view text, std::u32string& out) {
    out.clear();
    // A code point takes at least one byte, so the byte count is an upper bound and the loop never
    // reallocates.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length;
        char32_t point;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        // Must precede the continuation loop, which indexes up to s[i + length - 1]; the view need
        // not be NUL-terminated. Subtracting from size cannot wrap because i < size.
        if (size - i < static_cast<size_t>(length))
            return false;
        for (int k = 1; k < length; ++k) {
            if (!IsContinuation(s[i + k]))
                return false;
            // Each continuation byte adds six low bits. E4 B8 AD starts with 0x4, becomes 0x138
            // and ends as 0x4E2D.
            point = point << 6 | (s[i + k] & 0x3F);
        }
        out.push_back(point);
        i += length;
    }
    return true;
}

std::u32string Utf8ToWide(std::string_view text) {
    std::u32string out;
    // The result flag is dropped, so invalid input yields the code points decoded before the first
    // bad sequence.
    Utf8ToWide(text, out);
    return out;
}

void AppendWideToUtf8(std::u32string_view wide, std::string& out) {
    for (char32_t point : wide) {
        if (point < 0x80) {
            out += static_cast<char>(point);
        } else if (point < 0x800) {
            out += static_cast<char>(0xC0 | point >> 6);
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point <= 0xFFFF) {
            out += static_cast<char>(0xE0 | point >> 12);
            out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            // The mask keeps the lead within F0 to F7 whatever the value. 0x1F600 gives F0 9F 98
            // 80.
            out += static_cast<char>(0xF0 | (point >> 18 & 0x07));
            out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
}

std::string WideToUtf8(std::u32string_view wide) {
    std::string out;
    out.reserve(wide.size());
    AppendWideToUtf8(wide, out);
    return out;
}

bool Utf16ToWide(const uint16_t* units, size_t sizeBytes, std::u32string& out) {
    out.clear();
    // An odd trailing byte is ignored by the division.
    const size_t count = sizeBytes / 2;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const char32_t unit = units[i];
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Ten bits come from each half: D83D DE00 gives 0x3D << 10 | 0x200 = 0xF600, plus
            // 0x10000 = 0x1F600.
            out.push_back(((unit & 0x3FF) << 10 | (units[i + 1] & 0x3FF)) + 0x10000);
            // Steps over the low half, which the next pass would otherwise reject as stray.
            ++i;
            continue;
        }
        out.push_back(unit);  // a high surrogate without its low half stands for itself
    }
    return true;
}

std::u16string WideToUtf16(std::u32string_view wide) {
    std::u16string out;
    out.reserve(wide.size());
    for (char32_t point : wide) {
        if (point <= 0xFFFF) {
            out.push_back(static_cast<char16_t>(point));
        } else {
            out.push_back(static_cast<char16_t>(0xD800 | ((point - 0x10000) >> 10 & 0x3FF)));
            // No subtraction is needed here, since 0x10000 has its low ten bits clear. 0x1F600
            // becomes D83D DE00.
            out.push_back(static_cast<char16_t>(0xDC00 | (point & 0x3FF)));
        }
    }
    return out;
}

// Each pass takes one base character with an optional modifier or selector, then continues only
// across a joiner. Two four-byte emoji linked by a joiner give 4 + 3 + 4 = 11. An ASCII character
// after a joiner is counted in and ends the run.
int Utf8CharLength(const char* text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    int total = 0;
    for (;;) {
        const unsigned char* base = s + total;
        if (base[0] < 0x80)  // ASCII, the NUL included, joins nothing
            return total + (base[0] ? 1 : 0);
        const int length = BaseLength(base);
        // Reached only on the first pass, with total still 0, because a joiner is followed only
        // after the character behind it has been checked.
        if (length == 0)
            return total;
        total += length;
        const unsigned char* next = s + total;
        // The comparisons run left to right and NUL matches none of them, so a short tail ends the
        // test before anything beyond the terminator is read.
        if (next[0] == 0xF0 && next[1] == 0x9F && next[2] == 0x8F && next[3] >= 0xBB && next[3] <= 0xBF)
            total += 4;  // skin-tone modifier
        else if (next[0] == 0xEF && next[1] == 0xB8 && next[2] >= 0x80 && IsContinuation(next[2]))
            total += 3;  // variation selector
        next = s + total;
        if (!(next[0] == 0xE2 && next[1] == 0x80 && next[2] == 0x8D))
            return total;
        // A joiner binds the next character; a joiner at the end binds nothing.
        if (next[3] == 0 || (next[3] >= 0x80 && BaseLength(next + 3) == 0))
            return total;
        total += 3;
    }
}

int Utf8CharSize(const char* text, int offset) {
    if (!text || offset < 0)
        return 0;
    // Walks up to the offset so that one beyond the terminator returns 0 without reading past it;
    // the cost grows with the offset.
    for (int i = 0; i < offset; ++i) {
        if (text[i] == 0)
            return 0;
    }
    if (text[offset] == 0)
        return 0;
    const int length = Utf8CharLength(text + offset);
    return length > 0 ? length : 1;
}

int Utf16CharLength(const uint16_t* units) {
    const uint16_t unit = units[0];
    if (unit < 0xD800 || unit > 0xDFFF)
        return 2;
    // units[1] is read only after a high surrogate, so the caller's buffer must hold a unit there,
    // such as a terminator.
    if (unit <= 0xDBFF && units[1] >= 0xDC00 && units[1] <= 0xDFFF)
        return 4;
    return 0;
}

int IsUtf8Bom(const unsigned char* bytes, size_t size) {
    return size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
}

int IsUtf16LeBom(const unsigned char* bytes, size_t size) {
    return size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE ? 2 : 0;
}

std::string CutUtf8(std::string text, size_t limit) {
    if (text.size() <= limit)
        return text;
    size_t end = limit;
    // text[end] is the first byte to be dropped; while it is a continuation byte, the cut would
    // split a sequence. For 61 E4 B8 AD with limit 3, end moves from 3 to 1 and only the letter
    // stays.
    while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end])))
        --end;
    text.resize(end);
    return text;
}
