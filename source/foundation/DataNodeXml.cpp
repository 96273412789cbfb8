// The XML dialect of the data tree (elements, text, comments, three entities) and loading and saving tree files.
#include "foundation/DataNode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Deeper documents fail: real layouts nest a dozen levels at most.
constexpr int kMaxXmlDepth = 256;

const char kXmlDeclaration[] = "<?xml version='1.0'?>\r\n";

// ---------------------------------------------------------------------------------------------------------
// Values and entities.

// One pass decodes the same as replacing "&lt;", then "&gt;", then "&amp;" in turn: occurrences of the three
// cannot overlap and no replacement forms a new one, so "&amp;lt;" gives "&lt;".
void AppendUnescaped(std::string_view text, std::string& out) {
    size_t amp = text.find('&');
    if (amp == std::string_view::npos) {
        out.append(text);
        return;
    }
    // Sized for the decoded text, which is shorter: most values then stay within the string's own storage.
    size_t decoded = text.size();
    for (size_t at = amp; at != std::string_view::npos; at = text.find('&', at + 1)) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("&lt;") || rest.starts_with("&gt;"))
            decoded -= 3;
        else if (rest.starts_with("&amp;"))
            decoded -= 4;
    }
    out.reserve(out.size() + decoded);
    size_t done = 0;
    while (amp != std::string_view::npos) {
        out.append(text, done, amp - done);
        const std::string_view rest = text.substr(amp);
        if (rest.starts_with("&lt;")) {
            out.push_back('<');
            done = amp + 4;
        } else if (rest.starts_with("&gt;")) {
            out.push_back('>');
            done = amp + 4;
        } else if (rest.starts_with("&amp;")) {
            out.push_back('&');
            done = amp + 5;
        } else {
            out.push_back('&');
            done = amp + 1;
        }
        amp = text.find('&', done);
    }
    out.append(text, done);
}

// The text of a leaf element, from the end of its opening tag to its closing tag's "<", ends at a NUL byte.
void AppendLeafValue(const char* from, const char* to, std::string& value) {
    const void* nul = std::memchr(from, '\0', static_cast<size_t>(to - from));
    const char* stop = nul ? static_cast<const char*>(nul) : to;
    AppendUnescaped(std::string_view(from, static_cast<size_t>(stop - from)), value);
}

// The same for the reader's one pass, which sees many short values: decoded in one go on the stack and stored
// with one assignment.
void AssignLeafValue(const char* from, const char* to, std::string& value) {
    char decoded[256];
    if (static_cast<size_t>(to - from) > sizeof(decoded)) {
        value.clear();
        AppendLeafValue(from, to, value);
        return;
    }
    char* out = decoded;
    for (const char* at = from; at < to && *at != '\0';) {
        if (*at == '&') {
            const size_t left = static_cast<size_t>(to - at);
            if (left >= 4 && (at[1] == 'l' || at[1] == 'g') && at[2] == 't' && at[3] == ';') {
                *out++ = at[1] == 'l' ? '<' : '>';
                at += 4;
                continue;
            }
            if (left >= 5 && std::memcmp(at, "&amp;", 5) == 0) {
                *out++ = '&';
                at += 5;
                continue;
            }
        }
        *out++ = *at++;
    }
    value.assign(decoded, static_cast<size_t>(out - decoded));
}

// ---------------------------------------------------------------------------------------------------------
// Finding marks.

// Finds marks anywhere, for the reader that goes back on failure.
class ScanMarks {
public:
    ScanMarks(const char* /*begin*/, const char* end) : end_(end) {}

    // The first `mark` at or after `from`, or null.
    const char* Next(const char* from, char mark) {
        return static_cast<const char*>(std::memchr(from, mark, static_cast<size_t>(end_ - from)));
    }

    uint64_t Specials() const { return 0; }

private:
    const char* end_;
};

// Hands out the positions of "<" and ">" in document order, counting the "&" and NUL bytes passed on the way.
// The buffer is classified 64 bytes at a time into a bit mask of those four marks, 16 bytes per compare, so the
// next tag is a bit scan away instead of a byte loop; the reader asks for it for every tag of the document.
// Positions asked for never go backwards.
class IndexedMarks {
public:
    IndexedMarks(const char* begin, const char* end) : next_(begin), end_(end) {}

