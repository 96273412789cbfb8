// The JSON reader and writer over DataNode trees, and the JSON string escapes.
//
// Index: escapes - byte scanning - Reader (the tolerant grammar) - Writer - JsonDoc entry points.
#include "foundation/JsonDoc.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/AsciiCase.h"
#include "foundation/DataNode.h"
#include "foundation/IFileSystem.h"
#include "foundation/TextEncoding.h"

namespace {

std::atomic<bool> gPretty{false};

using Byte = unsigned char;

// ---------------------------------------------------------------------------------------------------------
// Escapes
// ---------------------------------------------------------------------------------------------------------

// The unit of a \uXXXX group at `at`: the leading hexadecimal digits of its four characters (one at least).
bool ReadUnitGroup(std::string_view text, size_t at, uint16_t& unit) {
    if (text.size() - at < 6 || text[at] != '\\' || text[at + 1] != 'u')
        return false;
    int value = 0;
    int digits = 0;
    for (; digits < 4; ++digits) {
        const int digit = AsciiHexDigit(text[at + 2 + digits]);
        if (digit < 0)
            break;
        value = value << 4 | digit;
    }
    unit = static_cast<uint16_t>(value);
    return digits > 0;
}

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The end of the run of \uXXXX groups that starts at `at` (`at` itself when there is none), and whether the
// run decodes: a low surrogate that does not follow a high one spoils the whole run.
size_t UnitRunEnd(std::string_view text, size_t at, bool& decodes) {
    decodes = true;
    size_t end = at;
    uint16_t unit;
    bool afterHigh = false;
    while (ReadUnitGroup(text, end, unit)) {
        if (IsLowSurrogate(unit) && !afterHigh)
            decodes = false;
        afterHigh = IsHighSurrogate(unit);
        end += 6;
    }
    return end;
}

// Appends the UTF-8 of a decodable run: surrogate pairs combine, a lone high surrogate stands for itself.
void AppendUnitRun(std::string_view text, size_t at, size_t end, std::string& out) {
    for (size_t i = at; i < end; i += 6) {
        uint16_t unit;
        uint16_t low;
        ReadUnitGroup(text, i, unit);
        char32_t point = unit;
        if (IsHighSurrogate(unit) && i + 6 < end && ReadUnitGroup(text, i + 6, low) && IsLowSurrogate(low)) {
            point = ((unit & 0x3FFu) << 10 | (low & 0x3FFu)) + 0x10000;
            i += 6;
        }
        AppendWideToUtf8(std::u32string_view(&point, 1), out);
    }
}

char EscapedByte(char letter) {
    switch (letter) {
    case '\\': return '\\';
    case '"': return '"';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
    }
}

void AppendUnescaped(std::string_view text, std::string& out) {
    size_t copied = 0;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find('\\', from);
        if (at == std::string_view::npos || at + 1 >= text.size())
            break;  // a trailing backslash stays
        const char letter = text[at + 1];
        if (letter == 'u') {
            bool decodes;
            const size_t runEnd = UnitRunEnd(text, at, decodes);
            if (runEnd == at) {
                from = at + 2;  // no hexadecimal group: the two characters stay
            } else if (!decodes) {
                from = runEnd;  // the whole run stays as written
            } else {
                out.append(text.data() + copied, at - copied);
                AppendUnitRun(text, at, runEnd, out);
                copied = from = runEnd;
            }
            continue;
        }
        const char replaced = EscapedByte(letter);
        if (replaced) {
            out.append(text.data() + copied, at - copied);
            out += replaced;
            copied = at + 2;
        }
        from = at + 2;
    }
    out.append(text.data() + copied, text.size() - copied);
}

// The letter that follows the backslash for the bytes with a one-letter escape; 'u' for the other control
// characters (written \u00XX); 0 for every byte written as it is.
constexpr char kEscapeLetter[256] = {
    'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'b', 't', 'n', 'u', 'f', 'r', 'u', 'u',  //
    'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u',  //
    0,   0,   '"', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   '/',  //
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    //
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    //
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   '\\', 0, 0,   0,    //
};

