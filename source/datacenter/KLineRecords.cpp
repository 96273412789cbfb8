// Readers of the K-line, minute, futures, surprise-index, comparison and fund-flow records.
#include "datacenter/KLineRecords.h"

#include "datacenter/RecordReading.h"
#include "datacenter/ReplyRow.h"
#include "foundation/DataNode.h"
#include "foundation/ValueText.h"

namespace datacenter {

// --- CandleChartData and MarketChartData ---

void CandleChartData::ReadWideRow(const DataNode& row) {
    ReplyRow cells(row);
    // The minimum belongs to the row form, not to the highest index used, which is 49.
    if (!cells.HasColumns(kWideColumns))
        return;
    ReadCell(cells, 0, date);
    ReadCell(cells, 3, open);
    ReadCell(cells, 4, high);
    ReadCell(cells, 5, low);
    ReadCell(cells, 6, close);
    // This form has columns for figure1 to figure4 but none for figure7 to figure11, which keep
    // their values.
    ReadCell(cells, 23, figure1);
    ReadCell(cells, 24, figure2);
    ReadCell(cells, 25, figure3);
    ReadCell(cells, 26, figure4);
    ReadCell(cells, 7, volume);
    ReadCell(cells, 8, figure5);
    ReadCell(cells, 9, figure6);
    ReadCell(cells, 22, price);
    ReadCell(cells, 10, figure12);
    ReadCell(cells, 11, figure13);
    ReadCell(cells, 12, figure14);
    ReadCell(cells, 13, figure15);
    ReadCell(cells, 14, figure16);
    ReadCell(cells, 19, figure17);
    ReadCell(cells, 20, figure18);
    ReadCell(cells, 21, figure19);
    ReadCell(cells, 42, figure20);
    ReadCell(cells, 43, figure21);
    ReadCell(cells, 49, figure22);
}

namespace {

// The plain and shifted forms are one layout; the shifted one starts a column later.
void ReadPlainLayout(CandleChartData& bar, const ReplyRow& cells, size_t shift) {
    // With shift 0 the date is column 0 and the close column 6; with shift 1 they are columns 1
    // and 7, and column 0 goes unread. The highest index is 37 + shift, so the minimums of 38 and
    // 39 columns checked by the callers just cover it.
    ReadCell(cells, 0 + shift, bar.date);
    ReadCell(cells, 3 + shift, bar.open);
    ReadCell(cells, 4 + shift, bar.high);
    ReadCell(cells, 5 + shift, bar.low);
    ReadCell(cells, 6 + shift, bar.close);
    // Columns 10, 11 and 12 go to figure1, figure3 and figure4: figure2 has no column in this
    // layout, nor do figure20 to figure22.
    ReadCell(cells, 10 + shift, bar.figure1);
    ReadCell(cells, 11 + shift, bar.figure3);
    ReadCell(cells, 12 + shift, bar.figure4);
    ReadCell(cells, 7 + shift, bar.volume);
    ReadCell(cells, 8 + shift, bar.figure5);
    ReadCell(cells, 9 + shift, bar.figure6);
    ReadCell(cells, 31 + shift, bar.price);
    ReadCell(cells, 22 + shift, bar.figure7);
    ReadCell(cells, 23 + shift, bar.figure8);
    ReadCell(cells, 24 + shift, bar.figure9);
    ReadCell(cells, 25 + shift, bar.figure10);
    ReadCell(cells, 26 + shift, bar.figure11);
    ReadCell(cells, 13 + shift, bar.figure12);
    ReadCell(cells, 14 + shift, bar.figure13);
    ReadCell(cells, 15 + shift, bar.figure14);
    ReadCell(cells, 16 + shift, bar.figure15);
    ReadCell(cells, 17 + shift, bar.figure16);
    ReadCell(cells, 35 + shift, bar.figure17);
    ReadCell(cells, 36 + shift, bar.figure18);
    ReadCell(cells, 37 + shift, bar.figure19);
}

// Takes the three columns that ReadPlainLayout passes over between the price at 31 and figure17 at
// 35. The caller must have checked the row's length for the same shift.
void ReadMarketFigures(MarketChartData& bar, const ReplyRow& cells, size_t shift) {
    ReadCell(cells, 32 + shift, bar.figure23);
    ReadCell(cells, 33 + shift, bar.figure24);
    ReadCell(cells, 34 + shift, bar.figure25);
}

}  // namespace

// The caller has to know the row's form. A shifted row of 39 columns passes this check too, and
// every value would then come from the column before its own.
void CandleChartData::ReadRow(const DataNode& row) {
    ReplyRow cells(row);
    if (cells.HasColumns(kPlainColumns))
        ReadPlainLayout(*this, cells, 0);
}

void CandleChartData::ReadShiftedRow(const DataNode& row) {
    ReplyRow cells(row);
    if (cells.HasColumns(kShiftedColumns))
        ReadPlainLayout(*this, cells, 1);
}

// The date is assigned while the numbers are appended. Writing two bars into one node therefore
// gives two numbers under "open" but only the second bar's date, so a caller that needs every date
// passes a fresh node for each bar.
void CandleChartData::WriteKbars(DataNode& node) const {
    node.name = "kbars";
    node.GetOrAddChild("date").value = date;
    AppendTextFloat(node.GetOrAddChild("open").value, open);
    AppendTextFloat(node.GetOrAddChild("high").value, high);
    AppendTextFloat(node.GetOrAddChild("low").value, low);
    AppendTextFloat(node.GetOrAddChild("close").value, close);
    AppendTextInt(node.GetOrAddChild("volume").value, volume);
}

// Adds nothing to the base: the wide form supplies no figure23 to figure25, so they keep their
// values.
void MarketChartData::ReadWideRow(const DataNode& row) {
    CandleChartData::ReadWideRow(row);
}

void MarketChartData::ReadRow(const DataNode& row) {
    ReplyRow cells(row);
    // The base repeats this check but returns without telling the outcome, so the market figures
    // need their own guard against a short row.
    if (!cells.HasColumns(kPlainColumns))
        return;
    // The qualified name calls the base version directly; a plain ReadRow(row) would dispatch back
    // to this override and recurse without end.
    CandleChartData::ReadRow(row);
    ReadMarketFigures(*this, cells, 0);
}

void MarketChartData::ReadShiftedRow(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(kShiftedColumns))
        return;
    CandleChartData::ReadShiftedRow(row);
    // Shift 1 must match the base's shifted layout: the three figures then come from columns 33,
    // 34 and 35.
    ReadMarketFigures(*this, cells, 1);
}