    // The first `mark` ("<" or ">") at or after `from`, or null.
    const char* Next(const char* from, char mark) {
        for (;;) {
            for (; marks_; marks_ &= marks_ - 1) {
                const char* at = window_ + __builtin_ctzll(marks_);
                if (*at == mark && at >= from) {
                    marks_ &= marks_ - 1;
                    return at;
                }
                if (*at == '&' || *at == '\0')
                    ++specials_;
            }
            if (!ClassifyNextWindow())
                return nullptr;
        }
    }

    // How many "&" and NUL bytes were passed so far: a leaf whose value holds none is taken as it stands.
    uint64_t Specials() const { return specials_; }

private:
    bool ClassifyNextWindow() {
        if (next_ >= end_)
            return false;
        window_ = next_;
        const char* bytes = next_;
        char padded[64];
        if (end_ - next_ < 64) {
            // The last window is copied into spaces, which hold no mark.
            std::memset(padded, ' ', sizeof(padded));
            std::memcpy(padded, next_, static_cast<size_t>(end_ - next_));
            bytes = padded;
        }
        next_ += 64;
        marks_ = 0;
#if defined(__SSE2__)
        for (int lane = 0; lane < 64; lane += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + lane));
            const __m128i tags = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('<')),
                                              _mm_cmpeq_epi8(chunk, _mm_set1_epi8('>')));
            const __m128i specials = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('&')),
                                                  _mm_cmpeq_epi8(chunk, _mm_setzero_si128()));
            const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(tags, specials)));
            marks_ |= static_cast<uint64_t>(mask) << lane;
        }
#else
        for (int i = 0; i < 64; ++i) {
            const char c = bytes[i];
            marks_ |= c == '<' || c == '>' || c == '&' || c == '\0' ? uint64_t{1} << i : 0;
        }
#endif
        return true;
    }

    const char* next_;  // the next window to classify
    const char* end_;
    const char* window_ = next_;  // the window the mask describes
    uint64_t marks_ = 0;          // marks in the window not handed out or passed yet
    uint64_t specials_ = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Reading tags.

enum class TagKind { None, Open, Close };

struct Tag {
    TagKind kind = TagKind::None;
    std::string_view text;        // the name of an opening or closing tag
    const char* start = nullptr;  // the tag's "<"
    uint64_t specialsBefore = 0;  // marks passed before the tag's "<" (IndexedMarks)
};

// Reads tags from a buffer that holds the rest of the input stream; `pos` plays the stream position.
template <class Marks>
class TagScanner {
public:
    TagScanner(const char* begin, const char* end) : begin(begin), end(end), pos(begin), marks(begin, end) {}

    // The next opening or closing tag; declarations and empty-element tags are skipped and comments on the way
    // are appended to `comment`.
    Tag ReadTag(std::string& comment) {
        for (;;) {
            const char* open = marks.Next(pos, '<');
            if (!open) {
                pos = end;
                return {};
            }
            const uint64_t specialsBefore = marks.Specials();
            const char* close = marks.Next(open + 1, '>');
            if (!close) {
                pos = end;
                return {};
            }
            pos = close + 1;
            std::string_view text(open + 1, static_cast<size_t>(close - open - 1));
            if (text.empty())
                return {};
            if (text.size() >= 5) {
                if (text.starts_with("?xml"))
                    continue;
                if (text.starts_with("!--")) {
                    if (!ReadComment(text, comment))
                        return {};
                    continue;
                }
            }
            if (text.front() == '/')
                return {TagKind::Close, text.substr(1), open, specialsBefore};
            if (text.back() == '/')
                continue;
            return {TagKind::Open, text, open, specialsBefore};
        }
    }

