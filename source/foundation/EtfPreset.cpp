// The ETF table's columns: how an EtfPreset reads and writes its row.
#include "foundation/EtfPreset.h"

void EtfPreset::Serialize(DataNode& row, bool saving) {
    SerializeField(row, saving, "StockNo", StockNo);
    SerializeField(row, saving, "Name", Name);
    SerializeField(row, saving, "Daily", Daily);
    SerializeField(row, saving, "Weekly", Weekly);
    SerializeField(row, saving, "Monthly", Monthly);
    SerializeField(row, saving, "Quarterly", Quarterly);
    SerializeField(row, saving, "Annual", Annual);
}