constexpr char kHexDigits[] = "0123456789abcdef";

// For the writer: the escape letter of each byte as above, and 1 for the bytes that start a multi-byte
// character (or none), so that one look-up tells a byte copied as it is from one that needs a closer look.
constexpr struct WriteClass {
    char of[256] = {};
    constexpr WriteClass() {
        for (int b = 0; b < 256; ++b)
            of[b] = b < 0x80 ? kEscapeLetter[b] : 1;
    }
} kWriteClass;

// Writes the escape of `byte` (one that has a letter in kEscapeLetter) at `at`; returns the end.
char* PutEscape(char* at, Byte byte, char letter) {
    *at++ = '\\';
    *at++ = letter;
    if (letter == 'u') {
        *at++ = '0';
        *at++ = '0';
        *at++ = kHexDigits[byte >> 4];
        *at++ = kHexDigits[byte & 15];
    }
    return at;
}

void AppendEscaped(std::string_view text, std::string& out) {
    const char* run = text.data();
    const char* end = run + text.size();
    for (const char* p = run; p < end; ++p) {
        const char letter = kEscapeLetter[static_cast<Byte>(*p)];
        if (letter) {
            out.append(run, p - run);
            char escape[6];
            out.append(escape, PutEscape(escape, static_cast<Byte>(*p), letter));
            run = p + 1;
        }
    }
    out.append(run, end - run);
}

// Length of the well-formed UTF-8 sequence at `p` (RFC 3629: no overlong form, nothing past U+10FFFF), counting
// an encoded surrogate as one; 0 when there is none. `surrogate` tells whether it was one.
int StrictSequenceLength(const Byte* p, const Byte* end, bool& surrogate) {
    surrogate = false;
    const int length = Utf8SequenceLength(p, end);
    switch (length) {
    case 2: return p[0] >= 0xC2 ? 2 : 0;
    case 3:
        if (p[0] == 0xE0 && p[1] < 0xA0)
            return 0;
        surrogate = p[0] == 0xED && p[1] >= 0xA0;
        return 3;
    case 4:
        if ((p[0] == 0xF0 && p[1] < 0x90) || p[0] > 0xF4 || (p[0] == 0xF4 && p[1] >= 0x90))
            return 0;
        return 4;
    default: return length;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Byte scanning
// ---------------------------------------------------------------------------------------------------------

// The first quote or backslash at or after `p`; with `kStopAtNonAscii` also the first byte above 0x7F.
template <bool kStopAtNonAscii>
const Byte* ScanQuoted(const Byte* p, const Byte* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash));
        if constexpr (kStopAtNonAscii)  // the sign bit of the chunk itself marks the non-ASCII bytes
            hits = _mm_or_si128(hits, chunk);
        if (const int mask = _mm_movemask_epi8(hits))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const Byte b = *p;
        if (b == '"' || b == '\\' || (kStopAtNonAscii && b >= 0x80))
            return p;
    }
    return end;
}

// The first comma or `closer` at or after `p`.
const Byte* ScanBare(const Byte* p, const Byte* end, char closer) {
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i close = _mm_set1_epi8(closer);
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, comma), _mm_cmpeq_epi8(chunk, close));
        if (const int mask = _mm_movemask_epi8(hits))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (*p == ',' || *p == static_cast<Byte>(closer))
            return p;
    }
    return end;
}

bool IsTokenSpace(Byte b) { return b == ' ' || (b >= '\t' && b <= '\r'); }

// ---------------------------------------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------------------------------------

// One read of the tolerant grammar over a text. Children are built in place in their parent; a nested
// container is read into a node of its own that then moves into its parent.
class Reader {
public:
    Reader(std::string_view text, size_t start, bool rawStrings)
        : begin_(reinterpret_cast<const Byte*>(text.data())),
          end_(begin_ + text.size()),
          p_(begin_ + std::min(start, text.size())),
          rawStrings_(rawStrings) {}

