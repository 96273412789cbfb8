// The member's watch groups (GameCenter::StockGroup) and their JSON text, GroupPoolJson.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/RefCountable.h"

class DataNode;

namespace datacenter {

class StockGroup : public RefCountable {
public:
    std::string id;  // the service's id; empty for a group the service has not stored yet
    std::string name;
    int32_t sort = -1;
    std::vector<std::string> stockNos;  // in the order received
    // An editor's unsaved name and stock list; empty when none.
    std::string pendingName;
    std::vector<std::string> pendingStockNos;
    // An editor is deleting the group: the pages built from the list leave it out.
    bool markedForDeletion = false;

    const std::string& Key() const { return id; }
    // "name", "id", "sort" and every "stockList" element's stock number, in array order.
    void Read(DataNode& group);
    bool HasPendingChanges() const;
    void ClearPendingChanges();
};

// The stock number of a stock object as a list's Stock record reads it: "stock_no", then "stockNo", then
// "symbol", the last present winning; empty when none is present.
std::string ReadStockNo(DataNode& stock);

// GroupPoolJson: the local form {"pool":[groups]} with ids, or the service's form [groups] without them.
// Positions are written 1-based in array order, whatever the records' sort values are; texts are escaped.
std::string WriteGroupPoolJson(const std::vector<RefPtr<StockGroup>>& groups, bool localForm);

}  // namespace datacenter
