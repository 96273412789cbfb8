// The futures table "future.txt": columns, loaders and filter of FuturePreset.
#include "foundation/FuturePreset.h"

#include "foundation/PresetDB.h"

void FuturePreset::Serialize(DataNode& row, bool saving) {
    SerializeField(row, saving, "Code", Code);
    SerializeField(row, saving, "StockNo", StockNo);
    SerializeField(row, saving, "StockName", StockName);
    SerializeField(row, saving, "Name", Name);
}

PresetDB& FuturePreset::Table() {
    static PresetDB table;
    return table;
}

bool FuturePreset::LoadDefault() {
    Table().RegisterPrototype(new FuturePreset());
    return Table().Load(GetFuturePresetFile(), true);
}

bool FuturePreset::LoadFile(const std::string& path) {
    return Table().Load(path.c_str(), true);
}

bool FuturePreset::MatchStockNo(BasePreset* preset, intptr_t userData) {
    const auto* future = dynamic_cast<const FuturePreset*>(preset);
    return future && future->StockNo == FilterText(userData);
}

const char* GetFuturePresetFile() {
    return "future.txt";
}
