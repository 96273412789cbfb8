// One minute of the trading day with the multiple that estimates the whole day's amount; id hour*100+minute.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/BasePreset.h"

class PresetDB;

class EstimatePreset : public BasePreset {
public:
    static constexpr int32_t kType = 6;

    int32_t Time = 0;
    float Multiple = 0;

    void Serialize(DataNode& row, bool saving) override;
    int32_t GetType() const override { return kType; }
    const char* GetClassName() const override { return "EstimatePreset"; }
    BasePreset* New() const override { return new EstimatePreset(); }

    static PresetDB& Table();
    static bool LoadDefault();
    static bool LoadFile(const std::string& path);
};

const char* GetEstimatePresetFile();
