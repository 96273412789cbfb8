// UTF-8, UTF-16 and code-point ("wide") text conversions, and the character lengths text is stepped by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Decodes UTF-8; false at the first invalid sequence, `out` then holding the code points before it.
bool Utf8ToWide(std::string_view text, std::u32string& out);
std::u32string Utf8ToWide(std::string_view text);

// Encodes code points as UTF-8 (surrogates like any three-byte value). The appending form adds to `out`.
std::string WideToUtf8(std::u32string_view wide);
void AppendWideToUtf8(std::u32string_view wide, std::string& out);

// Decodes `sizeBytes / 2` UTF-16LE units; false at a low surrogate that does not follow a high one.
bool Utf16ToWide(const uint16_t* units, size_t sizeBytes, std::u32string& out);
// UTF-16 units, larger code points as surrogate pairs; the string's own terminator ends it.
std::u16string WideToUtf16(std::u32string_view wide);

// Length of the one encoded code point at `p`, its continuation bytes checked and none read at or past `end`;
// 1 for an ASCII byte (NUL included), 0 for a sequence that is invalid or cut off. Overlong forms and
// surrogates pass, as Utf8ToWide takes them.
inline int Utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = *p;
    int length;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    else if ((lead & 0xF8) == 0xF0)
        length = 4;
    else
        return 0;
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// Byte length of the user-perceived character at `text` (NUL-terminated): emoji with modifiers and
// zero-width-joiner sequences count as one. 0 when the first byte does not start a valid sequence.
// Never looks past the terminating NUL.
int Utf8CharLength(const char* text);

// The guarded form the text controls step by: the length of the character at byte `offset` of the
// NUL-terminated `text`; 0 at or past the end. A byte that starts no valid sequence counts as one
// character of one byte, so a caret or a scan always moves on.
int Utf8CharSize(const char* text, int offset);

// Length of the UTF-16 character at `units`: 2, 4 for a surrogate pair, 0 for a stray surrogate.
int Utf16CharLength(const uint16_t* units);

// The text cut to at most `limit` bytes, never inside a UTF-8 sequence (the cut moves back to the sequence's
// first byte).
std::string CutUtf8(std::string text, size_t limit);

// Byte-order marks at the start of a file: their length, or 0.
int IsUtf8Bom(const unsigned char* bytes, size_t size);
int IsUtf16LeBom(const unsigned char* bytes, size_t size);
