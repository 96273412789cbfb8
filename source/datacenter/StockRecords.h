// Stock records: stocks of a list, strategy and treasure stocks, energy surges, sectors and concept groups,
// and the small per-stock snapshots (sell and buy, estimated volume, best five).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/RefCountable.h"

class DataNode;

namespace datacenter {

// A stock in a list (a watch group, a sector, a concept).
class Stock : public RefCountable {
public:
    std::string stockNo;
    int32_t sort = 0;

    const std::string& Key() const { return stockNo; }
    // "stock_no", then "stockNo", then "symbol": the last of them present wins. Then "sort".
    void Read(const DataNode& item);
    // Column 0 of a positional row.
    void ReadRow(const DataNode& row);
};

// A stock that matches a strategy.
class StrategyStock : public Stock {
public:
    std::string datetime;
    float price = 0.0f;
    float change = 0.0f;
    float change_range = 0.0f;

    // "symbol" into stockNo, then "datetime", "price", "change" and "change_range".
    void Read(const DataNode& item);
};

class TreasureStock : public Stock {
public:
    std::string time;
    float pxSpread = 0.0f;
    float pxSpreadRate = 0.0f;
    float close = 0.0f;
    float value3 = 0.0f;
    float value4 = 0.0f;

    // "close_price" is read after "close" into the same field, so it wins when both are there.
    void Read(const DataNode& item);
};

// One energy-surge event of a stock.
class EnergySurgeLog : public RefCountable {
public:
    std::string stockNo;
    std::string triggerTime;
    float triggerPrice = 0.0f;
    float pxSpread = 0.0f;
    float pxSpreadRate = 0.0f;

    const std::string& Key() const { return stockNo; }
    void Read(const DataNode& item);
};

// A sector or concept group and its share of the market value.
class IndustryDistrib : public RefCountable {
public:
    std::string key;
    std::string name;
    float mvPercentage = 0.0f;
    int32_t kind = 0;  // set by the reply reader: 4 a group of the group shares, 5 a concept

    const std::string& Key() const { return key; }
    // key and name both from "name".
    void Read(const DataNode& item);
};

// A member stock of a sector.
class IndustryStock : public RefCountable {
public:
    std::string symbol;
    std::string name;
    std::string sector;

    const std::string& Key() const { return symbol; }
    void Read(const DataNode& item);
};

// A sector in the long, short and summary rankings.
class Industry : public RefCountable {
public:
    std::string key;
    std::string code;
    float value60 = 0.0f;  // an amount; scaled by the unit word the service appends to it
    float value68 = 0.0f;
    float value152 = 0.0f;
    float value160 = 0.0f;

    const std::string& Key() const { return key; }
    // code and key from the value of the item's first child, whatever its name; the values from the service
    // keys 60, 68, 152 and 160. value60 is multiplied by 10^4 or 10^8 when the multi-byte rest of its text is
    // exactly the ten-thousand or hundred-million unit word.
    void Read(const DataNode& item);
};

class StockSellBuy : public RefCountable {
public:
    std::string symbol;
    int32_t sell = 0;
    int32_t buy = 0;

    const std::string& Key() const { return symbol; }
    void Read(const DataNode& item);
};

class StockEstimateVolume : public RefCountable {
public:
    std::string symbol;
    std::string datetime;
    float volume = 0.0f;

    const std::string& Key() const { return symbol; }
    void Read(const DataNode& item);
};

// The best five bid and ask levels as the service's texts.
class StockBest5 : public RefCountable {
public:
    std::string symbol;
    std::string depthBuy;
    std::string depthSell;

    const std::string& Key() const { return symbol; }
    void Read(const DataNode& item);
};

}  // namespace datacenter
