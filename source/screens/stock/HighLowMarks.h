// What the day charts share of a high/low mark list (a letter and a date per record, newest first): the
// nearest levels around a price and the marks the records place on the bars.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "foundation/GuardedList.h"

namespace datacenter {
class HighLow;
}
struct ChartPoint;

struct HighLowLevels {
    float resistance = 0.0f;  // the high of the first 'H' record above the price; 0 none
    float support = 0.0f;     // the low of the first 'L' record below it; 0 none
};

// The first 'H' record above `price` and the first 'L' record below it, in list order.
HighLowLevels NearestHighLowLevels(const GuardedList<datacenter::HighLow>& list, float price);

// One record placed on a bar: its index and the record's letter.
struct HighLowPlacement {
    size_t bar = 0;
    char letter = 0;
};

// A placed record's mark on a day chart: at its bar's high pointing down (`direction` -1) for an 'H', at its
// low pointing up (+1) for an 'L'; a record of another letter has no price and no direction.
struct HighLowBarMark {
    float barIndex = 0.0f;  // index into the bars
    float price = 0.0f;
    float direction = 0.0f;
};
HighLowBarMark MarkOnBar(const HighLowPlacement& placed, float high, float low);

// The line joining the marks on a chart whose first visible bar is `first`: each point at its bar's centre
// and `offset` pixels times its direction off its price's y (`priceY`). Points that are not finite are left
// out, and with `skipUnpriced` the marks of another letter too.
std::vector<ChartPoint> HighLowMarkPoints(const std::vector<HighLowBarMark>& marks, float left, float first,
                                          float barWidth, float offset, bool skipUnpriced,
                                          const std::function<float(float)>& priceY);

// The records' places on bars dated `dates` (oldest first), oldest record first: each record's search starts
// at the bar the last one was placed on, so a record older than that bar places none. A record with an empty
// key names no date and places none.
std::vector<HighLowPlacement> PlaceHighLowMarks(const GuardedList<datacenter::HighLow>& list,
                                                const std::vector<std::string>& dates);