    // An object into `node`, or else an array with an empty key. `entered` tells whether either began.
    bool ReadDocument(DataNode& node, bool& entered) {
        const Byte* q = Skip(p_, true);
        entered = q < end_ && (*q == '{' || *q == '[');
        if (!entered)
            return false;
        p_ = q + 1;
        return *q == '{' ? ReadObjectBody(node) : ReadArrayBody(node, std::string(), true);
    }

    size_t Position() const { return static_cast<size_t>(p_ - begin_); }

private:
    struct Span {
        const char* data = nullptr;
        size_t size = 0;
        bool escaped = false;
    };

    // How the value at the position begins: the same choice the grammar makes by trying an object, an array,
    // a quoted string and a bare token in turn, taken from one look at the first significant byte.
    enum class ValueKind { Object, Array, Quoted, Bare, None };

    // Separators are white space and, unless expected, commas; valid multi-byte characters are stepped over.
    const Byte* Skip(const Byte* p, bool commas) const {
        while (p < end_) {
            const Byte b = *p;
            if (b == ' ' || b == '\n' || b == '\r' || b == '\t' || (b == ',' && commas)) {
                ++p;
            } else if (b >= 0x80) {
                const int length = Utf8SequenceLength(p, end_);
                if (length == 0)
                    return p;
                p += length;
            } else {
                return p;
            }
        }
        return p;
    }

    static bool IsOddByte(Byte b) { return b == 0 || b >= 0x80; }

    // Skips separators up to `c` and consumes it. Fails on the closer (left on it), on an invalid byte or the
    // end (left there), and on any other character (back where it started).
    bool Expect(char c, char closer) {
        const Byte* q = Skip(p_, c != ',');
        if (q < end_ && *q == static_cast<Byte>(c)) {
            p_ = q + 1;
            return true;
        }
        if (q == end_ || *q == static_cast<Byte>(closer) || IsOddByte(*q))
            p_ = q;
        return false;
    }

    ValueKind FindValue(char closer) {
        const Byte* start = p_;
        const Byte* q = Skip(p_, true);
        if (q == end_) {
            p_ = q;
            return ValueKind::None;
        }
        switch (*q) {
        case '{': p_ = q + 1; return ValueKind::Object;
        case '[': p_ = q + 1; return ValueKind::Array;
        case '"': p_ = q + 1; return ValueKind::Quoted;
        default: break;
        }
        if (*q == static_cast<Byte>(closer)) {
            p_ = q;  // a bare token would meet the closer with nothing collected
            return ValueKind::None;
        }
        p_ = IsOddByte(*q) ? q : start;
        return ValueKind::Bare;
    }

    // After the opening quote: up to the closing quote, which is consumed. A quote after an odd run of
    // backslashes belongs to the string. Stops at an invalid byte, or the end, with failure.
    bool ReadQuotedBody(Span& out) {
        const Byte* start = p_;
        const Byte* q = p_;
        bool escaped = false;
        for (;;) {
            q = rawStrings_ ? ScanQuoted<false>(q, end_) : ScanQuoted<true>(q, end_);
            if (q == end_) {
                p_ = end_;
                return false;
            }
            if (*q == '"') {
                out = {reinterpret_cast<const char*>(start), static_cast<size_t>(q - start), escaped};
                p_ = q + 1;
                return true;
            }
            if (*q == '\\') {
                escaped = true;
                q += q + 1 < end_ && (q[1] == '\\' || q[1] == '"') ? 2 : 1;
                continue;
            }
            const int length = Utf8SequenceLength(q, end_);
            if (length == 0) {
                p_ = q;
                return false;
            }
            q += length;
        }
    }

    bool ReadQuoted(char closer, Span& out) { return Expect('"', closer) && ReadQuotedBody(out); }

