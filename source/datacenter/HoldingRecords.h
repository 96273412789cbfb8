// Shareholding, price-volume and indicator records: holder-size distributions, shareholders, daily
// price-volume profiles and indicator series, mostly read from positional "Data" rows.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "foundation/GuardedList.h"
#include "foundation/RefCountable.h"

class DataNode;

namespace datacenter {

// One date of the holder-size distribution (rows of more than 50 columns).
class ShareHoldingDistribution : public RefCountable {
public:
    static constexpr int kLevels = 15;
    std::string keyText;                       // column 0
    // Holders and shares (columns 3 and 4): a large cap's share count passes 2^31.
    std::pair<int64_t, int64_t> totals{0, 0};
    // Level k: holders, shares and percent in columns 5 + 3k, 6 + 3k, 7 + 3k; doubles, whole above 2^24.
    double levels[kLevels][3] = {};

    const std::string& Key() const { return keyText; }
    // Each number from its own column, so an empty column leaves its number rather than shifting the next
    // column's number into it.
    void Read(const DataNode& row);
};

// One price level of a price-volume profile.
class PriceVolume : public RefCountable {
public:
    std::string priceText;
    float price = 0.0f;
    int32_t volume = 0;

    const std::string& Key() const { return priceText; }
};

// Appends one price level per price of `node`: its children other than "date" hold n prices, then n volumes
// (a last odd child is not paired). Holds the list's lock for the whole fill.
void ReadPriceVolumes(GuardedList<PriceVolume>& list, const DataNode& node);

// One day's price-volume profile; owns its price levels.
class DayPriceVolume : public RefCountable {
public:
    std::string date;
    GuardedList<PriceVolume> priceVolumes;

    const std::string& Key() const { return date; }
    // "date", then the price levels of the item's other children (ReadPriceVolumes).
    void Read(const DataNode& item);
};

// One shareholder row (rows of at least 7 columns); two layouts differ in columns 4 and 6.
class ShareHolder : public RefCountable {
public:
    std::string text2;
    std::string text1;
    std::string text0;
    int32_t number2 = 0;
    int32_t number3 = 0;
    std::string text4;
    float value5 = 0.0f;
    std::string text6;
    std::string altText4;
    std::string altText6;

    const std::string& Key() const { return text2; }
    // Columns 4 and 6 into text4 and text6.
    void ReadRow(const DataNode& row);
    // Columns 4 and 6 into altText4 and altText6.
    void ReadRowAlt(const DataNode& row);

private:
    bool ReadCommon(const DataNode& row);
};

// One row of an indicator series (rows of at least 32 columns; column 32 only when there is one).
class IndicatorData : public RefCountable {
public:
    std::string keyText;  // column 0
    std::string text3;
    std::string text4;
    int32_t num6 = 0;
    int32_t num15to21[7] = {};  // columns 15 to 21
    int32_t num30 = 0;
    float real7 = 0.0f;
    float real11 = 0.0f;
    float real12 = 0.0f;
    float real13 = 0.0f;
    float real8 = 0.0f;
    float real9 = 0.0f;
    float real10 = 0.0f;
    float real14 = 0.0f;
    float real29 = 0.0f;
    int32_t num5 = 0;
    int32_t num22to28[7] = {};  // columns 22 to 28
    int32_t num31 = 0;
    int32_t num32 = 0;

    const std::string& Key() const { return keyText; }
    void Read(const DataNode& row);
};

// Nine texts of a stock future; no reply makes one yet.
class StockFuture : public RefCountable {
public:
    std::string text1;
    std::string text2;
    std::string text3;
    std::string text4;
    std::string text5;
    std::string text6;
    std::string text7;
    std::string text8;
    std::string text9;

    const std::string& Key() const { return text1; }
    // At least 3 columns: text9 from column 0, text1 from 1, text2 from 2.
    void ReadRow(const DataNode& row);
};

}  // namespace datacenter
