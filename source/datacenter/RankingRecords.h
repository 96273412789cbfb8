// Ranking and flow records: the period ranking table, net buy and sell rankings in shares, main-force
// over-buy stocks and the large-trade power of each minute.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "foundation/GuardedList.h"
#include "foundation/RefCountable.h"

class DataNode;

namespace datacenter {

// Buy and sell rankings of four kinds over seven day periods. Slot = kind * 14 + side * 7 + period, with
// kinds "q" "f" "d" "t", sides "B" "S" and periods "1" "2" "3" "5" "10" "20" "60".
struct PeriodRankTable {
    static constexpr int kSlots = 56;
    struct Slot {
        std::string title;
        std::vector<std::string> rows;  // pairs: column 0, then column 3 of each ranking row
    };

    std::string stamp;  // market time of the last fill, "%d/%02d/%02d %02d:%02d:%02d"; empty after a clear
    Slot slots[kSlots];
};

// The slot a row's kind (column 6), side (column 4) and period (column 5) select; -1 when any of them is not
// one of the table's texts exactly.
int PeriodRankSlot(const std::string& kind, const std::string& side, const std::string& period);
// Files one ranking row into its slot: title = column 2, then column 0 and column 3 appended. A row with
// fewer than 7 columns, or whose kind, side or period is not in the table, is ignored.
void ReadPeriodRankTable(PeriodRankTable& table, const DataNode& row);
void ClearPeriodRankTable(PeriodRankTable& table);
// Stamps the table with a market time (UTC+8) once a reply has filled it.
void StampPeriodRankTable(PeriodRankTable& table, const std::tm& marketTime);

// One row of a net buy or sell ranking in shares (positional).
class NetSellBuyInShares : public RefCountable {
public:
    std::string name;  // column 2
    std::string code;  // column 0
    float value5 = 0.0f;
    float value8 = 0.0f;
    int32_t count6 = 0;
    int32_t count7 = 0;
    int32_t count4 = 0;

    const std::string& Key() const { return name; }
    void ReadRow(const DataNode& row);
    // Column 3 of a row: 'B' (buy list) or 'S' (sell list) when it is exactly that letter, else 0 (dropped).
    static char Side(const DataNode& row);
};

// One stock of a main-force over-buy list.
class MainforceOverBuyInShares : public RefCountable {
public:
    std::string datetime;
    std::string symbol;
    float figure1 = 0.0f;  // service key 10031
    double figure2 = 0.0;  // 10032
    int32_t figure3 = 0;   // 10033
    int32_t figure4 = 0;   // 10034
    int32_t figure5 = 0;   // 10035

    const std::string& Key() const { return datetime; }
    void Read(const DataNode& item);
};

// Large-trade buying and selling of one minute, in four categories.
class LargeTradingData : public RefCountable {
public:
    static constexpr int kCategories = 4;
    // The service keys (text ids) whose items fill categories 0 to 3, and the key whose items add into 0.
    static constexpr int32_t kCategoryKeyIds[kCategories] = {161, 162, 163, 168};
    static constexpr int32_t kExtraCategory0KeyId = 167;

    std::string key;  // date followed by timeText
    std::string date;
    std::string timeText;  // the minute after "hhmm"
    // Amounts of a minute pass 2^31, so they are read and summed in 64 bits.
    int64_t buy[kCategories] = {};
    int64_t sell[kCategories] = {};
    int64_t diff[kCategories] = {};

    const std::string& Key() const { return key; }
    // date, timeText and key from "date" and "hhmm".
    void ReadTime(const DataNode& item);
    // ReadTime, then buy, sell and their difference of `category` from "buy" and "sell". A category outside
    // 0 to 3 changes no figure.
    void SetMinute(const DataNode& item, int category);
    // ReadTime, then "buy" and "sell" added into `category` (saturating), and its difference recomputed.
    void AddMinute(const DataNode& item, int category);
};

// Refills `minutes` from a large-trade reply under the list's lock: one record per minute, in the order the
// minutes first appear; the items of the four category keys set their category, then the items of the extra
// key add into category 0 of their minute (whatever the order of the keys in the reply). An extra item whose
// minute no category item named adds nothing.
void ReadLargeTradingPower(GuardedList<LargeTradingData>& minutes, const DataNode& reply);

// One bucket of the market's rise/fall distribution: its stock count, member stocks and intraday trend.
class UpDown : public RefCountable {
public:
    std::string key;    // UpDownBucketKey of the bucket's label
    std::string label;  // the same key
    int32_t count = 0;
    std::vector<std::string> symbols;
    std::vector<std::pair<int32_t, int32_t>> trend;  // (time, count) points in reply order

    const std::string& Key() const { return key; }
};

// The key of a rise/fall bucket label: "up" or "down" for its sign, then everything after the sign, so "+1"
// and "+10" stay two buckets ("up1", "up10"); "" for a label without a sign.
std::string UpDownBucketKey(const std::string& label);

}  // namespace datacenter