    // Up to a comma (consumed) or the closer (not consumed); the token is the first run of non-white-space.
    bool ReadBareToken(char closer, Span& out) {
        const Byte* start = p_;
#if defined(__SSE2__)
        // Most tokens are short numbers followed at once by the comma or closer: one look at 16 bytes finds
        // the end and shows that no white space or backslash comes before it.
        if (end_ - start >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start));
            const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(',')),
                                               _mm_cmpeq_epi8(chunk, _mm_set1_epi8(closer)));
            const __m128i fromTab = _mm_sub_epi8(chunk, _mm_set1_epi8('\t'));  // \t to \r become 0 to 4
            const __m128i odd = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\'))),
                _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(4)), fromTab));
            const unsigned stopMask = static_cast<unsigned>(_mm_movemask_epi8(stops));
            if (stopMask != 0) {
                const unsigned length = static_cast<unsigned>(__builtin_ctz(stopMask));
                const unsigned before = (1u << length) - 1;
                if (length > 0 && (static_cast<unsigned>(_mm_movemask_epi8(odd)) & before) == 0) {
                    p_ = start[length] == ',' ? start + length + 1 : start + length;
                    out = {reinterpret_cast<const char*>(start), length, false};
                    return true;
                }
            }
        }
#endif
        const Byte* stop = ScanBare(start, end_, closer);
        if (stop == end_) {
            p_ = end_;
            return false;
        }
        if (*stop != ',' && stop == start)
            return false;
        p_ = *stop == ',' ? stop + 1 : stop;
        const Byte* first = start;
        while (first < stop && IsTokenSpace(*first))
            ++first;
        const Byte* last = first;
        while (last < stop && !IsTokenSpace(*last))
            ++last;
        out = {reinterpret_cast<const char*>(first), static_cast<size_t>(last - first), false};
        for (const Byte* b = first; b < last && !out.escaped; ++b)
            out.escaped = *b == '\\';
        return true;
    }

    static bool IsNull(const Span& token) {
        return token.size == 4 && std::memcmp(token.data, "null", 4) == 0;
    }

    static std::string Text(const Span& text) {
        if (!text.escaped)
            return std::string(text.data, text.size);
        std::string out;
        AppendUnescaped(std::string_view(text.data, text.size), out);
        return out;
    }

    // Makes its text right inside the node being built (an argument that converts, rather than a string that
    // would be moved in).
    struct TextOf {
        const Span* span = nullptr;
        const std::string* copied = nullptr;
        operator std::string() const { return span ? Text(*span) : copied ? *copied : std::string(); }
    };

    // Every field is given: a node made with fields left out is zero-filled first, which costs more than the
    // rest of building it.
    static void AddLeaf(DataNode& node, TextOf name, TextOf value) {
#if defined(__cpp_aggregate_paren_init)
        node.children.emplace_back(name, value, TextOf{}, std::vector<DataNode>(), -1);
#else
        node.children.push_back(DataNode{name, value, TextOf{}, std::vector<DataNode>(), -1});
#endif
    }

    // Too deep a text is treated as one that ends here: every open container then fails.
    bool Enter() {
        if (depth_ >= JsonDoc::kMaxDepth) {
            p_ = end_;
            return false;
        }
        ++depth_;
        return true;
    }

    // Siblings at one depth are usually alike (the rows of a reply), so a fresh container reserves as many
    // children as the last one finished at its depth had; a guess that was too large is given back.
    void ReserveLikeSibling(DataNode& node) const {
        if (!node.children.empty() || sizeHints_[depth_] == 0)
            return;
        node.children.reserve(sizeHints_[depth_]);
        // The nodes are written while the text is read; fetching their fresh memory now hides the misses.
        const char* memory = reinterpret_cast<const char*>(node.children.data());
        const size_t bytes = node.children.capacity() * sizeof(DataNode);
        for (size_t offset = 0; offset < bytes; offset += 64)
            __builtin_prefetch(memory + offset, 1);
    }

    void KeepSizeHint(DataNode& node) {
        auto& children = node.children;
        sizeHints_[depth_] = static_cast<uint16_t>(std::min<size_t>(children.size(), kMaxSizeHint));
        if (children.capacity() > 2 * children.size() + 4)
            children.shrink_to_fit();
    }

    // A nested object or array read into a new child of `node`; its own result is not looked at. The child
    // is added first and read in place: only its own children grow while it is read, so the
    // reference stays good, and no finished subtree is moved.
    void ReadNested(DataNode& node, TextOf name, ValueKind kind) {
        AddLeaf(node, name, TextOf{});
        DataNode& child = node.children.back();
        if (kind == ValueKind::Object)
            ReadObjectBody(child);
        else
            ReadArrayBody(child, std::string(), true);
    }

    // After "{": members become children of `node`. False for an empty object, a member whose value cannot
    // be read, and a text that ends before the closing brace.
    bool ReadObjectBody(DataNode& node) {
        if (!Enter())
            return false;
        ReserveLikeSibling(node);
        bool ok = false;
        Span key;
        Span text;
        for (;;) {
            if (!ReadQuoted('}', key) || !Expect(':', '}'))
                break;
            const ValueKind kind = FindValue('}');
            if (kind == ValueKind::Object) {
                ReadNested(node, {&key}, kind);
            } else if (kind == ValueKind::Array) {
                // The elements take the member's place, each named by its key; the member adds no node.
                if (!ReadArrayBody(node, Text(key), false)) {
                    ok = false;
                    break;
                }
            } else if (kind == ValueKind::Quoted && ReadQuotedBody(text)) {
                AddLeaf(node, {&key}, {&text});
            } else if (kind != ValueKind::None && ReadBareToken('}', text)) {
                if (!IsNull(text))
                    AddLeaf(node, {&key}, {&text});
            } else {
                ok = false;
                break;
            }
            Expect(',', '}');
            ok = true;
        }
        KeepSizeHint(node);
        --depth_;
        if (!Expect('}', '}') && p_ == end_)
            return false;
        return ok;
    }

    // After "[": one child of `node` per element, each named `key`. False only when the text ends before the
    // closing bracket. `ownNode` is false for a member's array, whose elements join the object's children.
    bool ReadArrayBody(DataNode& node, const std::string& key, bool ownNode) {
        if (!Enter())
            return false;
        if (ownNode)
            ReserveLikeSibling(node);
        Span text;
        for (;;) {
            const ValueKind kind = FindValue(']');
            if (kind == ValueKind::Object || kind == ValueKind::Array) {
                ReadNested(node, {nullptr, &key}, kind);
            } else if (kind == ValueKind::Quoted && ReadQuotedBody(text)) {
                AddLeaf(node, {nullptr, &key}, {&text});
            } else if (kind != ValueKind::None && ReadBareToken(']', text)) {
                // A null element stays, empty, so that element positions can be counted.
                AddLeaf(node, {nullptr, &key}, IsNull(text) ? TextOf{} : TextOf{&text});
            } else {
                break;
            }
            Expect(',', ']');
        }
        if (ownNode)
            KeepSizeHint(node);
        --depth_;
        return Expect(']', ']') || p_ != end_;
    }

    static constexpr size_t kMaxSizeHint = 256;

    const Byte* begin_;
    const Byte* end_;
    const Byte* p_;
    bool rawStrings_;
    int depth_ = 0;
    uint16_t sizeHints_[JsonDoc::kMaxDepth + 1] = {};
};

