// The convertible-bond table's columns (with the old misspelt ones) and the copy from the data centre.
#include "foundation/ConvertibleBondPreset.h"

#include "foundation/DataNode.h"

namespace {

// Issue type and broker were once stored under misspelt columns. Both spellings are read (the correct one
// wins) and both are written, so a table saved under the header it was loaded with keeps the two fields.
void SerializeAliased(DataNode& row, bool saving, const char* column, const char* oldColumn,
                      std::string& field) {
    if (saving) {
        // An existing child is overwritten, so saving twice into one row adds no duplicates. Each
        // reference is used up before the next call, which may append and thereby move the
        // children.
        row.GetOrAddChild(column).value = field;
        row.GetOrAddChild(oldColumn).value = field;
        return;
    }
    // Presence decides, not content: an empty value under the correct column still wins over a
    // filled old one. A row with only the old column loads from that, and with neither the field
    // keeps its value. FindChild also moves the row's cursor.
    if (const DataNode* child = row.FindChild(column))
        field = child->value;
    else if (const DataNode* old = row.FindChild(oldColumn))
        field = old->value;
}

}  // namespace

// Loading finds each column by name, so the order of these calls does not matter to it. The
// field's type selects the SerializeField overload, and with it the text conversion.
void ConvertibleBondPreset::Serialize(DataNode& row, bool saving) {
    SerializeField(row, saving, "cbId", cbId);
    SerializeField(row, saving, "name", name);
    SerializeField(row, saving, "stockId", stockId);
    SerializeField(row, saving, "stockName", stockName);
    SerializeField(row, saving, "tcri", tcri);
    // These two go through SerializeAliased so that rows under either spelling load.
    SerializeAliased(row, saving, "issueType", "issuType", issueType);
    SerializeAliased(row, saving, "issueBroker", "issuBroker", issueBroker);
    SerializeField(row, saving, "premiumRate", premiumRate);
    SerializeField(row, saving, "conversionPrice", conversionPrice);
    SerializeField(row, saving, "approvalDate", approvalDate);
    SerializeField(row, saving, "receiveDate", receiveDate);
    SerializeField(row, saving, "effectiveDate", effectiveDate);
    SerializeField(row, saving, "expiryDate", expiryDate);
    SerializeField(row, saving, "inquiryBidDateBegin", inquiryBidDateBegin);
    SerializeField(row, saving, "inquiryBidDateEnd", inquiryBidDateEnd);
    SerializeField(row, saving, "listingDate", listingDate);
    SerializeField(row, saving, "dismantlingDate", dismantlingDate);
    SerializeField(row, saving, "amount", amount);
    SerializeField(row, saving, "issuePeriod", issuePeriod);
    // The column string must match the table's header letter for letter, odd spelling included;
    // with another name the field would silently keep its old value on load.
    SerializeField(row, saving, "existance", existance);
    SerializeField(row, saving, "sellBack", sellBack);
    SerializeField(row, saving, "issuePrice", issuePrice);
    SerializeField(row, saving, "lastClose", lastClose);
    SerializeField(row, saving, "spreadRate", spreadRate);
    SerializeField(row, saving, "volume", volume);
    SerializeField(row, saving, "volume5Davg", volume5Davg);
    SerializeField(row, saving, "revoke", revoke);
    SerializeField(row, saving, "endMonthBalance", endMonthBalance);
    SerializeField(row, saving, "minBidPrice", minBidPrice);
    SerializeField(row, saving, "maxBidPrice", maxBidPrice);
    SerializeField(row, saving, "avgBidPrice", avgBidPrice);
    // The same holds for the spelling of this column and the next.
    SerializeField(row, saving, "startStopingConversion", startStopingConversion);
    SerializeField(row, saving, "endStopingConversion", endStopingConversion);
    SerializeField(row, saving, "conversionShares", conversionShares);
    SerializeField(row, saving, "conversionPrice14399", conversionPrice14399);
    SerializeField(row, saving, "refPrice14399", refPrice14399);
    SerializeField(row, saving, "issuePrice14399", issuePrice14399);
    SerializeField(row, saving, "issueAmount14399", issueAmount14399);
    SerializeField(row, saving, "expiryDate14399", expiryDate14399);
}

void ConvertibleBondPreset::CopyFrom(const ConvertibleBondFields& record) {
    // The cast limits the assignment to the inherited fields, so the preset's id, owner and
    // reference count stay out of it. Strings are copied, so the record need not outlive the call.
    static_cast<ConvertibleBondFields&>(*this) = record;
}
