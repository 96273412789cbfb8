// Loading the preset tables at start-up, reloading newer copies from the documents folder, and clearing
// them at shut-down.
#pragma once

#include <string>

// Name column 2 and the resource copy of each table, in the order broker, convertible bond, estimate (no
// name column), ETF, futures, stock; then the text table.
void AppLoadPresetTables();

// After the profile is read. With `lastUpdateTime` set: the stock table, then the convertible-bond, estimate,
// ETF and futures tables are replaced by their documents-folder copies; with `lastBrokersUpdateTime` set, the
// broker table too. A copy that is missing, has no header or no rows is not used and the resource copy
// stays; a stock copy that is not used (also one whose column count differs) empties `lastUpdateTime`, so
// the next reference-data update fetches everything again.
void AppReloadPresetTables(const std::string& documentsFolder, std::string& lastUpdateTime,
                           const std::string& lastBrokersUpdateTime);

// Empties every preset table and the text table.
void AppClearPresetTables();