// ---------------------------------------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------------------------------------

// Writes a tree: a child whose name is unique and that has no comment is a member; every run of children
// sharing a name, and every comment-marked child, is an array written at the place of its first child. Inside
// an object every member and array carries its key, the empty one included; a node whose children are all
// nameless and form such a run is written as a bare array (a top-level or nested array).
//
// What the readers give back is what was written, with one liberty: a run whose children are interleaved with
// others is gathered at its first child, so each name's children keep their order but not their places among
// other names. A tree that JSON text cannot carry back (a name or value that is not UTF-8, nesting deeper than
// the reader takes) writes nothing and fails.
class Writer {
public:
    // The text of `node` written at `indent`; false, with `text` empty, when the tree cannot be written.
    static bool Text(const DataNode& node, int indent, std::string& text) {
        Writer writer;
        writer.WriteRoot(node, indent);
        if (!writer.ok_) {
            text.clear();
            return false;
        }
        writer.out_.resize(writer.used_);
        text = std::move(writer.out_);
        return true;
    }

private:
    struct Link {
        int32_t next = -1;  // the next child with the same name
        bool first = true;  // no earlier child has this name
    };

    Writer() : pretty_(gPretty.load(std::memory_order_relaxed)) {}

    void WriteRoot(const DataNode& node, int indent) {
        const auto& children = node.children;
        if (indent > 0) {  // a fragment: a named node or a leaf as a member, otherwise as an array element
            if (node.name.empty() && !children.empty())
                WriteElement(node, indent);
            else
                WriteMember(node, indent);
            return;
        }
        if (!node.name.empty() || (children.empty() && !node.value.empty())) {
            // The root's own name (or, nameless, its value) becomes the one member of the document.
            Open('{');
            NewLine();
            WriteMember(node, 0);
            NewLine();
            Close('}');
        } else if (children.empty()) {
            // The empty tree: an empty array reads back as nothing, where an empty object would fail.
            Put('[');
            Put(']');
        } else {
            WriteElement(node, 0);
        }
    }

