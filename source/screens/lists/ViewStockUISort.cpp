// The stock list panel's row orders: source order, six columns in two directions, and the signal order of the
// strategy builders. Every order is a strict weak order, so an unstable sort may use it on any row values.
#include "screens/lists/ViewStockUI.h"

#include <algorithm>
#include <cmath>

namespace {

bool HasTrades(const MyStockInfo& row) {
    return row.totalVolume > 0;
}

// Finite keys in the given direction; a non-finite key (a rate over a zero or missing base) comes after every
// finite one and ties with the other non-finite keys, so a NaN never makes the order inconsistent.
bool KeyPrecedes(float a, float b, bool descending) {
    const bool finiteA = std::isfinite(a);
    const bool finiteB = std::isfinite(b);
    if (finiteA != finiteB)
        return finiteA;
    if (!finiteA)
        return false;
    return descending ? a > b : a < b;
}

}  // namespace

bool ViewStockUI::RowPrecedes(const MyStockInfo& a, const MyStockInfo& b, int32_t column, int32_t state) {
    const bool tradesA = HasTrades(a);
    const bool tradesB = HasTrades(b);
    if (state == 0)
        return tradesA != tradesB ? tradesA : a.sortIndex < b.sortIndex;
    const bool first = state == 1;
    switch (column) {
        case 0:
            return tradesA != tradesB ? tradesA : KeyPrecedes(a.changeRate, b.changeRate, first);
        case 2:
            return tradesA != tradesB ? tradesA : KeyPrecedes(a.netAmount, b.netAmount, first);
        case 3:
            if (tradesA != tradesB)
                return tradesA;
            if (a.hasFutures != b.hasFutures)
                return first ? a.hasFutures > b.hasFutures : a.hasFutures < b.hasFutures;
            // std::string compares byte-wise as unsigned, the shorter text first when it is a prefix.
            return first ? a.stockNo < b.stockNo : a.stockNo > b.stockNo;
        case 1:
        case 4:
        case 5:
            // Rows without trades are not ordered by these keys among themselves, only put after the others.
            if (!tradesA || !tradesB)
                return a.totalVolume > b.totalVolume;
            if (column == 1)
                return first ? a.totalVolume > b.totalVolume : a.totalVolume < b.totalVolume;
            return column == 4 ? KeyPrecedes(a.eps, b.eps, first) : KeyPrecedes(a.per, b.per, first);
        default:
            return false;
    }
}

bool ViewStockUI::SignalPrecedes(const MyStockInfo& a, const MyStockInfo& b) {
    const bool tradesA = HasTrades(a);
    const bool tradesB = HasTrades(b);
    if (tradesA != tradesB || (!tradesA && a.totalVolume != b.totalVolume))
        return a.totalVolume > b.totalVolume;
    // Rows without trades may end in any order; the builders run before the quotes arrive, so they too get
    // the newest signal first rather than the reply's order.
    const std::string keyA = a.signalDate + a.signalTime;
    const std::string keyB = b.signalDate + b.signalTime;
    if (keyA == keyB)
        return a.stockNo < b.stockNo;
    return keyA > keyB;
}

void ViewStockUI::SortRows() {
    const int32_t column = sortColumn_;
    const int32_t state = sortState_;
    // A column the headers do not have keeps the present order.
    if (state == 0 || (column >= 0 && column < kRankCount)) {
        std::sort(rows_.begin(), rows_.end(), [column, state](const MyStockInfo* a, const MyStockInfo* b) {
            return RowPrecedes(*a, *b, column, state);
        });
    }
    // A press whose row moved is no tap on it.
    touchedRow_ = -1;
    LayoutRows();
}
