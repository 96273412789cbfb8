// The one document tree of the system: JSON, XML, the binary node format, layouts and settings all read into it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/IFileSystem.h"

// A plain record with value semantics. Values are always text; a JSON array or a repeated XML element is a run
// of children with the same name. Children live by value: a pointer to a child is good until the parent's
// children change.
class DataNode {
public:
    std::string name;
    std::string value;
    std::string comment;
    std::vector<DataNode> children;
    // Index of the child found by the last FindChild or FindNextSibling; -1 when that found nothing.
    int32_t cursor = -1;

    // First child named `childName` (exact bytes), or null. Restarts the walk.
    DataNode* FindChild(const char* childName);
    DataNode* FindChild(std::string_view childName);
    // First child named `childName`, or null, read only: `cursor` stays.
    const DataNode* Child(std::string_view childName) const;
    // Its value; empty when there is no such child.
    std::string ChildValue(std::string_view childName) const;
    // Its value into `into`, which keeps what it held when there is no such child.
    void CopyChildValue(std::string_view childName, std::string& into) const;
    // The next child after `cursor` with the name of the child at `cursor`, or null (cursor then -1).
    DataNode* FindNextSibling();
    // First child named `childName`; appends an empty one when there is none. Does not move `cursor`.
    DataNode& GetOrAddChild(const char* childName);
    DataNode& GetOrAddChild(std::string_view childName);

    // --- XML (the system's own dialect: elements, text and comments) ---
    // Reads one complete element into this node; on failure the stream is put back where it was.
    bool ParseXml(std::istream& in);
    // Writes the node and its subtree so that ParseXml reads back the same tree; false, writing nothing, when
    // the form cannot carry it (a name the reader takes for something else, a comment holding ">", a NUL in a
    // value, nesting deeper than the reader goes). A value beside children is not written.
    bool WriteXml(std::ostream& out, int indent);

    // --- Files, XML text or the binary node format (first bytes FF FF) ---
    bool LoadFile(const char* path);
    // Writes through a temporary file renamed over `path`; false when any step failed.
    // `rawOrMark`: in text form asks for a UTF-8 byte-order mark, in binary form writes strings raw.
    bool SaveFile(const char* path, bool binary, bool rawOrMark);

    // Reads a node and its subtree from `handle`; false on a truncated or corrupt node.
    bool ReadBinary(FileHandle* handle);
    // Writes the node and its subtree so that ReadBinary reads back the same tree (text strings are stored
    // cut at their first invalid UTF-8 sequence); false, writing nothing, when the format cannot carry it (a
    // NUL in a string, a string over 16,777,215 bytes, nesting deeper than the reader goes), or when a write
    // failed.
    bool WriteBinary(FileHandle* handle, bool raw);
};

std::string XmlEscape(std::string_view text);
std::string XmlUnescape(std::string_view text);