    // A node that has children, in an array or as a nameless document: a bare array when its children are
    // one nameless run, otherwise an object.
    void WriteElement(const DataNode& node, int indent) {
        const size_t base = links_.size();
        LinkChildren(node.children);
        if (IsBareArray(node.children, base)) {
            WriteArray(node.children, base, 0, indent, false);
        } else {
            Open('{');
            NewLine();
            WriteMembers(node.children, base, indent);
            NewLine();
            Close('}');
        }
        links_.resize(base);
    }

    // A node inside an object: its key, then its value, or its children as an object.
    void WriteMember(const DataNode& node, int indent) {
        Pad(indent);
        Quoted(node.name);
        Put(':');
        if (node.children.empty()) {
            Quoted(node.value);
            return;
        }
        NewLine();
        Pad(indent);
        Open('{');
        NewLine();
        const size_t base = links_.size();
        LinkChildren(node.children);
        WriteMembers(node.children, base, indent);
        links_.resize(base);
        NewLine();
        Pad(indent);
        Close('}');
    }

    // The children of an object: each unique child as a member, each run as an array under its key.
    void WriteMembers(const std::vector<DataNode>& children, size_t base, int indent) {
        for (size_t i = 0; i < children.size() && ok_; ++i) {
            const Link& link = links_[base + i];
            if (!link.first)
                continue;
            if (i > 0) {
                Put(',');
                NewLine();
            }
            if (link.next < 0 && children[i].comment.empty())
                WriteMember(children[i], indent + 2);
            else
                WriteArray(children, base, i, indent, true);
        }
    }

    // The run of children that starts at `index`, as an array (under its key when `keyed`).
    void WriteArray(const std::vector<DataNode>& children, size_t base, size_t index, int indent, bool keyed) {
        if (keyed) {
            Pad(indent);
            Quoted(children[index].name);
            Put(':');
            NewLine();
        }
        Pad(indent);
        Open('[');
        NewLine();
        int k = 0;
        for (int32_t e = static_cast<int32_t>(index); e >= 0 && ok_; e = links_[base + e].next, ++k) {
            const DataNode& element = children[e];
            if (k > 0) {
                Put(',');
                NewLine();
            }
            if (!element.children.empty()) {
                WriteElement(element, indent + 4);
                continue;
            }
            // A lone comment-marked element without a value stands for an empty array.
            if (k == 0 && !element.comment.empty() && element.value.empty() && links_[base + e].next < 0)
                break;
            Pad(indent);
            Quoted(element.value);
        }
        NewLine();
        Pad(indent);
        Close(']');
    }

