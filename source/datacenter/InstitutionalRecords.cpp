// Readers of the institutional, futures-position, main-force and warrant-figure records.
#include "datacenter/InstitutionalRecords.h"

#include "datacenter/RecordReading.h"
#include "datacenter/ReplyRow.h"
#include "foundation/DataNode.h"

namespace datacenter {

namespace {

// Copies positional reply rows into the fields of the institutional records. Each record reader
// wraps its row in a ReplyRow and checks the column count before it writes, so a short row changes
// nothing. ReadCell then fills one field per column, and the field's type decides the conversion.
// The two market readers share ReadMarketFigures, which makes no check of its own and relies on
// theirs; they differ only in the column that supplies text1.
void ReadMarketFigures(MarketCorporateData& record, const ReplyRow& cells) {
    ReadCell(cells, 0, record.code);
    ReadCell(cells, 3, record.figure1);
    ReadCell(cells, 4, record.figure2);
    ReadCell(cells, 5, record.figure3);
    ReadCell(cells, 6, record.figure4);
}

}  // namespace

void MarketCorporateData::ReadRow(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(7))
        return;
    ReadMarketFigures(*this, cells);
    ReadCell(cells, 2, text1);
}

void MarketCorporateData::ReadRowAlt(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(7))
        return;
    ReadMarketFigures(*this, cells);
    ReadCell(cells, 0, text1);
}

void TXFChipsData::Read(const DataNode& row) {
    ReplyRow cells(row);
    // The highest index read below is 16, hence 17 columns.
    if (!cells.HasColumns(17))
        return;
    ReadCell(cells, 0, text1);
    // The order of the pointers is the column order: k = 0 puts column 5 into figure1, k = 7 puts
    // column 12 into figure8. Moving an entry moves a figure to another column.
    int32_t* const counts[] = {&figure1, &figure2, &figure3, &figure4,
                               &figure5, &figure6, &figure7, &figure8};
    for (size_t k = 0; k < 8; ++k)
        ReadCell(cells, 5 + k, *counts[k]);
    // Outside the loop because figure9 is a float and the columns stop being consecutive: 14 is
    // skipped.
    ReadCell(cells, 13, figure9);
    ReadCell(cells, 15, figure10);
    ReadCell(cells, 16, figure11);
}

void CorporateData::Read(const DataNode& row) {
    ReplyRow cells(row);
    // Column 50, read into figure43, sets this minimum.
    if (!cells.HasColumns(51))
        return;
    ReadCell(cells, 0, date);
    ReadCell(cells, 3, figure1);
    ReadCell(cells, 4, figure2);
    ReadCell(cells, 5, figure3);
    ReadCell(cells, 6, figure4);
    ReadCell(cells, 7, figure5);
    ReadCell(cells, 8, figure6);
    ReadCell(cells, 9, figure7);
    ReadCell(cells, 10, figure8);
    ReadCell(cells, 11, figure9);
    ReadCell(cells, 12, figure10);
    ReadCell(cells, 13, figure11);
    ReadCell(cells, 14, figure12);
    ReadCell(cells, 15, figure13);
    // The numbering leaves column order here: figure14 takes column 23, then figure15 to figure21
    // take columns 16 to 22. Column 24 is not read.
    ReadCell(cells, 23, figure14);
    ReadCell(cells, 16, figure15);
    ReadCell(cells, 17, figure16);
    ReadCell(cells, 18, figure17);
    ReadCell(cells, 19, figure18);
    ReadCell(cells, 20, figure19);
    ReadCell(cells, 21, figure20);
    ReadCell(cells, 22, figure21);
    ReadCell(cells, 25, figure22);
    ReadCell(cells, 26, figure23);
    ReadCell(cells, 27, figure24);
    ReadCell(cells, 28, figure25);
    ReadCell(cells, 29, figure26);
    ReadCell(cells, 30, figure27);
    ReadCell(cells, 31, figure28);
    ReadCell(cells, 32, figure29);
    ReadCell(cells, 33, figure30);
    // Jumps from column 33 to 37; the columns passed over are picked up by figure44 to figure47 at
    // the end.
    ReadCell(cells, 37, figure31);
    // Columns 40 and 39 are crossed on purpose of type: figure32 is a double, figure33 an integer.
    // From figure34 on, the column is the figure number plus 7.
    ReadCell(cells, 40, figure32);
    ReadCell(cells, 39, figure33);
    ReadCell(cells, 41, figure34);
    ReadCell(cells, 42, figure35);
    ReadCell(cells, 43, figure36);
    ReadCell(cells, 44, figure37);
    ReadCell(cells, 45, figure38);
    ReadCell(cells, 46, figure39);
    ReadCell(cells, 47, figure40);
    ReadCell(cells, 48, figure41);
    ReadCell(cells, 49, figure42);
    ReadCell(cells, 50, figure43);
    ReadCell(cells, 34, figure44);
    ReadCell(cells, 35, figure45);
    ReadCell(cells, 36, figure46);
    ReadCell(cells, 38, figure47);
}

void MainForceData::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(9))
        return;
    ReadCell(cells, 0, date);
    ReadCell(cells, 3, figure1);
    ReadCell(cells, 4, figure2);
    ReadCell(cells, 5, figure3);
    ReadCell(cells, 6, figure4);
    ReadCell(cells, 7, figure5);
    ReadCell(cells, 8, figure6);
}

void VouchersData::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(10))
        return;
    ReadCell(cells, 0, text1);
    // Column 0 fills both texts; text1 is the one Key() returns.
    ReadCell(cells, 0, text2);
    ReadCell(cells, 3, figure1);
    ReadCell(cells, 4, figure2);
    // Column 7 comes ahead of 5 and 6, so figure3, figure4 and figure5 do not follow the row's
    // order.
    ReadCell(cells, 7, figure3);
    ReadCell(cells, 5, figure4);
    ReadCell(cells, 6, figure5);
    ReadCell(cells, 8, figure6);
    ReadCell(cells, 9, figure7);
}

}  // namespace datacenter