    const char* const begin;
    const char* const end;
    const char* pos;
    Marks marks;

private:
    // A comment runs on over further ">" (which are dropped) until the collected text ends with "--".
    bool ReadComment(std::string_view first, std::string& comment) {
        if (first.ends_with("--")) {
            comment.append(first.substr(3, first.size() - 5));
            return true;
        }
        std::string collected(first);
        for (;;) {
            const char* close = marks.Next(pos, '>');
            if (!close) {
                pos = end;
                return false;
            }
            collected.append(pos, close);
            pos = close + 1;
            if (collected.ends_with("--"))
                break;
        }
        comment.append(collected, 3, collected.size() - 5);
        return true;
    }
};

// ---------------------------------------------------------------------------------------------------------
// The readers.

// The reader as the dialect defines it, element by element with a fresh node per child attempt: a failed child
// puts the position back where it began, which is where the next tag of its parent starts. A failed parse leaves
// the node with what was read into it.
class ExactXmlReader {
public:
    ExactXmlReader(const char* begin, const char* end) : scanner_(begin, end) {}

    size_t Consumed() const { return static_cast<size_t>(scanner_.pos - scanner_.begin); }

    bool ParseElement(DataNode& node, int depth) {
        const char* start = scanner_.pos;
        Tag tag = scanner_.ReadTag(node.comment);
        if (tag.kind != TagKind::Open) {
            scanner_.pos = start;
            return false;
        }
        node.name.assign(tag.text);
        // Past the depth limit no child is tried, so a deeper element shows up below as an unexpected opening tag
        // and fails this one.
        if (depth < kMaxXmlDepth) {
            for (;;) {
                DataNode child;
                if (!ParseElement(child, depth + 1))
                    break;
                node.children.push_back(std::move(child));
            }
        }
        const char* afterChildren = scanner_.pos;
        tag = scanner_.ReadTag(node.comment);
        if (tag.kind == TagKind::Close && tag.text == node.name) {
            // Everything up to the closing tag belongs to the value, white space and line breaks included.
            if (node.children.empty())
                AppendLeafValue(afterChildren, tag.start, node.value);
            return true;
        }
        scanner_.pos = start;
        return false;
    }

private:
    TagScanner<ScanMarks> scanner_;
};

// The same reading for a document that parses, done in one pass: in a successful parse no child fails after its
// opening tag (that would fail every element above it), so every opening tag starts a child, every closing tag
// must close the innermost open element, and comments belong to the element whose tag follows them. Anything a
// successful parse cannot hold stops it; the exact reader then works out what the failed parse leaves.
class FastXmlReader {
public:
    FastXmlReader(const char* begin, const char* end) : scanner_(begin, end) {}

    bool Parse(DataNode& root, size_t& consumed) {
        struct Open {
            DataNode* node;
            std::string_view name;   // the tag's text in the document
            const char* valueBegin;  // just after the opening tag
            uint64_t specials;       // marks passed up to there
        };
        // A node's children only grow while it is the innermost open element, so these pointers stay valid.
        std::vector<Open> open;
        // Per depth, how many children the last element closed there had: layouts repeat their shapes, so a
        // child list is sized once from it instead of growing step by step.
        std::array<uint32_t, kMaxXmlDepth> childCountHint{};
        std::string pending;  // comments read since the last tag
        for (;;) {
            const Tag tag = scanner_.ReadTag(pending);
            if (tag.kind == TagKind::Open) {
                if (open.size() >= static_cast<size_t>(kMaxXmlDepth))
                    return false;
                DataNode* node = &root;
                if (open.empty()) {
                    root.name.assign(tag.text);
                } else {
                    DataNodeList& siblings = open.back().node->children;
                    if (siblings.size() == siblings.capacity())
                        siblings.ReserveIn(arena_, NextCapacity(siblings, childCountHint[open.size() - 1]));
                    node = &siblings.emplace_back();
                    node->name.assign(tag.text.data(), tag.text.size());
                }
                if (!pending.empty()) {
                    node->comment = std::move(pending);
                    pending.clear();
                }
                open.push_back({node, tag.text, scanner_.pos, scanner_.marks.Specials()});
            } else if (tag.kind == TagKind::Close && !open.empty()) {
                const Open& element = open.back();
                DataNode& node = *element.node;
                if (!SameName(tag.text, element.name))
                    return false;
                if (!pending.empty()) {
                    node.comment.append(pending);
                    pending.clear();
                }
                if (node.children.empty()) {
                    if (tag.specialsBefore == element.specials)
                        node.value.assign(element.valueBegin, static_cast<size_t>(tag.start - element.valueBegin));
                    else
                        AssignLeafValue(element.valueBegin, tag.start, node.value);
                } else {
                    node.children.FitIn(arena_);
                    childCountHint[open.size() - 1] = static_cast<uint32_t>(node.children.size());
                }
                open.pop_back();
                if (open.empty())
                    break;
            } else {
                return false;
            }
        }
        consumed = static_cast<size_t>(scanner_.pos - scanner_.begin);
        return true;
    }

private:
    static constexpr uint32_t kMaxCountHint = 64;

