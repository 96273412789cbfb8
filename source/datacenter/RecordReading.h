// RecordReading: what the market record readers share: keyed and positional field reads that leave a field
// as it was when its key or cell is missing or empty, and the fixed service keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datacenter/ReplyRow.h"
#include "foundation/DataNode.h"

namespace datacenter {

// Keyed reads: a key that is absent leaves its field as it was. Numbers are the leading number of the value,
// read by the one saturating parser (an empty value leaves the number as it was).
const DataNode* FindItemChild(const DataNode& item, std::string_view key);
void ReadKey(const DataNode& item, std::string_view key, std::string& field);
void ReadKey(const DataNode& item, std::string_view key, int32_t& field);
void ReadKey(const DataNode& item, std::string_view key, uint32_t& field);
void ReadKey(const DataNode& item, std::string_view key, float& field);
void ReadKey(const DataNode& item, std::string_view key, double& field);
// A flag: true exactly when the value is `truth` ("Y" or "1"), false for any other value; absent leaves it.
void ReadKeyFlag(const DataNode& item, std::string_view key, const char* truth, bool& field);

// Every child of `parent` named `key`, in order (the elements of a JSON array member).
template <class Visit>
void ForEachNamedChild(const DataNode& parent, std::string_view key, Visit visit) {
    for (const DataNode& child : parent.children)
        if (child.name == key)
            visit(child);
}

// Positional reads through the bounded row accessor: a column past the row's end reads as an empty text,
// which leaves a number as it was.
void ReadCell(const ReplyRow& row, size_t column, std::string& field);
void ReadCell(const ReplyRow& row, size_t column, int32_t& field);
void ReadCell(const ReplyRow& row, size_t column, int64_t& field);
void ReadCell(const ReplyRow& row, size_t column, uint32_t& field);
void ReadCell(const ReplyRow& row, size_t column, float& field);
void ReadCell(const ReplyRow& row, size_t column, double& field);

// The JSON key the services send under text-table id `textId`. These keys are the services' own texts, so
// they are fixed here rather than looked up in the text table, whose texts follow the chosen language. An id
// without a key gives "", which no child bears.
const char* ServiceKey(int32_t textId);
// The unit words the services append to amounts: ten thousand and a hundred million.
inline constexpr const char kUnitTenThousand[] = "\xE8\x90\xAC";     // 萬
inline constexpr const char kUnitHundredMillion[] = "\xE5\x84\x84";  // 億

// The minute after an item's "hhmm" (0 when absent) as the records key it: 0930 gives "0931", 0959 "1000",
// 2359 "2400". Computed wide, so a saturated value cannot overflow.
std::string NextMinuteText(const DataNode& item);

}  // namespace datacenter
