// InductionItem: one row of a signal or commentary list, and the strategy table the rows take titles from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One signal (or commentary line) of one stock as a list shows it. Fillers write the texts and colours; the
// list layout writes rowTop, rowHeight and firstOfDate. Colours are 0xBBGGRR.
struct InductionItem {
    int32_t rowTop = 0;
    int32_t rowHeight = 0;
    uint32_t titleColour = 0;
    std::string key;  // the signal's code, such as a strategy id
    std::string title;
    std::string dateText;  // "yyyy/mm/dd"
    std::string timeText;  // "hh:mm" and its suffix; empty for a signal without a time of day
    std::string valueText;
    std::string changeText;
    uint32_t changeColour = 0;
    bool firstOfDate = false;
    bool shown = false;
    int32_t tag = 0;  // the filler's classification (the strategy table's bull/bear flag, -1 when not listed)
};

// A signal's change and its rate as the lists show them, two decimals each: "+1.50(+1.20%)", each figure with
// its own sign, "+" above zero, "-" below, none at zero.
std::string InductionChangeText(double change, double rate);

// Newest date and time first, then the higher key; rows that tie keep their order.
void SortInductionRows(std::vector<InductionItem>& rows);

// A strategy table of the text table: at `base` the number of strategies, then a triple per strategy from
// base + 1 (title, strategy id, a flag text: the number 0 for bull, any other number for bear).
struct StrategyTableEntry {
    std::string title;
    int32_t flag = -1;  // the flag text's number, 0 (bull) for a text that holds none; -1 while not found
};

// The entry of `strategyId` in the table at `base`; false when the table does not list it. The count is
// capped by the triples the text table really holds; a flag text that is no number reads as 0.
bool FindStrategyEntry(int32_t base, const std::string& strategyId, StrategyTableEntry& entry);
