// Readers of the shareholding, price-volume, shareholder and indicator records.
#include "datacenter/HoldingRecords.h"

#include <vector>

#include "datacenter/RecordReading.h"
#include "datacenter/ReplyRow.h"
#include "foundation/DataNode.h"
#include "foundation/ValueText.h"

namespace datacenter {

// Copies positional reply rows into typed records, cell by cell, each reader first checking that
// the row is long enough and otherwise leaving the record untouched. Price-volume nodes are the
// exception: their children are split into a half of prices and a half of volumes. Here the 15
// levels take three columns each from column 5, so the last level (k = 14) fills columns 47 to 49.
void ShareHoldingDistribution::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(51))
        return;
    ReadCell(cells, 0, keyText);
    ReadCell(cells, 3, totals.first);
    ReadCell(cells, 4, totals.second);
    for (int k = 0; k < kLevels; ++k)
        for (int m = 0; m < 3; ++m)
            ReadCell(cells, static_cast<size_t>(5 + 3 * k + m), levels[k][m]);
}

void ReadPriceVolumes(GuardedList<PriceVolume>& list, const DataNode& node) {
    // The day's "date" sits among the children; it is neither a price nor a volume.
    std::vector<const DataNode*> values;
    for (const DataNode& child : node.children)
        if (child.name != "date")
            values.push_back(&child);
    // Seven values give n = 3: values 0 to 2 are prices, 3 to 5 their volumes, and value 6 is
    // ignored.
    size_t n = values.size() / 2;
    GuardedListLock lock(list);
    for (size_t k = 0; k < n; ++k) {
        RefPtr<PriceVolume> level = MakeRef<PriceVolume>();
        level->priceText = values[k]->value;
        ParseFloat(values[k]->value, level->price);
        ParseInt(values[n + k]->value, level->volume);
        list.Add(level);
    }
}

void DayPriceVolume::Read(const DataNode& item) {
    ReadKey(item, "date", date);
    // Appends without clearing, so a record is meant to be read once.
    ReadPriceVolumes(priceVolumes, item);
}

bool ShareHolder::ReadCommon(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(7))
        return false;
    // Column 2 is read twice, as text for the key and further down as a number.
    ReadCell(cells, 2, text2);
    ReadCell(cells, 1, text1);
    ReadCell(cells, 0, text0);
    ReadCell(cells, 2, number2);
    ReadCell(cells, 3, number3);
    ReadCell(cells, 5, value5);
    return true;
}

void ShareHolder::ReadRow(const DataNode& row) {
    // A short row stops here too, before column 4 or 6 is touched.
    if (!ReadCommon(row))
        return;
    ReplyRow cells(row);
    ReadCell(cells, 4, text4);
    ReadCell(cells, 6, text6);
}

void ShareHolder::ReadRowAlt(const DataNode& row) {
    if (!ReadCommon(row))
        return;
    ReplyRow cells(row);
    ReadCell(cells, 4, altText4);
    ReadCell(cells, 6, altText6);
}

void IndicatorData::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(32))
        return;
    ReadCell(cells, 0, keyText);
    ReadCell(cells, 3, text3);
    ReadCell(cells, 4, text4);
    ReadCell(cells, 6, num6);
    // Two runs of seven side by side: k = 0 reads columns 15 and 22, k = 6 reads 21 and 28.
    for (int k = 0; k < 7; ++k) {
        ReadCell(cells, static_cast<size_t>(15 + k), num15to21[k]);
        ReadCell(cells, static_cast<size_t>(22 + k), num22to28[k]);
    }
    ReadCell(cells, 30, num30);
    ReadCell(cells, 7, real7);
    ReadCell(cells, 11, real11);
    ReadCell(cells, 12, real12);
    ReadCell(cells, 13, real13);
    ReadCell(cells, 8, real8);
    ReadCell(cells, 9, real9);
    ReadCell(cells, 10, real10);
    ReadCell(cells, 14, real14);
    ReadCell(cells, 29, real29);
    ReadCell(cells, 5, num5);
    ReadCell(cells, 31, num31);
    // Rows of 32 columns are valid and leave num32 as it was.
    if (cells.HasColumns(33))
        ReadCell(cells, 32, num32);
}

void StockFuture::ReadRow(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(3))
        return;
    // Column 0 is not the key: Key() returns text1, which comes from column 1.
    ReadCell(cells, 0, text9);
    ReadCell(cells, 1, text1);
    ReadCell(cells, 2, text2);
}

}  // namespace datacenter
