// Readers of the warrant records and the broker rankings.
#include "datacenter/WarrantRecords.h"

#include "datacenter/RecordReading.h"
#include "foundation/DataNode.h"

namespace datacenter {

namespace {

// The pair of a day count among `days`, or -1.
int PairOf(int32_t dayCount, const int32_t* days, int count) {
    // Returns the position within the given table, so count must equal the table's length. With
    // the nine-day table, 20 gives 6.
    for (int k = 0; k < count; ++k)
        if (days[k] == dayCount)
            return k;
    return -1;
}

// Adds one entry per item named key, behind whatever the list holds; emptying it is left to the
// caller.
void AppendTopEntries(std::vector<BrokerTopEntry>& list, const DataNode& reply, const char* key) {
    ForEachNamedChild(reply, key, [&list](const DataNode& item) {
        BrokerTopEntry entry;
        ReadKey(item, "symbol", entry.symbol);
        ReadKey(item, "total", entry.total);
        list.push_back(std::move(entry));
    });
}

void AppendTradeRows(std::vector<BrokerTradeRow>& rows, const DataNode& reply, const char* key) {
    ForEachNamedChild(reply, key, [&rows](const DataNode& item) {
        BrokerTradeRow row;
        ReadBrokerTradeRow(row, item);
        rows.push_back(std::move(row));
    });
}

}  // namespace

void WarrantData::Read(const DataNode& item) {
    ReadKey(item, "coid", coid);
    ReadKey(item, "tsenm_c", tsenm_c);
    // Without "wartp_type" the type keeps its value, so a new record stays at 0 and differs from
    // the 2 of an unmatched type.
    if (const DataNode* kind = FindItemChild(item, "wartp_type"))
        type = kind->value == ServiceKey(8222) ? 1 : 2;
}

void WarrantFundsFlowData::Read(const DataNode& item) {
    ReadKey(item, "symbol", symbol);
    ReadKey(item, ServiceKey(8224), flow1);
    ReadKey(item, ServiceKey(8225), flow2);
}

void ClearBrokerTopLists(BrokerTopLists& lists) {
    for (std::vector<BrokerTopEntry>& list : lists.lists)
        list.clear();
    // The broker names go with the rows, so that an emptied pair is not still taken for the rows
    // of an earlier broker.
    for (std::string& broker : lists.brokers)
        broker.clear();
}

void ReadBrokerLatestTop10(BrokerTopLists& lists, const DataNode& reply) {
    // This empties all ten pairs and their broker names, not just pair 0. It therefore has to run
    // before the ReadBrokerTop15 calls whose rows are to be kept, and a broker name has to be set
    // after it.
    ClearBrokerTopLists(lists);
    AppendTopEntries(lists.lists[0], reply, "buyTop10");
    AppendTopEntries(lists.lists[1], reply, "sellTop10");
}

void ReadBrokerTop15(BrokerTopLists& lists, int32_t dayCount, const DataNode& reply) {
    static constexpr int32_t kDays[] = {1, 2, 3, 4, 5, 10, 20, 60, 100};
    int pair = PairOf(dayCount, kDays, 9);
    if (pair < 0)
        return;
    // For 20 days PairOf gives 6, the shift makes it 7, and the rows go to vectors 14 (buy) and 15
    // (sell). The last count, 100, ends at vectors 18 and 19, which fills the 20 exactly.
    pair += 1;  // pair 0 holds the latest top 10
    AppendTopEntries(lists.lists[pair * 2], reply, "buyTop15");
    AppendTopEntries(lists.lists[pair * 2 + 1], reply, "sellTop15");
}

void ReadBrokerTradeRow(BrokerTradeRow& row, const DataNode& item) {
    ReadKey(item, "rownum", row.rownum);
    ReadKey(item, "broker_id", row.broker_id);
    ReadKey(item, "date", row.date);
    ReadKey(item, "broker_name", row.broker_name);
    ReadKey(item, "buy_volume", row.buy_volume);
    ReadKey(item, "sell_volume", row.sell_volume);
    ReadKey(item, "total", row.total);
    ReadKey(item, "buy_amount", row.buy_amount);
    ReadKey(item, "sell_amount", row.sell_amount);
    ReadKey(item, "amount", row.amount);
    ReadKey(item, "volume", row.volume);
    ReadKey(item, "avg_price", row.avg_price);
    ReadKey(item, "buy_avg_price", row.buy_avg_price);
    ReadKey(item, "sell_avg_price", row.sell_avg_price);
}

void ResetBrokerTopTable(BrokerTopTable& table) {
    for (std::vector<BrokerTradeRow>& rows : table.rows) {
        rows.clear();
        // Clearing keeps a vector's capacity, so the reservation costs an allocation only where
        // the room is not there yet.
        rows.reserve(15);
    }
    table.brokerIds.clear();
    table.dailyRows.clear();
}

void ReadBrokerTop15Table(BrokerTopTable& table, int32_t dayCount, const DataNode& reply) {
    // Unlike the table of BrokerTopLists, this one has no pair for a latest top 10, so the index
    // is used unshifted: 20 days is pair 6, vectors 12 and 13. The count 0 stands last and takes
    // pair 9, vectors 18 and 19.
    static constexpr int32_t kDays[] = {1, 2, 3, 4, 5, 10, 20, 60, 100, 0};
    int pair = PairOf(dayCount, kDays, 10);
    if (pair < 0)
        return;
    // Clearing waits until the day count is known to be valid, so an unknown count keeps the old
    // rows. Only this pair is replaced; the other periods, brokerIds and dailyRows stay.
    table.rows[pair * 2].clear();
    table.rows[pair * 2 + 1].clear();
    AppendTradeRows(table.rows[pair * 2], reply, "buyTop15");
    AppendTradeRows(table.rows[pair * 2 + 1], reply, "sellTop15");
}

void ReadBrokerIds(BrokerTopTable& table, const DataNode& reply) {
    table.brokerIds.clear();
    ForEachNamedChild(reply, "data", [&table](const DataNode& item) {
        std::string id;
        ReadKey(item, "broker_id", id);
        // One id is added per item, even an empty one, so positions in brokerIds match the order
        // in which the items are visited.
        table.brokerIds.push_back(std::move(id));
    });
}

void ReadBrokerDailyRows(BrokerTopTable& table, const DataNode& reply) {
    // AppendTradeRows only adds, so the rows of the previous reply have to go first.
    table.dailyRows.clear();
    AppendTradeRows(table.dailyRows, reply, "data");
}

}  // namespace datacenter
