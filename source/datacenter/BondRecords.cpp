// Readers of the convertible-bond list and detail rows, strategy bonds and the Brannic table.
#include "datacenter/BondRecords.h"

#include "datacenter/RecordReading.h"
#include "datacenter/ReplyRow.h"
#include "foundation/DataNode.h"

namespace datacenter {

// --- ConvertibleBond ---

void ConvertibleBond::Read(const DataNode& row) {
    // A row that fails the column check changes nothing, so the record keeps its earlier values.
    ReplyRow cells(row);
    if (!cells.HasColumns(kListColumns))
        return;
    // The numbers are column positions in the reply and do not follow the order of the fields: the
    // name is in column 3, after the stock in 1 and 2. A change in the reply's layout has to be
    // followed here number by number.
    ReadCell(cells, 0, cbId);
    ReadCell(cells, 3, name);
    ReadCell(cells, 1, stockId);
    ReadCell(cells, 2, stockName);
    ReadCell(cells, 4, tcri);
    ReadCell(cells, 5, issueType);
    ReadCell(cells, 9, issueBroker);
    ReadCell(cells, 11, premiumRate);
    ReadCell(cells, 12, conversionPrice);
    ReadCell(cells, 10, approvalDate);
    ReadCell(cells, 15, receiveDate);
    ReadCell(cells, 16, effectiveDate);
    ReadCell(cells, 21, expiryDate);
    ReadCell(cells, 17, inquiryBidDateBegin);
    ReadCell(cells, 18, inquiryBidDateEnd);
    ReadCell(cells, 19, listingDate);
    ReadCell(cells, 20, dismantlingDate);
    ReadCell(cells, 6, amount);
    ReadCell(cells, 7, issuePeriod);
    ReadCell(cells, 13, existance);
    ReadCell(cells, 14, sellBack);
    ReadCell(cells, 8, issuePrice);
    ReadCell(cells, 23, lastClose);
    ReadCell(cells, 24, spreadRate);
    ReadCell(cells, 25, volume);
    ReadCell(cells, 26, volume5Davg);
    ReadCell(cells, 27, revoke);
    ReadCell(cells, 28, endMonthBalance);
    ReadCell(cells, 29, minBidPrice);
    ReadCell(cells, 30, maxBidPrice);
    ReadCell(cells, 31, avgBidPrice);
    ReadCell(cells, 32, startStopingConversion);
    ReadCell(cells, 33, endStopingConversion);
}

// The detail row has a layout of its own. Column 10 is an issue price here but the approval date
// in the list row, so the two sets of numbers must not be mixed. Fields filled by Read are left
// alone.
void ConvertibleBond::ReadDetail(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(kDetailColumns))
        return;
    ReadCell(cells, 15, conversionShares);
    ReadCell(cells, 11, conversionPrice14399);
    ReadCell(cells, 18, refPrice14399);
    ReadCell(cells, 10, issuePrice14399);
    ReadCell(cells, 20, issueAmount14399);
    ReadCell(cells, 7, expiryDate14399);
}

bool ApplyBondDetailRow(GuardedList<ConvertibleBond>& bonds, const DataNode& row) {
    ReplyRow cells(row);
    // Checked before column 0 is read as the bond's key. ReadDetail repeats the check for callers
    // that come to it directly.
    if (!cells.HasColumns(ConvertibleBond::kDetailColumns))
        return false;
    // The reference held here keeps the bond alive while it is being changed. A detail row for a
    // bond that is not in the list is dropped, and false tells the caller so.
    RefPtr<ConvertibleBond> bond = bonds.Find(cells.Text(0));
    if (!bond)
        return false;
    // Screens read the bond list under its lock; the detail changes fields they show.
    GuardedListLock lock(bonds);
    bond->ReadDetail(row);
    return true;
}

// --- Keyed by service key ---