    static bool SameName(const std::string& a, const std::string& b) {
        return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a.compare(b) == 0));
    }

    // Links the children that share a name, in a region of links_ above the caller's.
    void LinkChildren(const std::vector<DataNode>& children) {
        const size_t base = links_.size();
        const size_t count = children.size();
        links_.resize(base + count);
        Link* links = links_.data() + base;
        if (count <= 16) {
            for (size_t i = 0; i < count; ++i) {
                if (!links[i].first)
                    continue;
                size_t last = i;
                for (size_t j = i + 1; j < count; ++j) {
                    if (SameName(children[j].name, children[i].name)) {
                        links[j].first = false;
                        links[last].next = static_cast<int32_t>(j);
                        last = j;
                    }
                }
            }
            return;
        }
        std::unordered_map<std::string_view, size_t> lastOfName;
        lastOfName.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            auto [it, added] = lastOfName.try_emplace(children[i].name, i);
            if (!added) {
                links[it->second].next = static_cast<int32_t>(i);
                links[i].first = false;
                it->second = i;
            }
        }
    }

    // True when the children are all nameless and form an array: more than one, or one that is comment-marked.
    // (A single plain nameless child is a member with an empty key.)
    bool IsBareArray(const std::vector<DataNode>& children, size_t base) const {
        for (const DataNode& child : children) {
            if (!child.name.empty())
                return false;
        }
        return !(links_[base].next < 0 && children[0].comment.empty());
    }

    // Room for `size` more bytes at the end of what was written. The text grows ahead of what is written,
    // so that single characters cost a store rather than an append.
    char* Room(size_t size) {
        if (out_.size() - used_ < size)
            out_.resize(std::max(2 * out_.size(), used_ + size + 256));
        return out_.data() + used_;
    }

    void Put(char c) {
        *Room(1) = c;
        ++used_;
    }

    // An opening brace or bracket; nesting the reader would refuse fails the write (and ends the descent).
    void Open(char c) {
        if (++depth_ > JsonDoc::kMaxDepth)
            ok_ = false;
        Put(c);
    }

    void Close(char c) {
        --depth_;
        Put(c);
    }

    void NewLine() {
        if (!pretty_)
            return;
        char* at = Room(2);
        at[0] = '\r';
        at[1] = '\n';
        used_ += 2;
    }

    void Pad(int indent) {
        if (!pretty_ || indent <= 0)
            return;
        std::memset(Room(static_cast<size_t>(indent)), ' ', static_cast<size_t>(indent));
        used_ += static_cast<size_t>(indent);
    }

    // The text between quotes, escaped. Control characters are escaped; an encoded high surrogate standing
    // alone (as the reader decodes a lone \uD8xx) is written as its escape; anything else that is not
    // well-formed UTF-8 fails the write.
    void Quoted(std::string_view text) {
        const auto* p = reinterpret_cast<const Byte*>(text.data());
        const Byte* const end = p + text.size();
        char* const start = Room(6 * text.size() + 2);
        char* at = start;
        *at++ = '"';
        while (p < end) {
            const Byte b = *p;
            const char letter = kWriteClass.of[b];
            if (letter == 0) {
                *at++ = static_cast<char>(b);
                ++p;
                continue;
            }
            if (letter != 1) {
                at = PutEscape(at, b, letter);
                ++p;
                continue;
            }
            bool surrogate;
            const int length = StrictSequenceLength(p, end, surrogate);
            if (length == 0 || (surrogate && !IsLoneHighSurrogate(p, end))) {
                ok_ = false;
                return;
            }
            if (surrogate) {
                const unsigned unit = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
                at = PutUnit(at, unit);
            } else {
                std::memcpy(at, p, static_cast<size_t>(length));
                at += length;
            }
            p += length;
        }
        *at++ = '"';
        used_ += static_cast<size_t>(at - start);
    }

    // An encoded high surrogate (ED A0..AF xx) not followed by an encoded low one, which would pair with it.
    static bool IsLoneHighSurrogate(const Byte* p, const Byte* end) {
        if (p[1] >= 0xB0)
            return false;
        return !(end - p >= 6 && p[3] == 0xED && p[4] >= 0xB0 && p[4] <= 0xBF);
    }

    static char* PutUnit(char* at, unsigned unit) {
        *at++ = '\\';
        *at++ = 'u';
        for (int shift = 12; shift >= 0; shift -= 4)
            *at++ = kHexDigits[(unit >> shift) & 15];
        return at;
    }

    std::string out_;
    size_t used_ = 0;
    bool pretty_;
    bool ok_ = true;
    int depth_ = 0;
    std::vector<Link> links_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// JsonDoc
// ---------------------------------------------------------------------------------------------------------

