// The estimate table "estimate.txt": columns and loaders of EstimatePreset.
#include "foundation/EstimatePreset.h"

#include "foundation/PresetDB.h"

void EstimatePreset::Serialize(DataNode& row, bool saving) {
    SerializeField(row, saving, "Time", Time);
    SerializeField(row, saving, "Multiple", Multiple);
}

PresetDB& EstimatePreset::Table() {
    static PresetDB table;
    return table;
}

bool EstimatePreset::LoadDefault() {
    Table().RegisterPrototype(new EstimatePreset());
    return Table().Load(GetEstimatePresetFile(), true);
}

bool EstimatePreset::LoadFile(const std::string& path) {
    return Table().Load(path.c_str(), true);
}

const char* GetEstimatePresetFile() {
    return "estimate.txt";
}
