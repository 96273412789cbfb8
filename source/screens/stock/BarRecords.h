// What every K-line screen reads out of the data centre's minute records into its bars: the key's texts, the
// prices and the volume.
#pragma once

#include <cstdint>
#include <string>

#include "screens/stock/IndicatorBar.h"

namespace datacenter {
class MinK;
}

// A minute record as its bar: the key "yyyymmddhhmm" as the bar's key, "hh:mm", "mm/dd hh:mm" and
// "yyyy/mm/dd hh:mm"; the prices and the volume. False, the bar untouched, for a key too short to hold a date and
// a time.
bool ReadMinuteRecord(const datacenter::MinK& record, IndicatorBar& bar);
