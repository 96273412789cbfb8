// The XML dialect of the data tree (elements, text, comments, three entities) and loading and saving tree files.
#include "foundation/DataNode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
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

// New children are copied from this: a value-initialised node would be cleared byte by byte first, which costs
// more than the copy.
const DataNode kEmptyNode;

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

// Hands out the positions of "<", ">", "&" and NUL in document order. Each 64 KiB of the buffer is indexed at
// once, 16 bytes per compare, so the next tag is a few instructions away instead of a scan; the reader asks
// for it for every tag of the document. Positions asked for never go backwards.
class IndexedMarks {
public:
    IndexedMarks(const char* begin, const char* end)
        : end_(end), chunkEnd_(begin),
          positions_(new uint32_t[std::min<size_t>(kChunk, static_cast<size_t>(end - begin))]) {}

    // The first `mark` ("<" or ">") at or after `from`, or null.
    const char* Next(const char* from, char mark) {
        for (;;) {
            for (; next_ < count_; ++next_) {
                const char* at = chunk_ + positions_[next_];
                if (*at == mark && at >= from) {
                    ++next_;
                    return at;
                }
                if (*at == '&' || *at == '\0')
                    ++specials_;
            }
            if (!IndexNextChunk())
                return nullptr;
        }
    }

    // How many "&" and NUL bytes were passed so far: a leaf whose value holds none is taken as it stands.
    uint64_t Specials() const { return specials_; }

private:
    static constexpr size_t kChunk = 64 * 1024;

    bool IndexNextChunk() {
        if (chunkEnd_ == end_)
            return false;
        chunk_ = chunkEnd_;
        chunkEnd_ = chunk_ + std::min<size_t>(kChunk, static_cast<size_t>(end_ - chunk_));
        const auto size = static_cast<uint32_t>(chunkEnd_ - chunk_);
        uint32_t* out = positions_.get();
        uint32_t i = 0;
#if defined(__SSE2__)
        for (; i + 64 <= size; i += 64) {
            uint64_t bits = 0;
            for (uint32_t lane = 0; lane < 64; lane += 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk_ + i + lane));
                const __m128i tags = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')),
                                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>')));
                const __m128i specials = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')),
                                                      _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
                const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(tags, specials)));
                bits |= static_cast<uint64_t>(mask) << lane;
            }
            for (; bits; bits &= bits - 1)
                *out++ = i + static_cast<uint32_t>(__builtin_ctzll(bits));
        }
#endif
        for (; i < size; ++i) {
            const char c = chunk_[i];
            if (c == '<' || c == '>' || c == '&' || c == '\0')
                *out++ = i;
        }
        count_ = static_cast<size_t>(out - positions_.get());
        next_ = 0;
        return true;
    }

    const char* end_;
    const char* chunk_ = nullptr;  // start of the indexed chunk
    const char* chunkEnd_;
    std::unique_ptr<uint32_t[]> positions_;  // offsets in the chunk, ascending
    size_t count_ = 0;
    size_t next_ = 0;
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
                    std::vector<DataNode>& siblings = open.back().node->children;
                    if (siblings.empty())
                        siblings.reserve(std::min<uint32_t>(childCountHint[open.size() - 1], kMaxCountHint));
                    node = &siblings.emplace_back(kEmptyNode);
                    node->name.append(tag.text);
                }
                if (!pending.empty()) {
                    node->comment = std::move(pending);
                    pending.clear();
                }
                open.push_back({node, scanner_.pos, scanner_.marks.Specials()});
            } else if (tag.kind == TagKind::Close && !open.empty()) {
                const Open& element = open.back();
                DataNode& node = *element.node;
                if (!SameName(tag.text, node.name))
                    return false;
                if (!pending.empty()) {
                    node.comment.append(pending);
                    pending.clear();
                }
                if (node.children.empty()) {
                    if (tag.specialsBefore == element.specials)
                        node.value.append(element.valueBegin, static_cast<size_t>(tag.start - element.valueBegin));
                    else
                        AppendLeafValue(element.valueBegin, tag.start, node.value);
                } else {
                    // A hint that was too large gives back what ordinary growth would not have taken.
                    if (node.children.capacity() > 2 * node.children.size())
                        node.children.shrink_to_fit();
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

    // Names are a few bytes long; comparing them in place costs less than a library call.
    static bool SameName(std::string_view closing, const std::string& name) {
        if (closing.size() != name.size())
            return false;
        for (size_t i = 0; i < closing.size(); ++i) {
            if (closing[i] != name[i])
                return false;
        }
        return true;
    }

    TagScanner<IndexedMarks> scanner_;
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
