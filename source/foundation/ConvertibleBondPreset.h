// One convertible bond: a row of "convertible.txt", found by bond id, filled from the data centre's record.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/ConvertibleBondFields.h"
#include "foundation/TablePreset.h"

class ConvertibleBondPreset : public TablePreset<ConvertibleBondPreset>, public ConvertibleBondFields {
public:
    static constexpr int32_t kType = 7;
    static constexpr const char* kClassName = "ConvertibleBondPreset";
    static constexpr const char* kFileName = "convertible.txt";

    void Serialize(DataNode& row, bool saving) override;

    // Copies all 39 fields one to one; the id and the table are untouched.
    void CopyFrom(const ConvertibleBondFields& record);

    // Accepts when the const char* user datum is not empty and equals stockId.
    static bool MatchStockId(BasePreset* preset, intptr_t userData) {
        return MatchText(preset, &ConvertibleBondPreset::stockId, userData, false);
    }
};

inline const char* GetConvertibleBondPresetFile() {
    return ConvertibleBondPreset::kFileName;
}
