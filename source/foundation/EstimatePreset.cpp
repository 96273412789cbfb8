// The estimate table's columns: how an EstimatePreset reads and writes its row.
#include "foundation/EstimatePreset.h"

void EstimatePreset::Serialize(DataNode& row, bool saving) {
    SerializeField(row, saving, "Time", Time);
    SerializeField(row, saving, "Multiple", Multiple);
}