void MarketChartData::WriteKbars(DataNode& node) const {
    // The base goes first to name the node and write the shared children; "price" is then added
    // behind them.
    CandleChartData::WriteKbars(node);
    AppendDoubleText(node.GetOrAddChild("price").value, price);
}

// --- Futures, minute and daily bars ---

namespace {

// `first` is the column of figure1, and nine consecutive columns are read from there. With 4 they
// run from 4 to 12, the last of 13 columns; with 5 they run from 5 to 13, the last of 14.
void ReadFuturesFigures(TXFCandleData& bar, const ReplyRow& cells, size_t first) {
    float* const floats[] = {&bar.figure1, &bar.figure2, &bar.figure3,
                             &bar.figure4, &bar.figure5, &bar.figure6};
    for (size_t k = 0; k < 6; ++k)
        ReadCell(cells, first + k, *floats[k]);
    // The last three stay out of the loop because figure7 and figure9 are integers and do not fit
    // the float pointer table.
    ReadCell(cells, first + 6, bar.figure7);
    ReadCell(cells, first + 7, bar.figure8);
    ReadCell(cells, first + 8, bar.figure9);
}

}  // namespace

void TXFCandleData::ReadRow(const DataNode& row) {
    ReplyRow cells(row);
    // A 14-column row passes this check as well, so the caller must pick the reader that fits the
    // form.
    if (!cells.HasColumns(13))
        return;
    ReadCell(cells, 0, date);
    ReadCell(cells, 0, text1);
    ReadCell(cells, 1, text2);
    ReadCell(cells, 2, text3);
    ReadCell(cells, 3, text4);
    ReadFuturesFigures(*this, cells, 4);
}

void TXFCandleData::ReadShiftedRow(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(14))
        return;
    // Here column 0 is the date alone; text1 to text4 move to columns 1 to 4 and the figures start
    // at column 5.
    ReadCell(cells, 0, date);
    ReadCell(cells, 1, text1);
    ReadCell(cells, 2, text2);
    ReadCell(cells, 3, text3);
    ReadCell(cells, 4, text4);
    ReadFuturesFigures(*this, cells, 5);
}