namespace {

// Ties a service key, given by its text id, to a member of the record. The member's type is part
// of the table's type, so an entry in the wrong table does not compile.
template <class Record, class Field>
struct KeyedField {
    int32_t textId;
    Field Record::*field;
};

// Record is deduced from both the record and the table, so the two must name exactly the same
// class. The size N comes from the array, and a table can grow without other changes.
template <class Record, class Field, size_t N>
void ReadKeyedFields(Record& record, const DataNode& item, const KeyedField<Record, Field> (&fields)[N]) {
    for (const KeyedField<Record, Field>& entry : fields)
        ReadKey(item, ServiceKey(entry.textId), record.*entry.field);
}

// Flags arrive as text and need the value to compare with, "Y", so they cannot go through
// ReadKeyedFields.
template <class Record, size_t N>
void ReadKeyedFlags(Record& record, const DataNode& item, const KeyedField<Record, bool> (&fields)[N]) {
    for (const KeyedField<Record, bool>& entry : fields)
        ReadKeyFlag(item, ServiceKey(entry.textId), "Y", record.*entry.field);
}

// yyyymmdd becomes yyyy-mm-dd; any other length is kept as it came.
void DashDate(std::string& date) {
    if (date.size() != 8)
        return;
    // The later dash goes in first, so position 4 is still right for the other: 20240315 becomes
    // 202403-15, then 2024-03-15. The other way round would give 2024-0-315.
    date.insert(6, 1, '-');
    date.insert(4, 1, '-');
}

using S = ConvertibleBondStrategyFields;

// The ids do not run in step with the field numbers: 10011 fills text10 and 10008 fills text11.
// Each pair has to be kept as a unit.
constexpr KeyedField<S, std::string> kStrategyTexts[] = {
    {10001, &S::text1},  {10002, &S::text3},  {10003, &S::text4},  {10004, &S::text5},  {10005, &S::text7},
    {10006, &S::text8},  {10007, &S::text9},  {10011, &S::text10}, {10008, &S::text11}, {10009, &S::text12},
    {10010, &S::text13}, {10065, &S::text14}, {10037, &S::text15}, {10062, &S::text16},
};
// The figures share one numbering across the float and integer tables, so figure8 to figure10 are
// found in the next table.
constexpr KeyedField<S, float> kStrategyFloats[] = {
    {10012, &S::figure1},  {10013, &S::figure2},  {10014, &S::figure3},  {10017, &S::figure4},
    {10015, &S::figure5},  {10016, &S::figure6},  {10018, &S::figure7},  {10022, &S::figure11},
    {10061, &S::figure12}, {10038, &S::figure15}, {10036, &S::figure16},
};
constexpr KeyedField<S, int32_t> kStrategyInts[] = {
    {10019, &S::figure8},  {10020, &S::figure9},  {10021, &S::figure10}, {10040, &S::figure13},
    {10039, &S::figure14}, {10063, &S::figure17}, {10064, &S::figure18},
};
constexpr KeyedField<S, bool> kStrategyFlags[] = {
    {10023, &S::flag1}, {10024, &S::flag2}, {10025, &S::flag3}, {10026, &S::flag4},
    {10027, &S::flag5}, {10028, &S::flag6}, {10030, &S::flag7}, {10029, &S::flag8},
};

using B = ConvertibleBond_Brannic;

// The same id can go to another field than in the strategy tables: 10007 fills text7 here and
// text9 there.
constexpr KeyedField<B, std::string> kBrannicTexts[] = {
    {10001, &B::text1}, {10002, &B::text2}, {10003, &B::text3}, {10004, &B::text4}, {10054, &B::text5},
    {10006, &B::text6}, {10007, &B::text7}, {10010, &B::text8}, {10053, &B::text9}, {10072, &B::text10},
};
constexpr KeyedField<B, float> kBrannicFloats[] = {
    {10036, &B::figure1},  {10012, &B::figure3},  {10055, &B::figure4},  {10016, &B::figure5},
    {10038, &B::figure6},  {10041, &B::figure9},  {10042, &B::figure10}, {10043, &B::figure11},
    {10045, &B::figure13}, {10050, &B::figure18}, {10051, &B::figure19}, {10052, &B::figure20},
    {10056, &B::figure21}, {10068, &B::figure22}, {10069, &B::figure23}, {10070, &B::figure24},
};
constexpr KeyedField<B, int32_t> kBrannicInts[] = {
    {10057, &B::figure2},  {10039, &B::figure7},  {10040, &B::figure8},  {10044, &B::figure12},
    {10046, &B::figure14}, {10047, &B::figure15}, {10048, &B::figure16}, {10049, &B::figure17},
};
constexpr KeyedField<B, bool> kBrannicFlags[] = {
    {10066, &B::flag1},
    {10067, &B::flag2},
};

}  // namespace

void ConvertibleBondStrategy::Read(const DataNode& item) {
    // The tables are typed on the base class. Passing *this directly would deduce the derived
    // class for Record, conflict with the tables and fail to compile.
    ConvertibleBondStrategyFields& fields = *this;
    ReadKeyedFields(fields, item, kStrategyTexts);
    ReadKeyedFields(fields, item, kStrategyFloats);
    ReadKeyedFields(fields, item, kStrategyInts);
    ReadKeyedFlags(fields, item, kStrategyFlags);
}

void ConvertibleBond_Brannic::Read(const DataNode& item) {
    ReadKeyedFields(*this, item, kBrannicTexts);
    ReadKeyedFields(*this, item, kBrannicFloats);
    ReadKeyedFields(*this, item, kBrannicInts);
    ReadKeyedFlags(*this, item, kBrannicFlags);
    // Has to follow the reads that fill the two texts. A date that already has its dashes is 10
    // characters long and passes unchanged.
    DashDate(text9);
    DashDate(text10);
}

}  // namespace datacenter
