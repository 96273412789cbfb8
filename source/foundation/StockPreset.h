// One listed or over-the-counter stock: a row of the stock table "stock.txt", found by its stock number.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/TablePreset.h"

class StockPreset : public TablePreset<StockPreset> {
public:
    static constexpr int32_t kType = 2;
    static constexpr const char* kClassName = "StockPreset";
    static constexpr const char* kFileName = "stock.txt";

    std::string StockNo;
    std::string Name;
    std::string Class;  // "TWSE" or "OTC"
    std::string IndustryCode;
    std::string IndustryName;
    std::string ClassifyCode;
    std::string Classification;
    int32_t NumberOfShares = 0;
    std::string GroupName;
    std::string Concepts;
    int32_t CommonStock = 0;
    std::string UpdateTime;
    int32_t IsListed = 0;  // 1 stock exchange, 2 over the counter
    int32_t IsETF = 0;
    std::string CommodityCode;
    std::string FutureName;
    int32_t DayTradingForbidden = 0;
    int32_t StopTrading = 0;
    int32_t InAttention = 0;
    int32_t FullDelivery = 0;
    int32_t InSplit = 0;
    int32_t InDisposal = 0;
    std::string ConvertibleBonds;
    std::string CB_ReceiveDate;
    float EPS = 0;
    float PER = 0;
    float YIELD = 0;

    void Serialize(DataNode& row, bool saving) override;

    // Traded on the stock exchange or over the counter.
    bool Listed() const { return IsListed == 1 || IsListed == 2; }
    // The table's listed stock of that number, or null.
    static const StockPreset* FindListed(const std::string& stockNo) {
        const StockPreset* stock = Find(stockNo);
        return stock && stock->Listed() ? stock : nullptr;
    }

    // Filters taking a const char* user datum: accept when the text is not empty and equals the field.
    static bool MatchIndustryName(BasePreset* preset, intptr_t userData) {
        return MatchText(preset, &StockPreset::IndustryName, userData, false);
    }
    static bool MatchClassification(BasePreset* preset, intptr_t userData) {
        return MatchText(preset, &StockPreset::Classification, userData, false);
    }
    static bool MatchName(BasePreset* preset, intptr_t userData) {
        return MatchText(preset, &StockPreset::Name, userData, false);
    }
    static bool MatchGroupName(BasePreset* preset, intptr_t userData) {
        return MatchText(preset, &StockPreset::GroupName, userData, false);
    }
};

inline const char* GetStockPresetFile() {
    return StockPreset::kFileName;
}
