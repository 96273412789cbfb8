// One exchange-traded fund with its returns over five periods: a row of "etf.txt", found by stock number.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/BasePreset.h"

class PresetDB;

class EtfPreset : public BasePreset {
public:
    static constexpr int32_t kType = 5;

    std::string StockNo;
    std::string Name;
    float Daily = 0;
    float Weekly = 0;
    float Monthly = 0;
    float Quarterly = 0;
    float Annual = 0;

    void Serialize(DataNode& row, bool saving) override;
    int32_t GetType() const override { return kType; }
    const char* GetClassName() const override { return "EtfPreset"; }
    BasePreset* New() const override { return new EtfPreset(); }

    static PresetDB& Table();
    static bool LoadDefault();
    static bool LoadFile(const std::string& path);

    // Accepts when the const char* user datum equals Name; two empty texts are equal.
    static bool MatchName(BasePreset* preset, intptr_t userData);
};

const char* GetEtfPresetFile();
