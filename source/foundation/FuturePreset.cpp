// The futures table's columns: how a FuturePreset reads and writes its row.
#include "foundation/FuturePreset.h"

void FuturePreset::Serialize(DataNode& row, bool saving) {
    SerializeField(row, saving, "Code", Code);
    SerializeField(row, saving, "StockNo", StockNo);
    SerializeField(row, saving, "StockName", StockName);
    SerializeField(row, saving, "Name", Name);
}
