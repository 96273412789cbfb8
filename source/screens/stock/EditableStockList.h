// A list of stocks the member edits, as the group editors and the comparison page keep it: rows made from stock
// numbers with the stock table's names, stacked one under another, added from the stock search, checked for a
// number already held and read back as the numbers a save or a request sends. Each screen keeps its own rows
// (what it draws and hits) and gestures; these are the steps they share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class StockPreset;

namespace stocklist {

// A row's text, "number name", for a number the stock table holds; empty when it lacks the number.
std::string RowText(const std::string& stockNo);

// The stock number of a row text or a search result: the text up to its first blank, all of it without one.
std::string NumberOf(const std::string& text);

// Whether a row stands for a stock the list keeps: not removed, and not a cell that only adds stocks.
template <class Row>
bool Kept(const Row& row) {
    if constexpr (requires { row.IsAddCell(); }) {
        if (row.IsAddCell())
            return false;
    }
    if constexpr (requires { row.removed; })
        return !row.removed;
    else
        return true;
}

// Stacks the shown rows from the top, each `height` high; rows not shown keep their place in the order but
// take no room. The height of the stacked rows.
template <class Row>
int32_t Stack(std::vector<Row>& rows, int32_t height) {
    int32_t y = 0;
    for (Row& row : rows) {
        if constexpr (requires { row.Shown(); }) {
            if (!row.Shown())
                continue;
        }
        row.y = y;
        row.height = height;
        y += height;
    }
    return y;
}

// Whether a kept row holds the number: a stock is listed once.
template <class Row>
bool Holds(const std::vector<Row>& rows, const std::string& stockNo) {
    for (const Row& row : rows)
        if (Kept(row) && row.stockNo == stockNo)
            return true;
    return false;
}

// The numbers of the kept rows, in their order: what a save or a request sends.
template <class Row>
std::vector<std::string> KeptNumbers(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const Row& row : rows)
        if (Kept(row))
            out.push_back(row.stockNo);
    return out;
}

}  // namespace stocklist
