// The broker-branch table's columns and the tag filter of BrokerPreset.
#include "foundation/BrokerPreset.h"

// Ties each of a branch's nine fields to its column in both directions and answers tag queries on
// the result; a tag column missing on load leaves a new preset's flag at 0, which HasType takes as
// not carried.
void BrokerPreset::Serialize(DataNode& row, bool saving) {
    SerializeField(row, saving, "CodeNo", CodeNo);
    SerializeField(row, saving, "Name", Name);
    SerializeField(row, saving, "Keyword", Keyword);
    SerializeField(row, saving, "Type1", Type1);
    SerializeField(row, saving, "Type2", Type2);
    SerializeField(row, saving, "Type3", Type3);
    SerializeField(row, saving, "Type4", Type4);
    SerializeField(row, saving, "Type5", Type5);
    SerializeField(row, saving, "Type6", Type6);
}

bool BrokerPreset::HasType(BasePreset* preset, intptr_t userData) {
    // The cast also turns away null and presets of another class. The range test must precede the
    // indexing: datum 2 reads Type3, datum 6 is refused.
    const auto* broker = dynamic_cast<const BrokerPreset*>(preset);
    if (!broker || userData < 0 || userData > 5)
        return false;
    const int32_t tags[] = {broker->Type1, broker->Type2, broker->Type3,
                            broker->Type4, broker->Type5, broker->Type6};
    return tags[userData] > 0;
}
