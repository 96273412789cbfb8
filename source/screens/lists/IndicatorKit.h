// The technical indicators of every chart, written into the cells of a bar series (oldest bar first).
#pragma once

#include "screens/lists/IndicatorBar.h"

#include <vector>

// Fills every indicator cell of every bar.
void ComputeIndicatorSeries(std::vector<IndicatorBar>& series);
// Fills the newest bar's cells from the bar before it, after a live quote changed or appended that bar.
void UpdateLastBarIndicators(std::vector<IndicatorBar>& series);
