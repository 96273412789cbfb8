// One index futures contract and its underlying stock: a row of "future.txt", found by contract code.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/BasePreset.h"

class PresetDB;

class FuturePreset : public BasePreset {
public:
    static constexpr int32_t kType = 4;

    std::string Code;
    std::string Name;
    std::string StockNo;
    std::string StockName;

    void Serialize(DataNode& row, bool saving) override;
    int32_t GetType() const override { return kType; }
    const char* GetClassName() const override { return "FuturePreset"; }
    BasePreset* New() const override { return new FuturePreset(); }

    static PresetDB& Table();
    static bool LoadDefault();
    static bool LoadFile(const std::string& path);

    // Accepts when the const char* user datum equals StockNo; two empty texts are equal.
    static bool MatchStockNo(BasePreset* preset, intptr_t userData);
};

const char* GetFuturePresetFile();
