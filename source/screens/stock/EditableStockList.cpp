// The stock table look-ups of an edited stock list.
#include "screens/stock/EditableStockList.h"

#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"

namespace stocklist {

std::string RowText(const std::string& stockNo) {
    const StockPreset* stock = StockPreset::Find(stockNo);
    return stock ? stockNo + " " + stock->Name : std::string();
}

std::string NumberOf(const std::string& text) {
    return text.substr(0, text.find(' '));
}

}  // namespace stocklist
