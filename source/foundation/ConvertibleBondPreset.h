// One convertible bond: a row of "convertible.txt", found by bond id, filled from the data centre's record.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/BasePreset.h"
#include "foundation/ConvertibleBondFields.h"

class PresetDB;

class ConvertibleBondPreset : public BasePreset, public ConvertibleBondFields {
public:
    static constexpr int32_t kType = 7;

    void Serialize(DataNode& row, bool saving) override;
    int32_t GetType() const override { return kType; }
    const char* GetClassName() const override { return "ConvertibleBondPreset"; }
    BasePreset* New() const override { return new ConvertibleBondPreset(); }

    // Copies all 39 fields one to one; the id and the table are untouched.
    void CopyFrom(const ConvertibleBondFields& record);

    static PresetDB& Table();
    static bool LoadDefault();
    static bool LoadFile(const std::string& path);

    // Accepts when the const char* user datum is not empty and equals stockId.
    static bool MatchStockId(BasePreset* preset, intptr_t userData);
};

const char* GetConvertibleBondPresetFile();
