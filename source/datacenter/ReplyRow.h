// ReplyRow: bounded reading of one positional reply row, and the encoding of keys placed into request paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class DataNode;

// A row is an array node whose children are the column texts, counted from 0. Every accessor is bounded: a
// missing column reads as an empty text or 0, never past the row. Numbers are the leading number of the
// column text, read in the C locale and saturated at the type's limits.
class ReplyRow {
public:
    explicit ReplyRow(const DataNode& row) : row_(row) {}

    size_t Columns() const;
    // Whether the row has at least `count` columns (the readers' minimum column counts).
    bool HasColumns(size_t count) const { return Columns() >= count; }
    // The column's text; an empty text when the row is shorter.
    const std::string& Text(size_t column) const;
    // The empty flag of a number: the column is missing or its text is empty.
    bool IsEmpty(size_t column) const { return Text(column).empty(); }
    int32_t Int(size_t column) const;
    uint32_t UInt(size_t column) const;
    float Float(size_t column) const;
    double Double(size_t column) const;

private:
    const DataNode& row_;
};

// A key (symbol, id, keyword) as it may stand in a request path: percent-encoded with spaces as "%20", so a
// "/", "?", "#" or ".." in it cannot change which resource is asked for.
std::string UrlPathKey(const std::string& key);
