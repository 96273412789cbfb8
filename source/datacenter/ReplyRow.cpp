// Bounded column access for positional reply rows, and path-key encoding.
#include "datacenter/ReplyRow.h"

#include "foundation/DataNode.h"
#include "foundation/ValueText.h"
#include "net/UrlEncode.h"

namespace {

// Turns the columns of a positional reply row into texts and numbers. The number accessors all go
// through Text, the one place that checks the row's length, so they need no bounds check of their
// own.
const std::string kNoText;

}  // namespace

size_t ReplyRow::Columns() const {
    return row_.children.size();
}

const std::string& ReplyRow::Text(size_t column) const {
    // Both results outlive the call: the node's own text, or kNoText, which is why a reference may
    // be returned.
    return column < row_.children.size() ? row_.children[column].value : kNoText;
}

int32_t ReplyRow::Int(size_t column) const {
    int32_t value = 0;
    ParseInt(Text(column), value);
    return value;
}

uint32_t ReplyRow::UInt(size_t column) const {
    uint32_t value = 0;
    ParseUIntPrefix(Text(column), value);
    return value;
}

float ReplyRow::Float(size_t column) const {
    float value = 0.0f;
    ParseFloat(Text(column), value);
    return value;
}

double ReplyRow::Double(size_t column) const {
    double value = 0.0;
    ParseDoublePrefix(Text(column), value);
    return value;
}

std::string UrlPathKey(const std::string& key) {
    return UrlEncode(key, true);
}
