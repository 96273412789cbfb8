// The per-minute net flow of a stock as the quote tile folds it into its minute bars: the flow text read into
// records keyed by the minute each flow ends on.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "screens/stock/IndicatorBar.h"

// One minute's figures, held by value while the tile folds them in.
struct FundsFlowMinute {
    std::string key;           // the row's date and the hhmm of the minute after the row's
    double otherFigure = 0.0;  // kept, not shown
    float netFlow = 0.0f;      // the bar height and legend value
};

using FundsFlowMap = std::map<std::string, FundsFlowMinute>;

// The flow text as the registry stores it: a bare array or an object with a "data" array. A later row with
// the key of an earlier one replaces it; a text that does not parse gives an empty map.
FundsFlowMap ReadFundsFlow(const std::string& text);

// Writes each bar's net flow (screenFigure2) from the entry keyed by the bar's date; bars without an entry
// keep theirs. Non-finite figures count as 0.
void ApplyFundsFlowToBars(const FundsFlowMap& flows, std::vector<IndicatorBar>& bars);
