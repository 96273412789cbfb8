// What every K-line screen reads out of the data centre's minute records into its bars: the key's texts, the
// prices and the volume, and the K-line panel's and the detail page's minute series.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/GuardedList.h"
#include "screens/stock/IndicatorBar.h"

namespace datacenter {
class MinK;
}

// A minute record as its bar: the key "yyyymmddhhmm" as the bar's key, "hh:mm", "mm/dd hh:mm" and
// "yyyy/mm/dd hh:mm"; the prices and the volume. False, the bar untouched, for a key too short to hold a date
// and a time.
bool ReadMinuteRecord(const datacenter::MinK& record, IndicatorBar& bar);

// Whether the newest bar with a key (bars a live merge appended have none) is the record of `key`: the list
// the bars came from holds nothing newer.
bool NewestKeyedBarIs(const std::vector<IndicatorBar>& bars, const std::string& key);

// The series of a minute list's first `size` records of bar length `period` (0 to 5: 1, 3, 5, 15, 30 and 60
// minutes); a record gone since, or with a key too short for a date and a time, is skipped. Bars of up to 5
// minutes label the axis at each new hour, longer ones at each new day; each bar's `dayVolume` member adds up
// its day's volume so far.
std::vector<IndicatorBar> ReadMinuteSeries(const GuardedList<datacenter::MinK>& records, size_t size,
                                           int32_t period, int32_t IndicatorBar::*dayVolume);

// The polled minute list's series in place of `bars` (ReadMinuteSeries over the whole list), unless its
// newest record is the bars' newest keyed one: an unchanged list leaves the bars and their live merges alone.
// False when the bars stay, and for an empty list.
bool ReadNewMinuteSeries(std::vector<IndicatorBar>& bars, const GuardedList<datacenter::MinK>& records,
                         int32_t period, int32_t IndicatorBar::*dayVolume);
