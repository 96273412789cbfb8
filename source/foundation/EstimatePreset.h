// One minute of the trading day with the multiple that estimates the whole day's amount; id hour*100+minute.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/TablePreset.h"

class EstimatePreset : public TablePreset<EstimatePreset> {
public:
    static constexpr int32_t kType = 6;
    static constexpr const char* kClassName = "EstimatePreset";
    static constexpr const char* kFileName = "estimate.txt";

    int32_t Time = 0;
    float Multiple = 0;

    void Serialize(DataNode& row, bool saving) override;
};

inline const char* GetEstimatePresetFile() {
    return EstimatePreset::kFileName;
}
