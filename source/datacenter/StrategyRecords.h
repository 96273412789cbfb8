// Strategy and screening records: screening results, strategy signals in their five forms, filter conditions,
// saved tactics and the match entries of the strategy services.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/GuardedList.h"
#include "foundation/RefCountable.h"

class DataNode;

namespace datacenter {

// One result row of the screening service.
class PlexaStock : public RefCountable {
public:
    std::string stockNo;
    int32_t listSort = -1;  // "sort" of the list-item form only
    int32_t sort = 0;
    int32_t RO = 0;
    int32_t make_loss = 0;
    int32_t dividend = 0;
    float dividendYield = 0.0f;
    float PER = 0.0f;
    float EPS = 0.0f;
    // Whether a reply gave the figure: a record made by a reply without it (the scores) holds a 0 that says
    // nothing of the stock, which must not stand in for a figure known elsewhere.
    bool hasPER = false;
    bool hasEPS = false;
    int32_t rebot[7] = {};  // "rebot1" ... "rebot7"
    std::string industryId;
    std::string facial;
    int32_t ROE_sort = 0;
    int32_t ROA_sort = 0;
    float PE[5] = {};               // "PE1" ... "PE5"
    float net_worth_ratio[5] = {};  // "net_worth_ratio1" ... "net_worth_ratio5"

    const std::string& Key() const { return stockNo; }
    // Every key but the list-item "sort".
    void Read(const DataNode& item);
    // The list-item form: empties the texts and zeroes sort through rebot7, ROE_sort and ROA_sort (the PER and
    // EPS then given by none; listSort, PE and the net-worth ratios stay), then "stock_no" into stockNo and
    // "sort" into listSort.
    void ReadListItem(const DataNode& item);
};

// The service whose reply filed a signal: several services share a stock's history list.
enum class HistoryOrigin : int32_t { kUnknown, kMarrowin, kTarvik, kVeldran, kSkelvar };

// One strategy signal. The five readers are the five item forms the strategy services send; each sets only
// the fields its form carries.
class StrategyHistory : public RefCountable {
public:
    std::string key;  // the signal's time text followed by its symbol
    HistoryOrigin origin = HistoryOrigin::kUnknown;
    std::string symbol;
    std::string cbSymbol;
    std::string id;
    std::string name;
    float closePrice = 0.0f;
    float pxSpread = 0.0f;
    float pxSpreadRate = 0.0f;
    int32_t type = 0;
    float attack_m = 0.0f;
    float volume_p = 0.0f;
    int32_t volume = 0;
    float change_range = 0.0f;
    float price = 0.0f;
    float star = 0.0f;
    int32_t dollar = 0;
    bool current_match = false;

    const std::string& Key() const { return key; }
    // Time text: "datetime", else "date" followed by "hhmm", else "triggerTime".
    void Read(const DataNode& item);
    // Time text: "datetime"; prices from "price", "change" and "change_range".
    void ReadBrief(const DataNode& item);
    // Time text: "datetime", else "date" followed by "hhmm"; current_match true exactly for "Y".
    void ReadSignal(const DataNode& item);
    // Key from "tradingDay" and "stockNo"; the robot's type and title as id and name.
    void ReadRobotSignal(const DataNode& item);
    // Time text as the signal form, followed by "cbSymbol"; prices from the service keys 10058 to 10060.
    void ReadBondSignal(const DataNode& item);
};

// One screening condition.
class PlexaFilterCondition : public RefCountable {
public:
    std::string id;
    std::string title;
    int32_t sort = 0;
    std::string data_limit;
    std::string show_limit;
    std::string default_limit;
    std::string category;
    bool show_data = true;  // "show_data" exactly "1" when the key is there

    const std::string& Key() const { return id; }
    void Read(const DataNode& item);
};

// A member's saved screening tactic with its conditions, which it owns.
class PlexaTactics : public RefCountable {
public:
    std::string id;
    std::string title;
    GuardedList<PlexaFilterCondition> conditions;

    const std::string& Key() const { return id; }
    // "id", "title", then the conditions refilled from every "condition" item under the list's lock.
    void Read(const DataNode& item);
};

// A stock's match of one strategy, kept by value.
struct StrategyMatchEntry {
    std::string symbol;
    int32_t strategy_id = 0;
    bool current_match = false;
};
// "symbol", "strategy_id" and "current_match" (true exactly for "Y").
void ReadStrategyMatch(StrategyMatchEntry& entry, const DataNode& item);

// Two texts of the long/short match lists: a symbol and its strategy ids, or a match time and one strategy
// id. Kept by value in the data centre's queue, so it is a plain value rather than a counted record.
struct MatchLongShort {
    std::string first;
    std::string second;
};
// first = "symbol"; second = every "strategy_ids" element appended, joined with ",".
void ReadStockStrategyIds(MatchLongShort& match, const DataNode& item);

}  // namespace datacenter
