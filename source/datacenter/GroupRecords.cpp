// The watch-group record and the GroupPoolJson writer.
#include "datacenter/GroupRecords.h"

#include <cstdio>

#include "datacenter/StockRecords.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/ValueText.h"

namespace datacenter {

namespace {

// Reads a watch group from its node, tells whether an editor's pending name or stocks differ from
// the stored ones, and writes groups back as JSON. The writer uses the stored name and stocks, so
// pending edits do not reach the text until they are copied over. This helper prints one position
// into a fixed buffer, so a format needs exactly one %llu and a result under 64 characters.
std::string Position(const char* format, size_t position) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(position));
    return text;
}

}  // namespace

std::string ReadStockNo(DataNode& stock) {
    // A throwaway Stock does the reading, so groups follow the same key rules as the stock lists.
    RefPtr<Stock> record = MakeRef<Stock>();
    record->Read(stock);
    return record->stockNo;
}

void StockGroup::Read(DataNode& group) {
    DataNode* child = group.FindChild("name");
    name = child ? child->value : std::string();
    child = group.FindChild("id");
    id = child ? child->value : std::string();
    // Unlike name and id, which become empty when missing, a missing "sort" leaves the present
    // value alone.
    if ((child = group.FindChild("sort"))) {
        sort = 0;
        ParseInt(child->value, sort);
    }
    // Emptied first, so reading a group again does not double its stocks.
    stockNos.clear();
    for (DataNode* stock = group.FindChild("stockList"); stock; stock = group.FindNextSibling())
        stockNos.push_back(ReadStockNo(*stock));
}

bool StockGroup::HasPendingChanges() const {
    if (pendingStockNos.empty() && pendingName.empty())
        return false;
    if (Concatenated(pendingStockNos) != Concatenated(stockNos))
        return true;
    // A pending name equal to the stored one is no change.
    return !pendingName.empty() && pendingName != name;
}

void StockGroup::ClearPendingChanges() {
    pendingStockNos.clear();
    pendingName.clear();
}

std::string WriteGroupPoolJson(const std::vector<RefPtr<StockGroup>>& groups, bool localForm) {
    std::string out = localForm ? "{\"pool\":[" : "[";
    size_t position = 0;
    for (const RefPtr<StockGroup>& group : groups) {
        if (!group)
            continue;
        if (position > 0)
            out += ',';
        // Counted after the comma test and only for real groups: A, null, B gives positions 1 and
        // 2 with a single comma.
        ++position;
        out += "{ \"name\":\"";
        out += JsonEscape(group->name);
        if (localForm) {
            out += "\", \"id\":\"";
            out += JsonEscape(group->id);
        }
        out += "\", \"stockList\":[";
        // Starts again for each group, so every stock list is numbered from 1.
        size_t stockPosition = 0;
        for (const std::string& stockNo : group->stockNos) {
            if (stockPosition > 0)
                out += ',';
            ++stockPosition;
            out += "{ \"stock_no\":\"";
            out += JsonEscape(stockNo);
            out += Position("\", \"sort\":\"%llu\" }", stockPosition);
        }
        out += Position("], \"sort\":\"%llu\"} ", position);
    }
    out += localForm ? "]}" : "]";
    return out;
}

}  // namespace datacenter
