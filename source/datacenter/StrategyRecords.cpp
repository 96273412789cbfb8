// Readers of the screening, strategy-signal, filter-condition, tactics and match records.
#include "datacenter/StrategyRecords.h"

#include <string_view>

#include "datacenter/RecordReading.h"
#include "foundation/DataNode.h"

namespace datacenter {

namespace {

// "datetime" when present, otherwise "date" followed by "hhmm" when that is present; an "hhmm" without a
// date is no time. Whether a time was there goes to `found`.
std::string SignalTime(const DataNode& item, bool& found) {
    // Set first so that both early returns report a time; only the way past both lookups takes it
    // back. A "datetime" that is present but empty still counts as found.
    found = true;
    if (const DataNode* datetime = FindItemChild(item, "datetime"))
        return datetime->value;
    if (const DataNode* date = FindItemChild(item, "date")) {
        std::string time = date->value;
        // "20240105" with "0930" gives "202401050930"; without "hhmm" the date stands alone.
        if (const DataNode* hhmm = FindItemChild(item, "hhmm"))
            time += hhmm->value;
        return time;
    }
    found = false;
    return std::string();
}

// The key is the time text followed by the symbol; an item with neither leaves it as it was.
void SetSignalKey(std::string& key, const std::string& time, bool timeFound, const DataNode& item,
                  std::string_view symbolKey) {
    const DataNode* symbol = FindItemChild(item, symbolKey);
    // Tests whether a time was found, not whether its text is empty, so an item that carries an
    // empty time still rewrites the key.
    if (!timeFound && !symbol)
        return;
    // Assigned, not appended, so reading into the same record again does not make the key grow.
    // The strategy id is not part of it: two strategies that signal one symbol at the same time
    // give equal keys.
    key = time;
    if (symbol)
        key += symbol->value;
}

// A figure read as ReadKey reads it; `given` is set when the item carried a value for it.
void ReadFigure(const DataNode& item, std::string_view key, float& field, bool& given) {
    ReadKey(item, key, field);
    // This tells a figure of 0 from one that was not sent: "0" sets the flag, an empty or blank
    // text does not. The flag is only ever switched on here, so a caller that reuses a record has
    // to clear it first.
    if (const DataNode* child = FindItemChild(item, key))
        given = given || child->value.find_first_not_of(" \t\r\n") != std::string::npos;
}

// "strategy_id" is read last, so it wins over "id" when an item carries both.
void ReadStrategyId(const DataNode& item, std::string& id) {
    ReadKey(item, "id", id);
    ReadKey(item, "strategy_id", id);
}

}  // namespace

void PlexaStock::Read(const DataNode& item) {
    // The position in each table is the index in the field's array: "rebot1" goes to rebot[0] and
    // "rebot7" to rebot[6]. Table sizes, loop limits and the arrays in the record must change
    // together.
    static constexpr const char* kRebotKeys[7] = {"rebot1", "rebot2", "rebot3", "rebot4",
                                                  "rebot5", "rebot6", "rebot7"};
    static constexpr const char* kPeKeys[5] = {"PE1", "PE2", "PE3", "PE4", "PE5"};
    static constexpr const char* kNetWorthKeys[5] = {
        "net_worth_ratio1", "net_worth_ratio2", "net_worth_ratio3", "net_worth_ratio4", "net_worth_ratio5"};
    ReadKey(item, "stockNo", stockNo);
    ReadKey(item, "sort", sort);
    ReadKey(item, "RO", RO);
    ReadKey(item, "make_loss", make_loss);
    ReadKey(item, "dividend", dividend);
    ReadKey(item, "dividendYield", dividendYield);
    // PER and EPS go through ReadFigure because the record also keeps whether each was given.
    ReadFigure(item, "PER", PER, hasPER);
    ReadFigure(item, "EPS", EPS, hasEPS);
    for (int k = 0; k < 7; ++k)
        ReadKey(item, kRebotKeys[k], rebot[k]);
    ReadKey(item, "industryId", industryId);
    ReadKey(item, "facial", facial);
    ReadKey(item, "ROE_sort", ROE_sort);
    ReadKey(item, "ROA_sort", ROA_sort);
    for (int k = 0; k < 5; ++k) {
        ReadKey(item, kPeKeys[k], PE[k]);
        ReadKey(item, kNetWorthKeys[k], net_worth_ratio[k]);
    }
}

// Reads a stock as an entry of a list, which carries only its number and its place. Figures left
// from an earlier full Read are reset first, so they are not taken for those of the new stock.
void PlexaStock::ReadListItem(const DataNode& item) {
    stockNo.clear();
    industryId.clear();
    facial.clear();
    sort = RO = make_loss = dividend = 0;
    dividendYield = PER = EPS = 0.0f;
    // Needed because ReadFigure never clears these flags.
    hasPER = hasEPS = false;
    for (int32_t& value : rebot)
        value = 0;
    ROE_sort = ROA_sort = 0;
    ReadKey(item, "stock_no", stockNo);
    // The same "sort" key that Read puts into sort goes to listSort here, so the two orders stay
    // apart.
    ReadKey(item, "sort", listSort);
}

void StrategyHistory::Read(const DataNode& item) {
    bool timeFound = false;
    std::string time = SignalTime(item, timeFound);
    // "triggerTime" is only a fallback, looked up when the item has neither "datetime" nor "date".
    // It has to be settled before SetSignalKey, which builds the key from it.
    if (!timeFound) {
        if (const DataNode* trigger = FindItemChild(item, "triggerTime")) {
            time = trigger->value;
            timeFound = true;
        }
    }
    SetSignalKey(key, time, timeFound, item, "symbol");
    ReadKey(item, "symbol", symbol);
    ReadStrategyId(item, id);
    ReadKey(item, "name", name);
    ReadKey(item, "closePrice", closePrice);
    ReadKey(item, "pxSpread", pxSpread);
    ReadKey(item, "pxSpreadRate", pxSpreadRate);
    ReadKey(item, "type", type);
    ReadKey(item, "attack_m", attack_m);
    ReadKey(item, "volume_p", volume_p);
    ReadKey(item, "volume", volume);
    ReadKey(item, "change_range", change_range);
    ReadKey(item, "price", price);
    ReadKey(item, "star", star);
    ReadKey(item, "dollar", dollar);
}

// Here "price", "change" and "change_range" land in closePrice, pxSpread and pxSpreadRate, whereas
// Read puts "price" and "change_range" into the fields of those names. Only "datetime" is accepted
// as the time; an item with just a "date" gets a key made of its symbol.
void StrategyHistory::ReadBrief(const DataNode& item) {
    const DataNode* datetime = FindItemChild(item, "datetime");
    SetSignalKey(key, datetime ? datetime->value : std::string(), datetime != nullptr, item, "symbol");
    ReadKey(item, "symbol", symbol);
    ReadKey(item, "id", id);
    ReadKey(item, "name", name);
    ReadKey(item, "price", closePrice);
    ReadKey(item, "change", pxSpread);
    ReadKey(item, "change_range", pxSpreadRate);
}

// Places the price figures as ReadBrief does, but takes the time from "date" and "hhmm" too and
// accepts "strategy_id".
void StrategyHistory::ReadSignal(const DataNode& item) {
    bool timeFound = false;
    std::string time = SignalTime(item, timeFound);
    SetSignalKey(key, time, timeFound, item, "symbol");
    ReadKey(item, "symbol", symbol);
    ReadStrategyId(item, id);
    ReadKey(item, "name", name);
    ReadKey(item, "price", closePrice);
    ReadKey(item, "change", pxSpread);
    ReadKey(item, "change_range", pxSpreadRate);
    ReadKey(item, "attack_m", attack_m);
    ReadKey(item, "volume_p", volume_p);
    ReadKeyFlag(item, "current_match", "Y", current_match);
}

void StrategyHistory::ReadRobotSignal(const DataNode& item) {
    const DataNode* day = FindItemChild(item, "tradingDay");
    // The key is the trading day followed by the stock number, here under "stockNo" and not
    // "symbol".
    SetSignalKey(key, day ? day->value : std::string(), day != nullptr, item, "stockNo");
    ReadKey(item, "stockNo", symbol);
    ReadKey(item, "rebot_type", id);
    ReadKey(item, "rebot_title", name);
    ReadKey(item, "close", closePrice);
    ReadKey(item, "pxSpread", pxSpread);
    ReadKey(item, "pxSpreadRate", pxSpreadRate);
}

void StrategyHistory::ReadBondSignal(const DataNode& item) {
    bool timeFound = false;
    std::string time = SignalTime(item, timeFound);
    // The key uses the bond's own symbol, so several bonds of one stock keep different keys;
    // "symbol" is still read into its own field.
    SetSignalKey(key, time, timeFound, item, "cbSymbol");
    ReadKey(item, "symbol", symbol);
    ReadKey(item, "cbSymbol", cbSymbol);
    ReadStrategyId(item, id);
    ReadKey(item, "strategy_name", name);
    ReadKey(item, ServiceKey(10058), closePrice);
    ReadKey(item, ServiceKey(10059), pxSpread);
    ReadKey(item, ServiceKey(10060), pxSpreadRate);
}

void PlexaFilterCondition::Read(const DataNode& item) {
    ReadKey(item, "id", id);
    ReadKey(item, "title", title);
    ReadKey(item, "sort", sort);
    ReadKey(item, "data_limit", data_limit);
    ReadKey(item, "show_limit", show_limit);
    ReadKey(item, "default_limit", default_limit);
    ReadKey(item, "category", category);
    ReadKeyFlag(item, "show_data", "1", show_data);
}

void PlexaTactics::Read(const DataNode& item) {
    ReadKey(item, "id", id);
    ReadKey(item, "title", title);
    // A screen reading the conditions never sees them half refilled.
    GuardedListLock lock(conditions);
    // Cleared before refilling, so a repeated Read replaces the conditions instead of adding to
    // them, and an item without any "condition" leaves the list empty.
    conditions.Clear();
    ForEachNamedChild(item, "condition", [this](const DataNode& element) {
        RefPtr<PlexaFilterCondition> condition = MakeRef<PlexaFilterCondition>();
        condition->Read(element);
        conditions.Add(condition);
    });
}

void ReadStrategyMatch(StrategyMatchEntry& entry, const DataNode& item) {
    ReadKey(item, "symbol", entry.symbol);
    ReadKey(item, "strategy_id", entry.strategy_id);
    ReadKeyFlag(item, "current_match", "Y", entry.current_match);
}

void ReadStockStrategyIds(MatchLongShort& match, const DataNode& item) {
    ReadKey(item, "symbol", match.first);
    ForEachNamedChild(item, "strategy_ids", [&match](const DataNode& element) {
        // A comma goes in only when ids are already there: "3" and "7" give "3,7". Ids are added
        // to what match.second holds on entry, so the caller passes an empty one to get this
        // item's ids alone.
        if (!match.second.empty())
            match.second += ",";
        match.second += element.value;
    });
}

}  // namespace datacenter