bool JsonDoc::Parse(std::string_view text, size_t* position) {
    if (!node_)
        return false;
    Reader reader(text, position ? *position : 0, false);
    bool entered = false;
    const bool ok = reader.ReadDocument(*node_, entered);
    if (position && entered)
        *position = reader.Position();
    return ok;
}

bool JsonDoc::ParseStream(std::istream& in) {
    if (!node_)
        return false;
    const std::istream::pos_type start = in.tellg();
    std::string text;
    char chunk[4096];
    while (in.read(chunk, sizeof chunk), in.gcount() > 0)
        text.append(chunk, static_cast<size_t>(in.gcount()));
    Reader reader(text, 0, true);
    bool entered = false;
    const bool ok = reader.ReadDocument(*node_, entered);
    // Everything was read ahead; the stream goes back to just past what the grammar used.
    in.clear();
    if (start != std::istream::pos_type(-1))
        in.seekg(start + std::istream::off_type(entered ? reader.Position() : 0));
    return ok;
}

namespace {

// The whole file as JSON text: a UTF-8 mark is dropped, a UTF-16LE-marked file is converted. False when the
// file cannot be read, or when its text is not UTF-8; `text` then holds the part before the first bad byte.
bool ReadJsonText(IFileSystem* fileSystem, FileHandle* handle, std::string& text) {
    text.clear();
    if (fileSystem->Seek(handle, 0, 2) != 0)
        return false;
    const int64_t size = fileSystem->Tell(handle);
    if (size < 0 || static_cast<uint64_t>(size) > std::numeric_limits<size_t>::max() / 2 ||
        fileSystem->Seek(handle, 0, 0) != 0)
        return false;
    text.resize(static_cast<size_t>(size));
    if (!text.empty() && fileSystem->Read(text.data(), 1, text.size(), handle) != text.size()) {
        text.clear();
        return false;
    }
    const auto* bytes = reinterpret_cast<const Byte*>(text.data());
    if (IsUtf16LeBom(bytes, text.size()))
        return ReadTextFile(handle, text);
    if (const int mark = IsUtf8Bom(bytes, text.size()))
        text.erase(0, static_cast<size_t>(mark));
    bytes = reinterpret_cast<const Byte*>(text.data());
    const Byte* const end = bytes + text.size();
    for (const Byte* p = bytes; p < end;) {
        const int length = *p < 0x80 ? 1 : Utf8SequenceLength(p, end);
        if (length == 0) {
            text.resize(static_cast<size_t>(p - bytes));
            return false;
        }
        p += length;
    }
    return true;
}

}  // namespace

bool JsonDoc::LoadFile(const char* path) {
    if (!node_)
        return false;
    IFileSystem* fileSystem = GetFileSystem();
    FileHandle* handle = fileSystem->Open(path, "rb");
    if (!handle)
        return false;
    std::string text;
    const bool read = ReadJsonText(fileSystem, handle, text);
    fileSystem->Close(handle);
    // A file cut short by a bad byte still gives what its readable part holds, as a failed parse does.
    if (!text.empty())
        Parse(text);
    return read;
}

void JsonDoc::Write(std::ostream& out, int indent) {
    if (!node_)
        return;
    std::string text;
    if (!Writer::Text(*node_, indent, text)) {
        out.setstate(std::ios::failbit);
        return;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool JsonDoc::SaveFile(const char* path, bool utf8Mark) {
    if (!node_)
        return false;
    std::string text;
    if (!Writer::Text(*node_, 0, text))
        return false;
    return SaveFileAtomically(path,
                              [&](FileHandle* handle) { return WriteTextFile(handle, text, utf8Mark); });
}

void JsonDoc::SetPretty(bool pretty) { gPretty.store(pretty, std::memory_order_relaxed); }

std::string JsonEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(text, out);
    return out;
}

std::string JsonStringListObject(std::string_view key, const std::vector<std::string>& texts) {
    std::string out = "{\"";
    AppendEscaped(key, out);
    out += "\":[";
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += ',';
        out += '"';
        AppendEscaped(texts[i], out);
        out += '"';
    }
    return out + "]}";
}

std::string JsonUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendUnescaped(text, out);
    return out;
}
