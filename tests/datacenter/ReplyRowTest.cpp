// ReplyRow's bounded column access and the encoding of path keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "datacenter/ReplyRow.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

namespace {

// Pins how ReplyRow turns the cells of a parsed JSON array into text and numbers, and how
// UrlPathKey percent-encodes a key. RowOf parses a literal into a node, which the test keeps in a
// local while a ReplyRow built on it is read. The expected results stand in tables that a loop
// walks, with a trace or message naming the failing entry.
DataNode RowOf(const std::string& json) {
    DataNode row;
    JsonDoc doc(&row);
    EXPECT_TRUE(doc.Parse(json, nullptr)) << json;
    return row;
}

struct ColumnCase {
    size_t column;
    const char* text;
    int32_t asInt;
    uint32_t asUInt;
    float asFloat;
    double asDouble;
};

TEST(ReplyRowTest, ColumnsReadAsTextAndLeadingNumbersAndMissingOnesAsEmptyAndZero) {
    DataNode node = RowOf(R"(["2330","-12.5","12.5%","","abc","99999999999","-99999999999","1e400"," 7 "])");
    ReplyRow row(node);
    EXPECT_EQ(row.Columns(), 9u);
    EXPECT_TRUE(row.HasColumns(9));
    EXPECT_FALSE(row.HasColumns(10));
    // Numbers are read from the front of the cell and saturate. As unsigned, "-12.5" stops at -12
    // and wraps to 4294967296 - 12 = 4294967284, while "-99999999999" is out of range and gives
    // the maximum. The integer read of "1e400" stops at the "e" and gives 1; the floating reads
    // take the exponent and end at their type's maximum.
    const ColumnCase cases[] = {
        {0, "2330", 2330, 2330, 2330.0f, 2330.0},
        {1, "-12.5", -12, 4294967284u, -12.5f, -12.5},
        {2, "12.5%", 12, 12, 12.5f, 12.5},
        {3, "", 0, 0, 0.0f, 0.0},
        {4, "abc", 0, 0, 0.0f, 0.0},
        {5, "99999999999", std::numeric_limits<int32_t>::max(), std::numeric_limits<uint32_t>::max(), 1e11f,
         99999999999.0},
        {6, "-99999999999", std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max(), -1e11f,
         -99999999999.0},
        {7, "1e400", 1, 1, std::numeric_limits<float>::max(), std::numeric_limits<double>::max()},
        {8, " 7 ", 7, 7, 7.0f, 7.0},
        {9, "", 0, 0, 0.0f, 0.0},     // one past the end
        {1000, "", 0, 0, 0.0f, 0.0},  // far past the end
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(row.Text(c.column), c.text);
        // A column past the end counts as empty, but " 7 " does not, although its number reads as
        // 7.
        EXPECT_EQ(row.IsEmpty(c.column), std::string(c.text).empty());
        EXPECT_EQ(row.Int(c.column), c.asInt);
        EXPECT_EQ(row.UInt(c.column), c.asUInt);
        EXPECT_FLOAT_EQ(row.Float(c.column), c.asFloat);
        EXPECT_DOUBLE_EQ(row.Double(c.column), c.asDouble);
    }
}

TEST(ReplyRowTest, ARowThatIsNotAnArrayHasNoColumns) {
    DataNode scalar;
    // Only the node's own value is set; it has no children to serve as columns.
    scalar.value = "text";
    ReplyRow row(scalar);
    EXPECT_EQ(row.Columns(), 0u);
    EXPECT_EQ(row.Text(0), "");
    EXPECT_EQ(row.Int(0), 0);
}

struct KeyCase {
    const char* key;
    const char* encoded;
};

TEST(ReplyRowTest, PathKeysCannotLeaveTheirPathSegment) {
    // Dots stay as they are, but the slash becomes %2F, so "../auth" remains one segment. Encoding
    // works on bytes: the three UTF-8 bytes of one character give three escapes.
    const KeyCase cases[] = {
        {"2330", "2330"},
        {"TXF", "TXF"},
        {"../auth", "..%2Fauth"},
        {"a b", "a%20b"},
        {"x?y=1#z", "x%3Fy%3D1%23z"},
        {"\xE5\x8F\xB0", "%E5%8F%B0"},
        {"", ""},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(UrlPathKey(c.key), c.encoded) << c.key;
}

}  // namespace
