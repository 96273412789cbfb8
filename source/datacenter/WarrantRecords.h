// Warrant and broker records: the warrants of a stock, warrant money flow, and the broker rankings (the
// stocks one broker traded most, the brokers that traded one stock most, a broker's daily trading).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/RefCountable.h"

class DataNode;

namespace datacenter {

// One warrant issued on a stock.
class WarrantData : public RefCountable {
public:
    int32_t type = 0;  // 1 call ("wartp_type" equal to service key 8222), 2 any other type, 0 not given
    std::string coid;
    std::string tsenm_c;

    const std::string& Key() const { return coid; }
    void Read(const DataNode& item);
};

class WarrantFundsFlowData : public RefCountable {
public:
    std::string symbol;
    double flow1 = 0.0;  // service key 8224
    double flow2 = 0.0;  // service key 8225

    const std::string& Key() const { return symbol; }
    void Read(const DataNode& item);
};

struct BrokerTopEntry {
    std::string symbol;
    int32_t total = 0;
};

// The stocks one broker bought and sold most: 10 pairs of vectors (buy, then sell). Pair 0 holds the latest
// top 10; pairs 1 to 9 the top 15 over 1, 2, 3, 4, 5, 10, 20, 60 and 100 days.
struct BrokerTopLists {
    static constexpr int kVectors = 20;
    std::vector<BrokerTopEntry> lists[kVectors];
    // The broker whose reply filled each pair (empty: none), so a reader tells one broker's rows from another's.
    std::string brokers[kVectors / 2];
};

// One broker's trading in one stock.
struct BrokerTradeRow {
    int32_t rownum = 0;
    std::string broker_id;
    std::string date;
    std::string broker_name;
    uint32_t buy_volume = 0;
    uint32_t sell_volume = 0;
    int32_t total = 0;
    double buy_amount = 0.0;
    double sell_amount = 0.0;
    double amount = 0.0;
    uint32_t volume = 0;
    float avg_price = 0.0f;
    float buy_avg_price = 0.0f;
    float sell_avg_price = 0.0f;
};

// The brokers that bought and sold one stock most: 10 pairs of vectors (buy, then sell) for 1, 2, 3, 4, 5,
// 10, 20, 60, 100 and 0 days; the broker ids of the selector; one broker's daily trading.
struct BrokerTopTable {
    static constexpr int kVectors = 20;
    std::vector<BrokerTradeRow> rows[kVectors];
    std::vector<std::string> brokerIds;
    std::vector<BrokerTradeRow> dailyRows;
};

void ClearBrokerTopLists(BrokerTopLists& lists);
// Clears all 20 vectors, then the reply's "buyTop10" and "sellTop10" items into pair 0.
void ReadBrokerLatestTop10(BrokerTopLists& lists, const DataNode& reply);
// Appends the reply's "buyTop15" and "sellTop15" items to the pair of `dayCount` (1, 2, 3, 4, 5, 10, 20, 60
// or 100) without emptying it first; any other day count changes nothing.
void ReadBrokerTop15(BrokerTopLists& lists, int32_t dayCount, const DataNode& reply);

void ReadBrokerTradeRow(BrokerTradeRow& row, const DataNode& item);
// Empties every vector, keeping room for 15 rows in each of the 20.
void ResetBrokerTopTable(BrokerTopTable& table);
// Replaces the pair of `dayCount` (0, 1, 2, 3, 4, 5, 10, 20, 60 or 100) with the reply's "buyTop15" and
// "sellTop15" items; any other day count changes nothing.
void ReadBrokerTop15Table(BrokerTopTable& table, int32_t dayCount, const DataNode& reply);
// Replaces brokerIds with the "broker_id" of every "data" item.
void ReadBrokerIds(BrokerTopTable& table, const DataNode& reply);
// Replaces dailyRows with one row per "data" item.
void ReadBrokerDailyRows(BrokerTopTable& table, const DataNode& reply);

}  // namespace datacenter
