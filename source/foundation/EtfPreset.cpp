// The ETF table "etf.txt": columns, loaders and filter of EtfPreset.
#include "foundation/EtfPreset.h"

#include "foundation/PresetDB.h"

void EtfPreset::Serialize(DataNode& row, bool saving) {
    SerializeField(row, saving, "StockNo", StockNo);
    SerializeField(row, saving, "Name", Name);
    SerializeField(row, saving, "Daily", Daily);
    SerializeField(row, saving, "Weekly", Weekly);
    SerializeField(row, saving, "Monthly", Monthly);
    SerializeField(row, saving, "Quarterly", Quarterly);
    SerializeField(row, saving, "Annual", Annual);
}

PresetDB& EtfPreset::Table() {
    static PresetDB table;
    return table;
}

bool EtfPreset::LoadDefault() {
    Table().RegisterPrototype(new EtfPreset());
    return Table().Load(GetEtfPresetFile(), true);
}

bool EtfPreset::LoadFile(const std::string& path) {
    return Table().Load(path.c_str(), true);
}

bool EtfPreset::MatchName(BasePreset* preset, intptr_t userData) {
    const auto* etf = dynamic_cast<const EtfPreset*>(preset);
    return etf && etf->Name == FilterText(userData);
}

const char* GetEtfPresetFile() {
    return "etf.txt";
}
