// One exchange-traded fund with its returns over five periods: a row of "etf.txt", found by stock number.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/TablePreset.h"

class EtfPreset : public TablePreset<EtfPreset> {
public:
    static constexpr int32_t kType = 5;
    static constexpr const char* kClassName = "EtfPreset";
    static constexpr const char* kFileName = "etf.txt";

    std::string StockNo;
    std::string Name;
    float Daily = 0;
    float Weekly = 0;
    float Monthly = 0;
    float Quarterly = 0;
    float Annual = 0;

    void Serialize(DataNode& row, bool saving) override;

    // Accepts when the const char* user datum equals Name; two empty texts are equal.
    static bool MatchName(BasePreset* preset, intptr_t userData) {
        return MatchText(preset, &EtfPreset::Name, userData, true);
    }
};

inline const char* GetEtfPresetFile() {
    return EtfPreset::kFileName;
}