    // The first list of a parent takes the hint (unless guesses have been wasting space); a full one doubles.
    size_t NextCapacity(const DataNodeList& siblings, uint32_t hint) const {
        if (!siblings.empty())
            return 2 * siblings.capacity();
        if (arena_.Wasteful())
            return std::min<uint32_t>(std::max<uint32_t>(hint, 1), 4);
        return std::clamp<uint32_t>(hint, 1, kMaxCountHint);
    }

    // Names are a few bytes long; comparing them in place costs less than a library call.
    static bool SameName(std::string_view closing, std::string_view name) {
        if (closing.size() != name.size())
            return false;
        for (size_t i = 0; i < closing.size(); ++i) {
            if (closing[i] != name[i])
                return false;
        }
        return true;
    }

    TagScanner<IndexedMarks> scanner_;
    DataNodeArena arena_;
};

void Clear(DataNode& node) {
    node.name.clear();
    node.value.clear();
    node.comment.clear();
    node.children.clear();
}

// Parses from a buffer; `consumed` is where the stream would stand afterwards (0 on failure).
bool ParseXmlBuffer(DataNode& node, std::string_view text, size_t& consumed) {
    Clear(node);
    consumed = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (FastXmlReader(begin, end).Parse(node, consumed))
        return true;
    Clear(node);
    ExactXmlReader reader(begin, end);
    if (!reader.ParseElement(node, 1))
        return false;
    consumed = reader.Consumed();  // the one-pass reader takes every document that parses, so not expected
    return true;
}

// Everything from the stream's position `start` to its end: seen in place in a string stream's buffer, otherwise
// read once into `storage`.
std::string_view RestOfStream(std::istream& in, std::streampos start, std::string& storage) {
    if (start != std::streampos(-1)) {
        if (const auto* buffer = dynamic_cast<const std::stringbuf*>(in.rdbuf())) {
            const std::string_view all = buffer->view();
            const auto offset = static_cast<std::streamoff>(start);
            if (offset >= 0 && static_cast<size_t>(offset) <= all.size())
                return all.substr(static_cast<size_t>(offset));
        }
        if (in.seekg(0, std::ios::end)) {
            const std::streampos end = in.tellg();
            in.seekg(start);
            if (end != std::streampos(-1) && end >= start) {
                storage.resize(static_cast<size_t>(end - start));
                in.read(storage.data(), static_cast<std::streamsize>(storage.size()));
                storage.resize(static_cast<size_t>(in.gcount()));
                return storage;
            }
        }
    }
    // Not seekable: read in pieces until the end.
    in.clear();
    char chunk[16384];
    while (in.read(chunk, sizeof(chunk)) || in.gcount() > 0)
        storage.append(chunk, static_cast<size_t>(in.gcount()));
    return storage;
}

// ---------------------------------------------------------------------------------------------------------
// Writing. The dialect has no way to quote a name or a comment, so a tree the reader would take back as
// something else is refused rather than written.

// A name the reader takes back from "<name>" and "</name>": not empty, no ">" ending the tag early, and not
// read as a closing tag, an empty-element tag, a declaration or a comment.
bool NameReadsBack(std::string_view name) {
    if (name.empty() || name.find('>') != std::string_view::npos || name.front() == '/' || name.back() == '/')
        return false;
    return name.size() < 5 || !(name.starts_with("?xml") || name.starts_with("!--"));
}

