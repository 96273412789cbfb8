// The conversion stage's sort buttons, keys and cells.
#include "screens/bonds/ConvertibleBondASUI.h"

#include "screens/bonds/BondStageColumns.h"
#include "ui/MarketPalette.h"

namespace {

// Gives the conversion-stage list its nine sort keys and the cells from header column 5 on. Header
// boxes get their widths first, then the sort buttons are placed from those widths, and painting
// uses the same column numbering. Sort key k therefore belongs to header column k + 4, and key,
// button and cell must be moved together. The comparison yields 0 when neither value is less than
// the other.
template <class T>
int32_t AsCompare(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

void ConvertibleBondASUI::LayoutSortButtons() {
    if (!ControlsComplete())
        return;
    // The header boxes were scaled with the window: their columns follow.
    for (int32_t i = 0; i < StrategyCount(); ++i)
        bondstage::ApplyHeaderWidths(GetTitleListBox(i));
    for (int32_t i = 0; i < StrategyCount(); ++i)
        bondstage::ApplyHeaderWidths(GetTitleListBox(i));
    const std::vector<int32_t> widths = HeaderWidths();
    // The first four headers carry no sort button: button 0 goes to header 4 and button 8 to
    // header 12.
    for (int32_t k = 0; k < SortColumnCount(); ++k)
        PlaceSortButton(k, k + 4, widths);
}

int32_t ConvertibleBondASUI::CompareRows(const ConvertibleBondStrategyRow& a,
                                         const ConvertibleBondStrategyRow& b, int32_t column) const {
    switch (column) {
        case 0:
            return AsCompare(a.value10016, b.value10016);
        case 1:
            return AsCompare(a.conversionPrice, b.conversionPrice);
        case 2:
            return AsCompare(a.parity, b.parity);
        case 3:
            return AsCompare(a.premiumRate, b.premiumRate);
        case 4:
            return AsCompare(a.expiryDate, b.expiryDate);
        case 5:
            return AsCompare(a.count10019, b.count10019);
        case 6:
            return AsCompare(a.count10020, b.count10020);
        case 7:
            return AsCompare(a.count10021, b.count10021);
        case 8:
            return AsCompare(a.ratio10022, b.ratio10022);
        // A column without a key makes all rows equal, so it decides no order.
        default:
            return 0;
    }
}

void ConvertibleBondASUI::PaintStageCells(const ConvertibleBondStrategyRow& row,
                                          const std::vector<int32_t>& x, const std::vector<int32_t>& w,
                                          int32_t dy) {
    // Only w is checked for length, so x must hold at least as many entries as w.
    const auto has = [&](size_t c) { return c < w.size(); };
    if (has(5))
        PaintText(x[5], w[5], dy, FormatValue(bondstage::kTextPrice, row.conversionPrice));
    // Without a conversion price the parity has no meaning, so a dash stands in its place.
    if (has(6))
        PaintText(x[6], w[6], dy,
                  row.conversionPrice == 0.0f ? "-" : FormatValue(bondstage::kTextPrice, row.parity));
    if (has(7))
        PaintText(x[7], w[7], dy, FormatValue(bondstage::kTextPrice, row.premiumRate));
    if (has(8))
        PaintText(x[8], w[8], dy, row.expiryDate);
    const int32_t counts[] = {row.count10019, row.count10020, row.count10021};
    for (size_t k = 0; k < 3; ++k) {
        if (has(9 + k))
            PaintColoured(x[9 + k], w[9 + k], dy, FormatCount(counts[k]),
                          palette::SignColour(counts[k]).rgba);
    }
    // The ratio is stored as a fraction: 0.125 is shown as 12.5. The colour needs only its sign,
    // so it takes the unscaled value.
    if (has(12))
        PaintColoured(x[12], w[12], dy, FormatValue(bondstage::kTextPercent, row.ratio10022 * 100.0),
                      palette::SignColour(row.ratio10022).rgba);
}
