// Readers of the stock, sector and snapshot records.
#include "datacenter/StockRecords.h"

#include <cstring>
#include <string_view>

#include "datacenter/RecordReading.h"
#include "foundation/DataNode.h"
#include "foundation/TextEncoding.h"
#include "foundation/ValueText.h"

namespace datacenter {

// Fills stock, sector and snapshot records from parsed reply items, one field per named child.
// Each Read works on the record it is called on and hands nothing on to another record. Where a
// service uses several names for one figure, the names are read in turn into the same field, so
// the order of those lines decides which name wins. Industry::Read is the exception in shape: it
// also takes a value by position and scales an amount by its unit word.
void Stock::Read(const DataNode& item) {
    ReadKey(item, "stock_no", stockNo);
    ReadKey(item, "stockNo", stockNo);
    ReadKey(item, "symbol", stockNo);
    ReadKey(item, "sort", sort);
}

void Stock::ReadRow(const DataNode& row) {
    ReadCell(ReplyRow(row), 0, stockNo);
}

// Does not go through Stock::Read, so "stock_no", "stockNo" and "sort" are not looked at and sort
// keeps its value.
void StrategyStock::Read(const DataNode& item) {
    ReadKey(item, "symbol", stockNo);
    ReadKey(item, "datetime", datetime);
    ReadKey(item, "price", price);
    ReadKey(item, "change", change);
    ReadKey(item, "change_range", change_range);
}

void TreasureStock::Read(const DataNode& item) {
    ReadKey(item, "stockNo", stockNo);
    ReadKey(item, "time", time);
    ReadKey(item, "pxSpread", pxSpread);
    ReadKey(item, "pxSpreadRate", pxSpreadRate);
    ReadKey(item, "close", close);
    ReadKey(item, "close_price", close);
    ReadKey(item, "value3", value3);
    ReadKey(item, "value4", value4);
}

void EnergySurgeLog::Read(const DataNode& item) {
    ReadKey(item, "stockNo", stockNo);
    ReadKey(item, "triggerTime", triggerTime);
    ReadKey(item, "triggerPrice", triggerPrice);
    ReadKey(item, "pxSpread", pxSpread);
    ReadKey(item, "pxSpreadRate", pxSpreadRate);
}

void IndustryDistrib::Read(const DataNode& item) {
    // The item's name doubles as the record's key, so two groups of the same name have equal keys.
    ReadKey(item, "name", key);
    ReadKey(item, "name", name);
    ReadKey(item, "mvPercentage", mvPercentage);
}

void IndustryStock::Read(const DataNode& item) {
    ReadKey(item, "symbol", symbol);
    ReadKey(item, "name", name);
    ReadKey(item, "sector", sector);
}

namespace {

// The factor of the unit word that follows the number: the rest of the text from its first multi-byte
// character on. A text of single-byte characters only, or another word, is not scaled.
float UnitFactor(const std::string& text) {
    for (int offset = 0; offset < static_cast<int>(text.size());) {
        int size = Utf8CharSize(text.c_str(), offset);
        // A size of 0 or less would leave the offset standing still and the loop endless, so the
        // text then counts as unscaled.
        if (size <= 0)
            break;
        if (size > 1) {
            // The rest runs to the end of the text, so anything after the unit word, even a space,
            // makes the comparison fail and the factor 1.
            std::string_view rest(text.c_str() + offset, text.size() - static_cast<size_t>(offset));
            if (rest == kUnitTenThousand)
                return 1e4f;
            if (rest == kUnitHundredMillion)
                return 1e8f;
            return 1.0f;
        }
        offset += size;
    }
    return 1.0f;
}

}  // namespace

void Industry::Read(const DataNode& item) {
    // The code is taken by position, so the order of the item's children matters. An item without
    // children keeps the old code and key.
    if (!item.children.empty()) {
        code = item.children.front().value;
        key = code;
    }
    ReadKey(item, ServiceKey(152), value152);
    ReadKey(item, ServiceKey(160), value160);
    ReadKey(item, ServiceKey(68), value68);
    if (const DataNode* amount = FindItemChild(item, ServiceKey(60))) {
        ParseFloat(amount->value, value60);
        // The number is parsed first and then scaled: "12.5" followed by the ten-thousand word
        // gives 12.5 * 10^4 = 125000.
        value60 *= UnitFactor(amount->value);
    }
}

void StockSellBuy::Read(const DataNode& item) {
    ReadKey(item, "symbol", symbol);
    ReadKey(item, "sell", sell);
    ReadKey(item, "buy", buy);
}

void StockEstimateVolume::Read(const DataNode& item) {
    ReadKey(item, "symbol", symbol);
    ReadKey(item, "datetime", datetime);
    ReadKey(item, "volume", volume);
}

void StockBest5::Read(const DataNode& item) {
    ReadKey(item, "symbol", symbol);
    ReadKey(item, "depthBuy", depthBuy);
    ReadKey(item, "depthSell", depthSell);
}

}  // namespace datacenter
