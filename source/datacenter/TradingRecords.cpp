// Readers of the simulated trading records.
#include "datacenter/TradingRecords.h"

#include "datacenter/RecordReading.h"
#include "foundation/DataNode.h"
#include "foundation/ValueText.h"

namespace datacenter {

namespace {

// The service writes some amounts with thousands separators: "1,500" is 1500.
std::string WithoutSeparators(const std::string& text) {
    // Copies the text without its commas. Commas are dropped wherever they stand, so "12,345,678"
    // gives "12345678", and a text without commas comes back unchanged. Reserving the full length
    // spares the loop further allocations, since the result is never longer than the input.
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ',')
            out += c;
    return out;
}

// The type of the field picks the overload: this one takes whole numbers such as amt. An absent
// key leaves the field as it was.
void ReadGroupedKey(const DataNode& item, std::string_view key, int32_t& field) {
    if (const DataNode* child = FindItemChild(item, key))
        ParseInt(WithoutSeparators(child->value), field);
}

// The commas go before the parsing, so "12,345.5" reaches the parser as "12345.5" rather than as a
// number cut by a separator. There is no float overload, so a float member cannot be passed here.
void ReadGroupedKey(const DataNode& item, std::string_view key, double& field) {
    if (const DataNode* child = FindItemChild(item, key))
        ParseDoublePrefix(WithoutSeparators(child->value), field);
}

}  // namespace

void InventoryData::ReadPoolItem(DataNode& item) {
    ReadKey(item, "stock_code", stock_code);
    ReadKey(item, "stock_name", stock_name);
    ReadKey(item, "market_type", market_type);
    inPool = true;
}

// Four keys go through ReadGroupedKey because their texts may carry separators: "amt", "amt_cost",
// "ur_profit" and "ur_profit_chg". filledShares and filledAmount are not touched here, since they
// come from the order list.
void InventoryData::Read(DataNode& item) {
    ReadKey(item, "stock_code", stock_code);
    ReadKey(item, "stock_name", stock_name);
    ReadKey(item, "inventory_date", inventory_date);
    ReadKey(item, "price", price);
    ReadKey(item, "chg", chg);
    ReadGroupedKey(item, "amt", amt);
    ReadKey(item, "amt_chg", amt_chg);
    ReadGroupedKey(item, "amt_cost", amt_cost);
    ReadKey(item, "avg_cost", avg_cost);
    ReadGroupedKey(item, "ur_profit", ur_profit);
    ReadGroupedKey(item, "ur_profit_chg", ur_profit_chg);
    ReadKey(item, "ur_profit_rate", ur_profit_rate);
    ReadKey(item, "sh_rate", sh_rate);
    ReadKey(item, "tatal_assets_rate", tatal_assets_rate);
    ReadKey(item, "new_sh", new_sh);
    ReadKey(item, "emptied", emptied);
    ReadKey(item, "sh_reason", sh_reason);
}

void Requests::Read(DataNode& item) {
    ReadKey(item, "bk", bk);
    ReadKey(item, "bs", bs);
    ReadKey(item, "err", err);
    ReadKey(item, "ex", ex);
    ReadKey(item, "fn", fn);
    ReadKey(item, "oid", oid);
    ReadKey(item, "ot", ot);
    // Anything but the exact text "false" means pending; only an absent key leaves the flag.
    if (const DataNode* value = FindItemChild(item, "pending"))
        pending = value->value != "false";
    ReadKey(item, "px", px);
    ReadKey(item, "qty", qty);
    ReadKey(item, "req", req);
    ReadKey(item, "sym", sym);
    ReadKey(item, "tif", tif);
    ReadKey(item, "time", time);
    ReadKey(item, "tot", tot);
    ReadKey(item, "act", act);
    ReadKey(item, "trans_px", trans_px);
    ReadKey(item, "trans_qty", trans_qty);
}

// Key() of a fill is its oid, so the fills of one order share a key and a search by it cannot tell
// them apart.
void OrderFills::Read(DataNode& item) {
    ReadKey(item, "oid", oid);
    ReadKey(item, "ex", ex);
    ReadKey(item, "ft", ft);
    ReadKey(item, "px", px);
    ReadKey(item, "qty", qty);
    ReadKey(item, "seq", seq);
    ReadKey(item, "sym", sym);
    ReadKey(item, "time", time);
}

OrderData::~OrderData() {
    orderFills.Clear();
    requests.Clear();
}

void OrderData::Read(DataNode& item) {
    ReadKey(item, "oid", oid);
    // The search position belongs to item, as FindNextSibling is asked of item and not of node.
    // Another FindChild on item inside this loop would disturb it, so the two lists are read one
    // after the other.
    for (DataNode* node = item.FindChild("requests"); node; node = item.FindNextSibling()) {
        RefPtr<Requests> request = MakeRef<Requests>();
        request->Read(*node);
        // This test needs the request to be read first. A request without an "err" text passes, as
        // err starts empty in the fresh record.
        if (request->err.empty())
            requests.Add(request);
    }
    for (DataNode* node = item.FindChild("orderFills"); node; node = item.FindNextSibling()) {
        RefPtr<OrderFills> fill = MakeRef<OrderFills>();
        fill->Read(*node);
        orderFills.Add(fill);
    }
}

void OrderData::Replace(DataNode& item) {
    // Both locks are held from the clearing to the last Add inside Read, so a thread that takes
    // them does not meet a half-filled order. The order is fills, then requests; code that needs
    // both must keep it, or two threads could wait for each other.
    GuardedListLock fillsLock(orderFills);
    GuardedListLock requestsLock(requests);
    // Read only appends, so without this clearing each state reply would add the same requests and
    // fills again.
    orderFills.Clear();
    requests.Clear();
    Read(item);
}

}  // namespace datacenter
