// JsonDoc reads JSON text into a DataNode tree and writes a tree back as JSON.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class DataNode;

// A view over a tree it does not own, bound for one read or one write.
//
// The reader is tolerant rather than validating: commas and white space separate freely, scalars keep the
// text that was written, and an array becomes a run of children named by the array's key (nested arrays and
// a top-level array give nameless children). A null member gives no child, a null element an empty one.
// The writer quotes every scalar and writes a run of same-named children, or a comment-marked child, as an
// array. What the reader made of a text, the writer writes so that it reads back as the same tree (a run
// split by other names comes back gathered at its first child), or it fails.
class JsonDoc {
public:
    // Nesting limit for objects and arrays together; deeper text fails to parse.
    static constexpr int kMaxDepth = 256;

    explicit JsonDoc(DataNode* node) : node_(node) {}

    // Appends what it reads to the node (never clears it). True when an object with at least one member, or
    // an array, was read; false otherwise, and when the text ends inside an object or array or nests deeper
    // than kMaxDepth, with what was read left in the node. Reading starts at *position (0 without one);
    // after an object or array *position stands just past its end.
    bool Parse(std::string_view text, size_t* position = nullptr);
    // As Parse, from the stream's current position; afterwards the stream stands just past what was read.
    // Bytes that are not valid UTF-8 are taken over as they are inside quoted strings (Parse ends the string
    // there); a NUL is kept inside strings by both.
    bool ParseStream(std::istream& in);
    // Reads the whole file as text (UTF-8, or UTF-16LE with its mark) and parses it; the result says whether
    // the file could be opened and read as UTF-8 text, not whether it parsed. A file with a byte that is not
    // UTF-8 gives false, the node holding what the text before that byte parsed to.
    bool LoadFile(const char* path);

    // Writes the node as JSON; indent is 0 for a whole document. A nameless root whose children are all
    // nameless is a top-level array; an empty nameless root is "[]". When the tree cannot be written so that
    // it reads back (a name or value that is not UTF-8, nesting deeper than kMaxDepth) nothing is written and
    // the stream's failbit is set.
    void Write(std::ostream& out, int indent);
    // Writes the document through a temporary file renamed over `path`; false when anything failed (the tree
    // cannot be written, as for Write, or a write failed), and the old file is then left as it was.
    bool SaveFile(const char* path, bool utf8Mark);

    // The process-wide switch for line-broken output (CR LF and indentation); off at start.
    static void SetPretty(bool pretty);

private:
    DataNode* node_;
};

// Backslash-escapes backslash, quote and slash, backspace, form feed, line feed, carriage return and tab by
// their letters, and every other control character (below 0x20) as \u00XX. Other bytes stay as they are.
std::string JsonEscape(std::string_view text);
// {"key":["a","b"]}: one member holding each text as an escaped JSON string, written without blanks (the
// request bodies that name symbols or codes).
std::string JsonStringListObject(std::string_view key, const std::vector<std::string>& texts);
// Undoes the escapes above and decodes runs of \uXXXX groups as UTF-16; anything it cannot read stays as
// written.
std::string JsonUnescape(std::string_view text);
