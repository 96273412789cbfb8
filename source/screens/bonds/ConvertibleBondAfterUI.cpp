// The listed stage's sort buttons, keys and cells.
#include "screens/bonds/ConvertibleBondAfterUI.h"

#include "screens/bonds/BondStageColumns.h"

namespace {

// Gives the listed-stage list its five sort keys and the cells from header column 5 on. Header
// widths are applied before the sort buttons are placed, because the buttons take their positions
// from them. Sort key k belongs to header column k + 4, so a changed column needs its key, button
// and cell changed together.
template <class T>
int32_t AfterCompare(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

void ConvertibleBondAfterUI::LayoutSortButtons() {
    if (!ControlsComplete())
        return;
    // The header boxes were scaled with the window: their columns follow.
    for (int32_t i = 0; i < StrategyCount(); ++i)
        bondstage::ApplyHeaderWidths(GetTitleListBox(i));
    // A header without a column hides that column's button.
    const std::vector<int32_t> widths = HeaderWidths();
    // Button 0 goes to header 4 and button 4 to header 8, past the four headers that have no
    // button.
    for (int32_t k = 0; k < SortColumnCount(); ++k)
        PlaceSortButton(k, k + 4, widths);
}

int32_t ConvertibleBondAfterUI::CompareRows(const ConvertibleBondStrategyRow& a,
                                            const ConvertibleBondStrategyRow& b, int32_t column) const {
    switch (column) {
        case 0:
            return AfterCompare(a.value10016, b.value10016);
        case 1:
            return AfterCompare(a.expiryDate, b.expiryDate);
        case 2:
            return AfterCompare(a.value10015, b.value10015);
        case 3:
            return AfterCompare(a.value10017, b.value10017);
        case 4:
            return AfterCompare(a.value10018, b.value10018);
        // An unknown column compares as equal, which leaves the rows unordered by it.
        default:
            return 0;
    }
}

void ConvertibleBondAfterUI::PaintStageCells(const ConvertibleBondStrategyRow& row,
                                             const std::vector<int32_t>& x, const std::vector<int32_t>& w,
                                             int32_t dy) {
    // A cell is painted only when its header column exists; x is taken to be as long as w.
    const auto has = [&](size_t c) { return c < w.size(); };
    if (has(5))
        PaintText(x[5], w[5], dy, row.expiryDate);
    if (has(6))
        PaintText(x[6], w[6], dy, FormatValue(bondstage::kTextPrice, row.value10015));
    if (has(7))
        PaintText(x[7], w[7], dy, FormatValue(bondstage::kTextPrice, row.value10017));
    // The last figure belongs to the first strategy alone; the second leaves column 8 unpainted
    // even if its header has one.
    if (strategyIndex_ == 0 && has(8))
        PaintText(x[8], w[8], dy, FormatValue(bondstage::kTextPercent, row.value10018));
}
