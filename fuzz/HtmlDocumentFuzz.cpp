// Fuzz target: HTML-subset documents parsed at a fuzzed width and re-wrapped at up to two of seven widths,
// from zero to wider than any screen, in the order a third byte picks (three bits each; 7 picks none). After
// each layout every run is valid UTF-8, the text of the runs is what the parse gave, a line is wider than the
// layout only when it holds a single character or box, positions stay inside the content, and on input
// without markup the text equals a plain stripper's (line breaks and tabs dropped, bad bytes replaced).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "controls/html/HTMLDocument.h"
#include "controls/html/HTMLTags.h"
#include "MeasuringDisplay.h"

namespace {

#define CHECK(condition)                                                                    \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "HtmlDocumentFuzz: line %d: %s\n", __LINE__, #condition);  \
            __builtin_trap();                                                               \
        }                                                                                   \
    } while (0)

// Strict UTF-8 after RFC 3629's table: the length of the valid sequence at `i`, or 0.
size_t ValidSequence(const std::string& s, size_t i) {
    const auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0x100u; };
    const unsigned b0 = byte(i);
    const auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
    if (b0 <= 0x7F)
        return 1;
    if (in(b0, 0xC2, 0xDF))
        return in(byte(i + 1), 0x80, 0xBF) ? 2 : 0;
    if (b0 == 0xE0)
        return in(byte(i + 1), 0xA0, 0xBF) && in(byte(i + 2), 0x80, 0xBF) ? 3 : 0;
    if (in(b0, 0xE1, 0xEC) || in(b0, 0xEE, 0xEF))
        return in(byte(i + 1), 0x80, 0xBF) && in(byte(i + 2), 0x80, 0xBF) ? 3 : 0;
    if (b0 == 0xED)
        return in(byte(i + 1), 0x80, 0x9F) && in(byte(i + 2), 0x80, 0xBF) ? 3 : 0;
    if (b0 == 0xF0)
        return in(byte(i + 1), 0x90, 0xBF) && in(byte(i + 2), 0x80, 0xBF) && in(byte(i + 3), 0x80, 0xBF) ? 4 : 0;
    if (in(b0, 0xF1, 0xF3))
        return in(byte(i + 1), 0x80, 0xBF) && in(byte(i + 2), 0x80, 0xBF) && in(byte(i + 3), 0x80, 0xBF) ? 4 : 0;
    if (b0 == 0xF4)
        return in(byte(i + 1), 0x80, 0x8F) && in(byte(i + 2), 0x80, 0xBF) && in(byte(i + 3), 0x80, 0xBF) ? 4 : 0;
    return 0;
}

bool IsValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = ValidSequence(s, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// What a plain tag stripper shows of text without markup: line breaks, tabs and NULs dropped, each byte that
// starts no valid sequence replaced by U+FFFD.
std::string StripPlain(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\t' || c == '\n' || c == '\r' || c == '\0') {
            ++i;
            continue;
        }
        const size_t n = ValidSequence(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

std::string RunText(const HTMLDocument& document) {
    std::string out;
    for (const auto& line : document.lines) {
        for (const HTMLItem& item : line->items) {
            if (item.kind == kHTMLText)
                out += item.text;
        }
    }
    return out;
}

size_t CountChars(const std::string& s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); i += std::max<size_t>(ValidSequence(s, i), 1))
        ++count;
    return count;
}

void CheckLayout(const HTMLDocument& document) {
    CHECK(document.height >= 0);
    CHECK(document.contentWidth >= 0);
    const int64_t width = std::max(document.width, 0);
    for (const auto& line : document.lines) {
        CHECK(line->height >= 0);
        int64_t sum = 0;
        for (const HTMLItem& item : line->items) {
            CHECK(item.width >= 0 && item.height >= 0);
            CHECK(item.width <= kHtmlMaxBox && item.height <= kHtmlMaxBox);
            CHECK(item.x >= 0 && item.y >= 0);
            if (item.kind == kHTMLText) {
                CHECK(IsValidUtf8(item.text));
                CHECK(item.fontSize <= kHtmlMaxFontSize);
            }
            sum += item.width;
        }
        CHECK(sum == line->width);
        // Only something that cannot be broken runs past the layout width. Fit tests trust the estimate from
        // the font size, which this display's widths stay under from 7 points on; a list marker (up to 60
        // pixels here) is never broken, so narrower layouts are not held to it.
        bool smallFont = false;
        for (const HTMLItem& item : line->items)
            smallFont = smallFont || (item.kind == kHTMLText && item.fontSize > 0 && item.fontSize < 7);
        if (line->width > width && !smallFont && width >= 64) {
            CHECK(line->items.size() == 1);
            if (line->items[0].kind == kHTMLText)
                CHECK(CountChars(line->items[0].text) == 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 1 << 16)
        return 0;
    static MeasuringDisplay display;
    SetCurrentDisplay(&display);
    const int32_t firstWidth = data[0] * 4;
    const int32_t pageHeight = data[1] % 64;
    const uint8_t rewraps = data[2];
    const std::string source(reinterpret_cast<const char*>(data + 3), size - 3);

    HTMLDocument document;
    document.width = firstWidth;
    document.pageHeight = pageHeight;
    document.Parse(source, 0);
    const size_t parsedLines = document.lines.size();
    document.ClearOpenTags();  // a text area left open adds its field now
    document.WrapLines(false);
    CheckLayout(document);
    const std::string text = RunText(document);
    if (source.find('<') == std::string::npos && source.find('&') == std::string::npos)
        CHECK(text == StripPlain(source));

    // Two re-wraps reach every pair of widths in either order; each more costs a whole layout per input.
    const int32_t widths[] = {0, 1, 9, 40, 333, firstWidth, 4000};
    for (const size_t pick : {rewraps & 7u, rewraps >> 3 & 7u}) {
        if (pick >= std::size(widths))
            continue;
        document.width = widths[pick];
        document.WrapLines(true);
        CheckLayout(document);
        CHECK(RunText(document) == text);
        std::vector<HTMLItem*> items = document.CollectItems();
        size_t count = 0;
        for (const auto& line : document.lines)
            count += line->items.size();
        CHECK(items.size() == count);
    }

    // A parse only ever adds lines, so one that never passed the limit would read the whole source again
    // only to give what the first parse gave.
    if (parsedLines > 3) {
        HTMLDocument limited;
        limited.width = firstWidth;
        limited.Parse(source, 3);
        CHECK(limited.lines.size() <= 3 + 2);  // a tag adds at most two lines before the limit is seen
    }
    SetCurrentDisplay(nullptr);
    return 0;
}
