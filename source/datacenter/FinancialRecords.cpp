// Readers of the performance, dividend, expenditure, profit, holding, revenue and basic-data records.
#include "datacenter/FinancialRecords.h"

#include "datacenter/RecordReading.h"
#include "datacenter/ReplyRow.h"
#include "foundation/DataNode.h"

namespace datacenter {

// Turns positional reply rows into financial records. Each reader wraps its row in a ReplyRow,
// checks the column count and then copies cells by fixed index through the ReadCell overload that
// matches the field's type. The two overloads here add the empty flag, which the reader needs
// because an empty cell leaves the number as it was.
void ReadCell(const ReplyRow& row, size_t column, OptionalFigure<float>& figure) {
    ReadCell(row, column, figure.value);
    figure.empty = row.IsEmpty(column);
}

void ReadCell(const ReplyRow& row, size_t column, OptionalFigure<double>& figure) {
    ReadCell(row, column, figure.value);
    figure.empty = row.IsEmpty(column);
}

// --- PerformanceData ---

PerformanceData::PerformanceData() {
    // A record whose row was too short then reports its figures as empty rather than as real
    // zeros.
    for (OptionalFigure<double>& figure : figures_)
        figure.empty = true;
}

const OptionalFigure<double>& PerformanceData::Figure(int k) const {
    static const OptionalFigure<double> kNone{0.0, true};
    // Figure(0) and Figure(94) both yield the shared empty zero, which is static, so the returned
    // reference stays valid.
    return k >= 1 && k <= kFigures ? figures_[k] : kNone;
}

bool PerformanceData::IsFloatFigure(int k) {
    return (k >= 9 && k <= 12) || (k >= 22 && k <= 31) || k == 41 || k == 42 || k == 46;
}

void PerformanceData::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(92))
        return;
    ReadCell(cells, 0, date);
    // A row of 93 columns is treated like one of 92: figures 92 and 93 are read together or not at
    // all.
    int last = cells.HasColumns(94) ? kFigures : 91;
    for (int k = 1; k <= last; ++k) {
        OptionalFigure<double>& figure = figures_[k];
        if (IsFloatFigure(k)) {
            // Read at single precision, as the service means it, so the value is the float's.
            OptionalFigure<float> single{static_cast<float>(figure.value), figure.empty};
            // `single` was seeded with the stored value and flag because an empty cell leaves the
            // value alone; writing it back then changes nothing but the flag.
            ReadCell(cells, static_cast<size_t>(k), single);
            figure.value = single.value;
            figure.empty = single.empty;
        } else {
            ReadCell(cells, static_cast<size_t>(k), figure);
        }
    }
}

void PerformanceSumData::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(32))
        return;
    ReadCell(cells, 0, date);
    for (int k = 1; k <= kFigures; ++k) {
        if (k == 1 || k == 13) {
            // Seeding from the stored figure keeps it when the cell is empty. The detour through
            // float rounds the value, so 0.1 is held as about 0.100000001.
            float single = static_cast<float>(figures_[k]);
            ReadCell(cells, static_cast<size_t>(k), single);
            figures_[k] = single;
        } else {
            ReadCell(cells, static_cast<size_t>(k), figures_[k]);
        }
    }
}

void SeasonDividendData::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(33))
        return;
    ReadCell(cells, 0, text1);
    for (size_t q = 0; q < 4; ++q) {
        // Column 0 is the key, so quarter q starts at 1 + 8q: quarter 0 covers columns 1 to 8 and
        // quarter 3 covers 25 to 32, which is why 33 columns are required.
        size_t b = 1 + 8 * q;
        ReadCell(cells, b, text2[q]);
        ReadCell(cells, b + 1, text3[q]);
        ReadCell(cells, b + 2, text4[q]);
        ReadCell(cells, b + 3, figure2[q]);
        ReadCell(cells, b + 4, figure3[q]);
        ReadCell(cells, b + 5, figure4[q]);
        ReadCell(cells, b + 6, figure1[q]);
        ReadCell(cells, b + 7, figure5[q]);
        figure1Empty[q] = cells.IsEmpty(b + 6);
        // The text "null" is not empty, so for such a cell figure1Null is true while figure1Empty
        // is false; a caller has to test both.
        figure1Null[q] = cells.Text(b + 6) == "null";
        figure2Empty[q] = cells.IsEmpty(b + 3);
        figure3Empty[q] = cells.IsEmpty(b + 4);
        figure4Empty[q] = cells.IsEmpty(b + 5);
        figure4Null[q] = cells.Text(b + 5) == "null";
        figure5Empty[q] = cells.IsEmpty(b + 7);
    }
}

void ETF_DividendData::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(8))
        return;
    ReadCell(cells, 0, text1);
    ReadCell(cells, 1, text2);
    // Column 2 is not read, and the columns below are out of numeric order: figure2 takes column 6
    // and figure3 column 5.
    ReadCell(cells, 3, text3);
    ReadCell(cells, 7, text4);
    ReadCell(cells, 4, figure1);
    ReadCell(cells, 6, figure2);
    ReadCell(cells, 5, figure3);
}

void CapitalExpenditure::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(2))
        return;
    ReadCell(cells, 0, date);
    ReadCell(cells, 1, figure1);
}

void NetProfileData::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(6))
        return;
    ReadCell(cells, 0, text1);
    ReadCell(cells, 1, text2);
    // Column 2 is skipped, so from here on the field numbers and column numbers no longer run in
    // step.
    ReadCell(cells, 3, figure1);
    ReadCell(cells, 4, figure2);
    ReadCell(cells, 5, figure3);
}

void SupervisorData::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(6))
        return;
    ReadCell(cells, 0, date);
    ReadCell(cells, 1, figure1);
    ReadCell(cells, 2, figure2);
    ReadCell(cells, 3, figure3);
    ReadCell(cells, 4, figure4);
    ReadCell(cells, 5, figure5);
}

void MonthlyRevenue::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(6))
        return;
    ReadCell(cells, 0, date);
    ReadCell(cells, 1, figure1);
    ReadCell(cells, 2, figure2);
    ReadCell(cells, 3, figure3);
    ReadCell(cells, 4, figure4);
    ReadCell(cells, 5, figure5);
    // The seventh column is optional; without it figure6 keeps both its value and its flag.
    if (cells.HasColumns(7))
        ReadCell(cells, 6, figure6);
}

void BasicData::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(30))
        return;
    ReadCell(cells, 0, text1);
    ReadCell(cells, 4, text2);
    ReadCell(cells, 5, text3);
    ReadCell(cells, 6, figure1);
    ReadCell(cells, 7, text4);
    ReadCell(cells, 8, text5);
    ReadCell(cells, 9, text6);
    ReadCell(cells, 11, text7);
    ReadCell(cells, 12, text8);
    ReadCell(cells, 13, text9);
    // text10 takes column 10, out of sequence with its neighbours; check the index, not the field
    // number, when changing this mapping.
    ReadCell(cells, 10, text10);
    ReadCell(cells, 17, text11);
    ReadCell(cells, 19, text12);
    ReadCell(cells, 20, text13);
    ReadCell(cells, 21, text14);
    ReadCell(cells, 22, text15);
    ReadCell(cells, 23, text16);
    // An empty cell leaves the default of 10 in place.
    ReadCell(cells, 24, figure2);
    ReadCell(cells, 28, figure3);
    ReadCell(cells, 29, text17);
}

}  // namespace datacenter