void MinK::Read(const DataNode& item) {
    // The time is the record's key. Assigning the date first replaces an earlier time, so reading
    // again does not lengthen it; an "hhmm" of "0931" is then joined on with no separator. Without
    // a "date" the "hhmm" is ignored and the time stays as it was.
    if (const DataNode* day = FindItemChild(item, "date")) {
        time = day->value;
        if (const DataNode* hhmm = FindItemChild(item, "hhmm"))
            time += hhmm->value;
    }
    ReadKey(item, "open", open);
    ReadKey(item, "high", high);
    ReadKey(item, "low", low);
    ReadKey(item, "close", close);
    ReadKey(item, "volume", volume);
    ReadKey(item, "avgPrice", avgPrice);
    ReadKey(item, "price", price);
}

void CandleData::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(10))
        return;
    ReadCell(cells, 0, date);
    ReadCell(cells, 3, open);
    ReadCell(cells, 4, high);
    ReadCell(cells, 5, low);
    ReadCell(cells, 6, close);
    ReadCell(cells, 7, volume);
    ReadCell(cells, 8, figure1);
    ReadCell(cells, 9, figure2);
}

// --- Surprise index, comparisons and fund flow ---

void PlexaExponentSurpriseIndex::Read(const DataNode& item) {
    ReadKey(item, "trading_date", trading_date);
    ReadKey(item, "longESI", longESI);
    ReadKey(item, "shortESI", shortESI);
}

// Pairs each reply key with the member it fills, so Read needs no line per figure. A new figure
// needs an entry here and a larger array size in the class as well. The size must equal the number
// of entries: unfilled ones would hold null pointers, which Read would still go through.
const PlexaCompareData::FigureKey PlexaCompareData::kFigures[26] = {
    {"PER", &PlexaCompareData::PER},
    {"PB", &PlexaCompareData::PB},
    {"YoY", &PlexaCompareData::YoY},
    {"gross_margin", &PlexaCompareData::gross_margin},
    {"operating_profit_ratio", &PlexaCompareData::operating_profit_ratio},
    {"QoQ", &PlexaCompareData::QoQ},
    {"inventory_turnover", &PlexaCompareData::inventory_turnover},
    {"current_ratio", &PlexaCompareData::current_ratio},
    {"quick_ratio", &PlexaCompareData::quick_ratio},
    {"debt_ratio", &PlexaCompareData::debt_ratio},
    {"ROA", &PlexaCompareData::ROA},
    {"ROE", &PlexaCompareData::ROE},
    {"EPS", &PlexaCompareData::EPS},
    {"YoY_data", &PlexaCompareData::YoY_data},
    {"YoY_month", &PlexaCompareData::YoY_month},
    {"YoY_year", &PlexaCompareData::YoY_year},
    {"income_margin", &PlexaCompareData::income_margin},
    {"yield1", &PlexaCompareData::yield1},
    {"yield5", &PlexaCompareData::yield5},
    {"contract_liabilities", &PlexaCompareData::contract_liabilities},
    {"capital_expenditures", &PlexaCompareData::capital_expenditures},
    {"receivables_turnover_ratio", &PlexaCompareData::receivables_turnover_ratio},
    {"equity", &PlexaCompareData::equity},
    {"net_profit_after_tax", &PlexaCompareData::net_profit_after_tax},
    {"close_price", &PlexaCompareData::close_price},
    {"PEG", &PlexaCompareData::PEG},
};

void PlexaCompareData::Read(const DataNode& item) {
    ReadKey(item, "stockNo", stockNo);
    ReadKey(item, "stockName", stockName);
    // The member pointer is applied to this record, so the entry "PEG" fills this record's PEG. A
    // derived CompareStockData is read by the same loop.
    for (const FigureKey& figure : kFigures)
        ReadKey(item, figure.key, this->*figure.field);
}

void CompareData::Read(const DataNode& item) {
    ReadKey(item, "trading_date", trading_date);
    ReadKey(item, "value4", value4);
    ReadKey(item, "value5", value5);
    ReadKey(item, "value6", value6);
    ReadKey(item, "data", data);
}

void FundsNetFlowData::Read(const DataNode& item) {
    // Starts empty for each item, so the time is rebuilt whole from this item and no earlier date
    // is carried over.
    std::string day;
    ReadKey(item, "date", day);
    // The key holds the minute after the item's "hhmm", so looking a point up by its own "hhmm"
    // would miss it by one minute.
    time = day + NextMinuteText(item);
    // These two keys come from ServiceKey by number instead of being spelled out; exchanging the
    // numbers would swap the two figures.
    ReadKey(item, ServiceKey(69), figure1);
    ReadKey(item, ServiceKey(68), figure2);
}

}  // namespace datacenter