// Whether the subtree below `node`, at nesting level `depth` (the root is 1), reads back as it is. Values of
// nodes with children are not written and so not looked at.
bool SubtreeReadsBack(const DataNode& node, int depth) {
    if (depth > kMaxXmlDepth || !NameReadsBack(node.name))
        return false;
    // Comment text runs to the first ">"; a leaf value ends at its first NUL.
    if (node.comment.find('>') != std::string::npos)
        return false;
    if (node.children.empty())
        return node.value.find('\0') == std::string::npos;
    for (const DataNode& child : node.children) {
        if (!SubtreeReadsBack(child, depth + 1))
            return false;
    }
    return true;
}

void AppendXml(const DataNode& node, int indent, std::string& out) {
    const size_t pad = indent > 0 ? static_cast<size_t>(indent) : 0;
    if (!node.comment.empty())
        out.append(pad, ' ').append("<!--").append(node.comment).append("-->\r\n");
    out.append(pad, ' ').append("<").append(node.name).append(">");
    if (node.children.empty()) {
        out.append(XmlEscape(node.value));
    } else {
        out.append("\r\n");
        for (const DataNode& child : node.children)
            AppendXml(child, indent + 2, out);
        out.append(pad, ' ');
    }
    out.append("</").append(node.name).append(">\r\n");
}

}  // namespace

bool DataNode::ParseXml(std::istream& in) {
    Clear(*this);
    if (!in.good())
        return false;
    const std::streampos start = in.tellg();
    std::string storage;
    const std::string_view data = RestOfStream(in, start, storage);
    size_t consumed = 0;
    const bool ok = ParseXmlBuffer(*this, data, consumed);
    // Leave the stream where a tag-by-tag reader would: after the closing tag, or back at the start.
    in.clear();
    if (start != std::streampos(-1))
        in.seekg(start + static_cast<std::streamoff>(consumed));
    return ok;
}

bool DataNode::WriteXml(std::ostream& out, int indent) {
    if (!SubtreeReadsBack(*this, 1))
        return false;
    std::string text;
    AppendXml(*this, indent, text);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return out.good();
}

std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        default: out.push_back(c); break;
        }
    }
    return out;
}

std::string XmlUnescape(std::string_view text) {
    std::string out;
    AppendUnescaped(text, out);
    return out;
}

bool DataNode::LoadFile(const char* path) {
    IFileSystem* fs = GetFileSystem();
    FileHandle* handle = path ? fs->Open(path, "rb") : nullptr;
    if (!handle)
        return false;
    unsigned char head[4] = {};
    const size_t headSize = fs->Read(head, 1, sizeof(head), handle);
    if (headSize >= 2 && head[0] == 0xFF && head[1] == 0xFF) {
        const bool ok = fs->Seek(handle, 2, 0) == 0 && ReadBinary(handle);
        fs->Close(handle);
        return ok;
    }
    std::string text;
    const bool read = ReadTextFile(handle, text);
    fs->Close(handle);
    if (!read)
        return false;
    // A text that does not parse still counts as loaded; the node keeps what was read.
    size_t consumed = 0;
    if (text.empty())
        Clear(*this);
    else
        ParseXmlBuffer(*this, text, consumed);
    return true;
}

bool DataNode::SaveFile(const char* path, bool binary, bool rawOrMark) {
    std::string text;
    if (!binary) {
        if (!SubtreeReadsBack(*this, 1))
            return false;
        text = kXmlDeclaration;
        AppendXml(*this, 0, text);
        // Text read after a UTF-8 mark ends at the first NUL byte.
        if (rawOrMark && text.find('\0') != std::string::npos)
            return false;
    }
    AtomicFileWriter writer(path);
    FileHandle* handle = writer.Handle();
    if (!handle)
        return false;
    bool ok;
    if (binary) {
        static const unsigned char kMark[] = {0xFF, 0xFF};
        ok = GetFileSystem()->Write(kMark, 1, sizeof(kMark), handle) == sizeof(kMark) &&
             WriteBinary(handle, rawOrMark);
    } else {
        ok = WriteTextFile(handle, text, rawOrMark);
    }
    if (!ok)
        writer.Fail();
    return writer.Commit();
}
