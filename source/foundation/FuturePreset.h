// One index futures contract and its underlying stock: a row of "future.txt", found by contract code.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/TablePreset.h"

class FuturePreset : public TablePreset<FuturePreset> {
public:
    static constexpr int32_t kType = 4;
    static constexpr const char* kClassName = "FuturePreset";
    static constexpr const char* kFileName = "future.txt";

    std::string Code;
    std::string Name;
    std::string StockNo;
    std::string StockName;

    void Serialize(DataNode& row, bool saving) override;

    // Accepts when the const char* user datum equals StockNo; two empty texts are equal.
    static bool MatchStockNo(BasePreset* preset, intptr_t userData) {
        return MatchText(preset, &FuturePreset::StockNo, userData, true);
    }
};

inline const char* GetFuturePresetFile() {
    return FuturePreset::kFileName;
}
