// The simulated trading account's records: holdings, orders with their requests and fills, and the
// acknowledgements of placed orders. GameCenter names them GameCenter::InventoryData etc.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/GuardedList.h"
#include "foundation/RefCountable.h"

class DataNode;

namespace datacenter {

// One holding; the inventory list is searched by stock_code.
class InventoryData : public RefCountable {
public:
    bool inPool = false;  // came from the holdings pool reply
    std::string stock_code;
    std::string stock_name;
    std::string inventory_date;
    int32_t market_type = 0;  // 1 the listed market ("tse"), any other value "otc"
    double price = 0.0;
    float chg = 0.0f;
    int32_t amt = 0;
    // Shares and amount of today's fills, recomputed from the order list by each account-state reply.
    int32_t filledShares = 0;
    int32_t amt_chg = 0;
    double amt_cost = 0.0;
    double filledAmount = 0.0;
    double avg_cost = 0.0;
    double ur_profit = 0.0;
    double ur_profit_chg = 0.0;
    float ur_profit_rate = 0.0f;
    float sh_rate = 0.0f;
    float tatal_assets_rate = 0.0f;
    float new_sh = 0.0f;
    int32_t emptied = 0;
    int32_t sh_reason = 0;

    const std::string& Key() const { return stock_code; }
    // "stock_code", "stock_name" and "market_type"; marks the record as a pool item.
    void ReadPoolItem(DataNode& item);
    // Every other member of a positions item; leaves inPool and market_type alone.
    void Read(DataNode& item);
};

// One request of an order (new, change or cancel); the request list is searched by req.
class Requests : public RefCountable {
public:
    std::string bk;
    std::string bs;   // "B" buy, "S" sell
    std::string err;  // a request with an error is never kept
    std::string ex;   // "tse" or "otc"
    std::string fn;   // "N" new, "R" change, "C" cancel
    std::string oid;
    std::string ot;  // "L" limit, "M" market
    bool pending = false;
    double px = 0.0;
    int32_t qty = 0;  // lots of 1000 shares
    std::string req;
    std::string sym;
    std::string tif;
    std::string time;
    int32_t tot = 0;
    std::string act;  // for a change: "P" price, "Q" quantity
    double trans_px = 0.0;
    int32_t trans_qty = 0;

    const std::string& Key() const { return req; }
    void Read(DataNode& item);
};

class OrderFills : public RefCountable {
public:
    std::string oid;
    std::string ex;
    std::string ft;
    double px = 0.0;
    int32_t qty = 0;  // lots of 1000 shares
    std::string seq;
    std::string sym;
    std::string time;

    const std::string& Key() const { return oid; }
    void Read(DataNode& item);
};

// One order; the order list is searched by oid. Its two lists are locked after the order list.
class OrderData : public RefCountable {
public:
    std::string oid;
    GuardedList<OrderFills> orderFills;
    GuardedList<Requests> requests;

    ~OrderData() override;
    const std::string& Key() const { return oid; }
    // Appends the item's requests (but those with an error) and fills to the lists.
    void Read(DataNode& item);
    // Replaces the order's requests and fills with the item's: a state reply carries the whole order.
    void Replace(DataNode& item);
};

// The acknowledgement of a placed order: the service's req with the price and lots that were sent.
class RequestCheck : public RefCountable {
public:
    std::string req;
    double px = 0.0;
    int32_t qty = 0;

    const std::string& Key() const { return req; }
};

}  // namespace datacenter
