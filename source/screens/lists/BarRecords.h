// What every K-line screen reads out of the data centre's K-line records into its bars: the numbers in a date
// key, and a minute record's key texts, prices and volume.
#pragma once

#include <cstdint>
#include <string>

#include "screens/lists/IndicatorBar.h"

namespace datacenter {
class MinK;
}

// The number in the `length` characters at `at` of the text; 0 when the text ends before `at` or holds none
// there.
int32_t NumberAt(const std::string& text, size_t at, size_t length);

// A minute record as its bar: the key "yyyymmddhhmm" as the bar's key, "hh:mm", "mm/dd hh:mm" and
// "yyyy/mm/dd hh:mm"; the prices and the volume. False, the bar untouched, for a key too short to hold a date and
// a time.
bool ReadMinuteRecord(const datacenter::MinK& record, IndicatorBar& bar);
