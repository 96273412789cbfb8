// Readers of the ETF, ETF holding, fund holding and calendar records.
#include "datacenter/EtfRecords.h"

#include "datacenter/RecordReading.h"
#include "datacenter/ReplyRow.h"
#include "foundation/DataNode.h"
#include "foundation/ValueText.h"

namespace datacenter {

// Fills the ETF and calendar records from parsed reply nodes. Two readers take named members; the
// others take cells by position after a column count check, so a short row changes no field.
// SetKindIndex compares text4, so it must run after one of the calendar row readers.
void EtfStock::Read(const DataNode& item) {
    ReadKey(item, "etf_id", etf_id);
    ReadKey(item, "etf_name", etf_name);
    ReadKeyFlag(item, "is_hot", "1", is_hot);
    ReadKeyFlag(item, "is_captain_choose", "1", is_captain_choose);
}

void EtfEquity::Read(const DataNode& item) {
    {
        // Clearing and refilling happen under one lock, so code that takes the lock never sees a
        // half-filled list; the inner scope ends it before "sort" is read.
        GuardedListLock lock(stocks);
        stocks.Clear();
        ForEachNamedChild(item, "list", [this](const DataNode& element) {
            RefPtr<Stock> stock = MakeRef<Stock>();
            ReadKey(element, "stock_code", stock->stockNo);
            stocks.Add(stock);
        });
    }
    ReadKey(item, "sort", sort);
}

void ETF_ShareHolding::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(9))
        return;
    // The pointer table maps column k to text k + 1: column 0 to text1, column 5 to text6.
    std::string* const texts[] = {&text1, &text2, &text3, &text4, &text5, &text6};
    for (size_t k = 0; k < 6; ++k)
        ReadCell(cells, k, *texts[k]);
    ReadCell(cells, 6, figure1);
    ReadCell(cells, 7, figure2);
    ReadCell(cells, 8, figure3);
}

void StockFundHoldings::Read(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(6))
        return;
    ReadCell(cells, 0, text1);
    ReadCell(cells, 1, text2);
    ReadCell(cells, 2, figure1);
    ReadCell(cells, 3, figure2);
    ReadCell(cells, 4, figure3);
    ReadCell(cells, 5, figure4);
}

void CalendarData::ReadRow(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(6))
        return;
    ReadCell(cells, 0, text1);
    ReadCell(cells, 1, text2);
    ReadCell(cells, 2, text3);
    ReadCell(cells, 3, text4);
    ReadCell(cells, 4, text5);
    ReadCell(cells, 5, text6);
}

// In this layout Key() yields column 1, while text4 still comes from column 3, so SetKindIndex
// works after either reader.
void CalendarData::ReadRowAlt(const DataNode& row) {
    ReplyRow cells(row);
    if (!cells.HasColumns(6))
        return;
    ReadCell(cells, 1, text1);
    ReadCell(cells, 2, text2);
    ReadCell(cells, 0, text3);
    ReadCell(cells, 3, text4);
    ReadCell(cells, 4, text5);
    ReadCell(cells, 5, text6);
}

void CalendarData::SetKindIndex(std::string_view kinds) {
    TextTokenList names(kinds, ',');
    // Reset first, so a reused record keeps no old index.
    index = -1;
    for (size_t k = 0; k < names.items.size(); ++k) {
        if (names.items[k] == text4) {
            index = static_cast<int32_t>(k);
            return;
        }
    }
}

}  // namespace datacenter
