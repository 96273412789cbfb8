// One broker branch with its six tag flags: a row of "broker.txt", found by branch code.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/TablePreset.h"

class BrokerPreset : public TablePreset<BrokerPreset> {
public:
    static constexpr int32_t kType = 3;
    static constexpr const char* kClassName = "BrokerPreset";
    static constexpr const char* kFileName = "broker.txt";

    std::string CodeNo;
    std::string Name;
    std::string Keyword;
    // Tag flags: above 0 marks the branch as carrying the tag.
    int32_t Type1 = 0;
    int32_t Type2 = 0;
    int32_t Type3 = 0;
    int32_t Type4 = 0;
    int32_t Type5 = 0;
    int32_t Type6 = 0;

    void Serialize(DataNode& row, bool saving) override;

    // The user datum is a tag index k from 0 to 5; accepts when Type(k+1) is above 0.
    static bool HasType(BasePreset* preset, intptr_t userData);
};

inline const char* GetBrokerPresetFile() {
    return BrokerPreset::kFileName;
}
